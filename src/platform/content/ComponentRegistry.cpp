#include "platform/content/ComponentRegistry.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PolylineRenderer.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Guard.h"
#include "platform/ui/Ui.h"

#include <charconv>
#include <cxxabi.h>
#include <memory>
#include <stdexcept>

namespace platform {

namespace {
std::string shown(float value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

void requireWithin(const char* field, float value, float least, float most, LoadContext& context) {
    if (value >= least && value <= most)
        return;
    context.setField(field);
    context.fail("lies in " + shown(least) + ".." + shown(most) + ", found " + shown(value));
}

void requireNotBelowZero(const char* field, float value, LoadContext& context) {
    if (value >= 0.0f)
        return;
    context.setField(field);
    context.fail("must be 0 or more, found " + shown(value));
}
} // namespace

const FieldInfo* ComponentType::findField(std::string_view field) const {
    for (const ComponentType* type = this; type; type = type->base)
        for (const FieldInfo& info : type->fields)
            if (info.name == field)
                return &info;
    return nullptr;
}

const MethodInfo* ComponentType::findMethod(std::string_view method) const {
    for (const ComponentType* type = this; type; type = type->base)
        for (const MethodInfo& info : type->methods)
            if (info.name == method)
                return &info;
    return nullptr;
}

std::vector<const FieldInfo*> ComponentType::allFields() const {
    std::vector<const ComponentType*> chain;
    for (const ComponentType* type = this; type; type = type->base)
        chain.push_back(type);
    std::vector<const FieldInfo*> all;
    for (auto type = chain.rbegin(); type != chain.rend(); ++type)
        for (const FieldInfo& info : (*type)->fields)
            if (findField(info.name) == &info)
                all.push_back(&info);
    return all;
}

ComponentRegistry::ComponentRegistry() {
    addBase<Renderer>("Renderer");
    addBase<Collider2D>("Collider2D");
    add<Camera>("Camera")
        .field("orthographicSize", &Camera::orthographicSize, positive)
        .field("backgroundColor", &Camera::backgroundColor);
    add<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("sortingLayer", &SpriteRenderer::sortingLayer)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("drawMode", &SpriteRenderer::drawMode)
        .field("size", &SpriteRenderer::size, positive);
    add<SkinnedSpriteMesh>("SkinnedSpriteMesh")
        .field("sprite", &SkinnedSpriteMesh::sprite)
        .field("color", &SkinnedSpriteMesh::color)
        .field("sortingLayer", &SkinnedSpriteMesh::sortingLayer)
        .field("sortingOrder", &SkinnedSpriteMesh::sortingOrder)
        .field("vertices", &SkinnedSpriteMesh::vertices)
        .field("uvs", &SkinnedSpriteMesh::uvs)
        .field("grid", &SkinnedSpriteMesh::grid)
        .field("triangles", &SkinnedSpriteMesh::triangles)
        .field("bones", &SkinnedSpriteMesh::bones)
        .field("weights", &SkinnedSpriteMesh::weights)
        .afterFields([](SkinnedSpriteMesh& mesh, LoadContext& context) {
            if (auto problem = mesh.prepare()) {
                context.setField(problem->field);
                context.fail(problem->problem);
            }
        });
    add<PolylineRenderer>("PolylineRenderer")
        .field("positions", &PolylineRenderer::positions_)
        .field("startWidth", &PolylineRenderer::startWidth)
        .field("endWidth", &PolylineRenderer::endWidth)
        .field("colorGradient", &PolylineRenderer::colorGradient)
        .field("material", &PolylineRenderer::material)
        .field("sortingLayer", &PolylineRenderer::sortingLayer)
        .field("sortingOrder", &PolylineRenderer::sortingOrder);
    add<ParticleSystem>("ParticleSystem")
        .field("duration", &ParticleSystem::duration, positive)
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("startLifetime", &ParticleSystem::startLifetime, positive)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("spreadDegrees", &ParticleSystem::spreadDegrees)
        .field("gravity", &ParticleSystem::gravity)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("sprite", &ParticleSystem::sprite)
        .field("sortingLayer", &ParticleSystem::sortingLayer)
        .field("sortingOrder", &ParticleSystem::sortingOrder)
        .afterFields([](ParticleSystem& effect, LoadContext& context) {
            requireNotBelowZero("rateOverTime", effect.rateOverTime, context);
            requireWithin("spreadDegrees", effect.spreadDegrees, 0.0f, 360.0f, context);
            requireNotBelowZero("startSize", effect.startSize, context);
            requireNotBelowZero("endSize", effect.endSize, context);
        });
    add<BoxCollider2D>("BoxCollider2D")
        .field("offset", &BoxCollider2D::offset)
        .field("isTrigger", &BoxCollider2D::isTrigger)
        .field("size", &BoxCollider2D::size, positive);
    add<CircleCollider2D>("CircleCollider2D")
        .field("offset", &CircleCollider2D::offset)
        .field("isTrigger", &CircleCollider2D::isTrigger)
        .field("radius", &CircleCollider2D::radius, positive);
    add<PolygonCollider2D>("PolygonCollider2D")
        .field("offset", &PolygonCollider2D::offset)
        .field("isTrigger", &PolygonCollider2D::isTrigger)
        .field("points", &PolygonCollider2D::points);
    add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("playOnStart", &AudioSource::playOnStart);
    add<Animator>("Animator").field("clips", &Animator::clips);
    add<Canvas>("Canvas").field("referenceResolution", &Canvas::referenceResolution, positive);
    add<UiRect>("UiRect")
        .field("anchor", &UiRect::anchor)
        .field("pivot", &UiRect::pivot)
        .field("position", &UiRect::position)
        .field("size", &UiRect::size);
    add<UiImage>("UiImage")
        .field("sprite", &UiImage::sprite)
        .field("color", &UiImage::color)
        .field("fillAmount", &UiImage::fillAmount)
        .field("raycastTarget", &UiImage::raycastTarget);
    add<UiText>("UiText")
        .field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize, positive)
        .field("color", &UiText::color)
        .field("alignment", &UiText::alignment)
        .field("raycastTarget", &UiText::raycastTarget);
    add<UiButton>("UiButton")
        .field("interactable", &UiButton::interactable)
        .field("onClickCalls", &UiButton::onClickCalls);
}

ComponentType& ComponentRegistry::addType(std::string name, std::type_index type, std::string_view baseName) {
    if (byName_.contains(name) || byClass_.contains(type))
        throw std::logic_error("component type \"" + name + "\" is registered twice");
    const ComponentType* base = nullptr;
    if (!baseName.empty()) {
        base = find(baseName);
        if (!base)
            throw std::logic_error("component type \"" + name + "\" names the unknown base \"" + std::string(baseName) + "\"");
    }
    auto entry = std::make_unique<ComponentType>();
    entry->name = name;
    entry->base = base;
    ComponentType& added = *entry;
    types_.push_back(std::move(entry));
    byName_.emplace(std::move(name), &added);
    byClass_.emplace(type, &added);
    return added;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

const ComponentType* ComponentRegistry::typeOf(std::type_index type) const {
    auto found = byClass_.find(type);
    return found == byClass_.end() ? nullptr : found->second;
}

const ComponentType* ComponentRegistry::typeOf(const Component& component) const {
    return typeOf(std::type_index(typeid(component)));
}

std::string ComponentRegistry::nameOf(const Component& component) const {
    if (const ComponentType* type = typeOf(component))
        return type->name;
    if (dynamic_cast<const Transform*>(&component))
        return "Transform";
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(typeid(component).name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? readable.get() : typeid(component).name();
}

bool ComponentRegistry::hasMethod(const Component& component, std::string_view method) const {
    const ComponentType* type = typeOf(component);
    return type && type->findMethod(method);
}

bool ComponentRegistry::call(Component& component, std::string_view method, const MethodArgument& argument) const {
    const ComponentType* type = typeOf(component);
    const MethodInfo* info = type ? type->findMethod(method) : nullptr;
    if (!info)
        return false;
    info->call(component, argument);
    return true;
}

bool ComponentRegistry::call(Guard& guard, std::string_view what, Component& component,
                             std::string_view method, const MethodArgument& argument) const {
    if (!hasMethod(component, method))
        return false;
    guard.run(component.objectId(), what, method, [&] { call(component, method, argument); });
    return true;
}

void ComponentRegistry::resetStatics() const {
    for (const auto& reset : resets_)
        reset();
}

} // namespace platform

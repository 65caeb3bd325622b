#include "platform/FrameDrawing.h"

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GuiPass.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PolylineRenderer.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <typeinfo>

namespace platform {

namespace {
struct Drawable {
    Renderer* renderer;
    std::uint64_t layerAndOrder; // the layer above the order, so one comparison orders both
    float depth;
    std::uint64_t sequence;
};

// Signed numbers as unsigned ones of the same order.
std::uint64_t layerAndOrder(int layer, int order) {
    auto ordered = [](int value) { return std::uint64_t(std::uint32_t(value) ^ 0x80000000u); };
    return ordered(layer) << 32 | ordered(order);
}

Color tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The x and y rows of a matrix, one column each: only these reach the screen, and working them out
// alone in the very order of glm's full products keeps every bit of its answers at half the cost.
struct ScreenColumns {
    Vec2 column[4];

    Vec2 operator[](int index) const { return column[index]; }
    // The point (x, y, 0) as the whole matrix times (x, y, 0, 1) gives it.
    Vec2 flatPoint(float x, float y) const {
        return (column[0] * x + column[1] * y) + (column[2] * 0.0f + column[3] * 1.0f);
    }
};

// The builder's working lists, kept from one frame to the next on the thread that draws so that a
// frame asks for no memory once the lists have grown to the scene.
struct Scratch {
    std::vector<Drawable> drawables;
    std::vector<PolylineVertex> lineVertices;
    std::vector<Vec2> screen; // a mesh's vertices on the screen
};

class Builder {
public:
    Builder(Engine& engine, DrawList& list, Scratch& scratch)
        : engine_(engine), list_(list), lineVertices_(scratch.lineVertices), screen_(scratch.screen),
          drawables_(scratch.drawables) {}

    void world(const Camera& camera);
    void ui();
    // The UI below a canvas in the order of a walk that finds components: an object's own widgets,
    // then its children's. Each object hands its children the rectangle they lie in and the
    // nearest canvas, so no widget searches its parents.
    void uiObject(const GameObject& object, const ScreenRect& within, const Canvas* canvas);
    void widget(const Component& widget, const ScreenRect& box, float scale);
    // The immediate-mode drawings, the highest depth first, so the lowest lies on top.
    void gui();

private:
    // A rectangle of the picture (uv from its top left) drawn over four screen corners.
    void quad(Vec2 bl, Vec2 br, Vec2 tr, Vec2 tl, Vec2 uvMin, Vec2 uvMax, Color color);
    void begin(const Sprite* sprite, float pictureScale);
    void end();
    // Ends the command, leaving it out when nothing of it was on the screen.
    void endDroppingEmpty();
    void sprite(const Camera& camera, const Transform& transform, const Sprite& picture, Vec2 drawn, bool sliced,
                Color color);
    void mesh(const Camera& camera, const SkinnedSpriteMesh& mesh);
    // Screen pixels per world unit at the camera's zoom.
    float pixelsPerUnit(const Camera& camera) const;
    float pictureScale(const Camera& camera, const Transform& transform, const Sprite& picture) const;
    void polyline(const Camera& camera, const PolylineRenderer& line);
    // One quad a particle, in the world's axes, oldest first.
    void particles(const Camera& camera, const ParticleSystem& effect);
    Vec2 screenPoint(Vec3 world) const {
        return (toScreen_[0] * world.x + toScreen_[1] * world.y) +
               (toScreen_[2] * world.z + toScreen_[3] * 1.0f);
    }
    // The x and y rows of screenFromWorld_ times a world matrix, column by column.
    ScreenColumns screenFrom(const Mat4& toWorld) const;
    // Some of the rectangle with these screen corners is on the screen.
    bool onScreen(const Vec2 (&corners)[4]) const;

    Engine& engine_;
    DrawList& list_;
    std::vector<PolylineVertex>& lineVertices_;
    // The camera's worldToScreenPoint as one matrix, worked out once a frame.
    Mat4 screenFromWorld_{1.0f};
    ScreenColumns toScreen_{}; // its x and y rows
    std::vector<Vec2>& screen_;
    std::vector<Drawable>& drawables_; // the renderers in the order they are drawn
};

void Builder::begin(const Sprite* sprite, float pictureScale) {
    // Made where it stays: a command moved in would build and move its text as well.
    DrawCommand& command = list_.commands.emplace_back();
    command.kind = DrawKind::Triangles;
    command.sprite = sprite;
    command.pictureScale = pictureScale;
    command.firstVertex = static_cast<std::uint32_t>(list_.vertices.size());
}

void Builder::end() {
    DrawCommand& command = list_.commands.back();
    command.vertexCount = static_cast<std::uint32_t>(list_.vertices.size()) - command.firstVertex;
}

void Builder::endDroppingEmpty() {
    end();
    if (list_.commands.back().vertexCount == 0)
        list_.commands.pop_back();
}

ScreenColumns Builder::screenFrom(const Mat4& toWorld) const {
    ScreenColumns product;
    for (int c = 0; c < 4; ++c)
        product.column[c] = toScreen_[0] * toWorld[c][0] + toScreen_[1] * toWorld[c][1] +
                            toScreen_[2] * toWorld[c][2] + toScreen_[3] * toWorld[c][3];
    return product;
}

void Builder::quad(Vec2 bl, Vec2 br, Vec2 tr, Vec2 tl, Vec2 uvMin, Vec2 uvMax, Color color) {
    // uv y grows downwards in the picture, screen y upwards.
    // Grown and written in place, field by field: a copy of vertices made on the stack first is read
    // back before its writes have landed.
    const std::size_t first = list_.vertices.size();
    list_.vertices.resize(first + 6);
    DrawVertex* out = list_.vertices.data() + first;
    const Vec2 corners[6] = {bl, br, tr, bl, tr, tl};
    const Vec2 uvs[6] = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y},
                         {uvMin.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
    for (int v = 0; v < 6; ++v) {
        out[v].position = corners[v];
        out[v].uv = uvs[v];
        out[v].color = color;
    }
}

bool Builder::onScreen(const Vec2 (&corners)[4]) const {
    const Vec2 low = glm::min(glm::min(corners[0], corners[1]), glm::min(corners[2], corners[3]));
    const Vec2 high = glm::max(glm::max(corners[0], corners[1]), glm::max(corners[2], corners[3]));
    return !(high.x < 0.0f || low.x > float(list_.width) || high.y < 0.0f || low.y > float(list_.height));
}

void Builder::sprite(const Camera& camera, const Transform& transform, const Sprite& picture, Vec2 drawn, bool sliced,
                     Color color) {
    const ScreenColumns toScreenPixels = screenFrom(transform.localToWorld());
    const Vec2 origin = -picture.pivot * drawn;
    auto toScreen = [&](float x, float y) { return toScreenPixels.flatPoint(origin.x + x, origin.y + y); };
    const Vec2 corners[4] = {toScreen(0, 0), toScreen(drawn.x, 0), toScreen(drawn.x, drawn.y), toScreen(0, drawn.y)};
    if (!onScreen(corners))
        return;
    begin(&picture, pictureScale(camera, transform, picture));
    if (!sliced || picture.border == Vec4(0.0f)) {
        quad(corners[0], corners[1], corners[2], corners[3], {0, 0}, {1, 1}, color);
        end();
        return;
    }
    // Nine pieces: the borders keep their size, the middle stretches to the drawn size.
    const Vec4 border = picture.border / picture.pixelsPerUnit; // left, bottom, right, top in world units
    const float xs[4] = {0.0f, border.x, drawn.x - border.z, drawn.x};
    const float ys[4] = {0.0f, border.y, drawn.y - border.w, drawn.y};
    const Vec2 size = picture.pixelSize;
    const float us[4] = {0.0f, picture.border.x / size.x, 1.0f - picture.border.z / size.x, 1.0f};
    const float vs[4] = {1.0f, 1.0f - picture.border.y / size.y, picture.border.w / size.y, 0.0f};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            quad(toScreen(xs[column], ys[row]), toScreen(xs[column + 1], ys[row]),
                 toScreen(xs[column + 1], ys[row + 1]), toScreen(xs[column], ys[row + 1]),
                 {us[column], vs[row + 1]}, {us[column + 1], vs[row]}, color);
    end();
}

float Builder::pixelsPerUnit(const Camera& camera) const {
    return float(list_.height) / (2.0f * camera.orthographicSize);
}

float Builder::pictureScale(const Camera& camera, const Transform& transform, const Sprite& picture) const {
    const Vec3 scale = glm::abs(transform.lossyScale());
    return pixelsPerUnit(camera) / picture.pixelsPerUnit * std::max(scale.x, scale.y);
}

void Builder::mesh(const Camera& camera, const SkinnedSpriteMesh& mesh) {
    const std::span<const Vec3> world = mesh.worldVertices();
    screen_.resize(world.size());
    Vec2 low(0.0f), high(0.0f);
    for (std::size_t v = 0; v < world.size(); ++v) {
        screen_[v] = screenPoint(world[v]);
        low = v == 0 ? screen_[v] : glm::min(low, screen_[v]);
        high = v == 0 ? screen_[v] : glm::max(high, screen_[v]);
    }
    if (!onScreen({low, {high.x, low.y}, high, {low.x, high.y}}))
        return;
    const Sprite& picture = *mesh.sprite;
    const Vec2 size = picture.worldSize();
    begin(&picture, pictureScale(camera, mesh.transform(), picture));
    const bool uvsGiven = mesh.uvs.size() == world.size();
    for (const auto& triangle : mesh.triangles) {
        if (std::ranges::any_of(triangle,
                                [&](int index) { return index < 0 || std::size_t(index) >= world.size(); }))
            continue;
        for (int index : triangle) {
            const auto v = std::size_t(index);
            // Without uvs a vertex shows the picture where it lies on the sprite's rectangle.
            const Vec2 uv = uvsGiven ? mesh.uvs[v] : mesh.vertices[v] / size + picture.pivot;
            // Field by field, as in quad().
            DrawVertex& vertex = list_.vertices.emplace_back();
            vertex.position = screen_[v];
            vertex.uv = {uv.x, 1.0f - uv.y};
            vertex.color = mesh.color;
        }
    }
    end();
}

void Builder::polyline(const Camera& camera, const PolylineRenderer& line) {
    const Bounds box = line.bounds();
    const Vec3 low = box.min(), high = box.max();
    const Vec2 corners[4] = {screenPoint(low), screenPoint({high.x, low.y, low.z}), screenPoint(high),
                             screenPoint({low.x, high.y, low.z})};
    if (!onScreen(corners))
        return;
    lineVertices_.clear();
    line.appendTriangles(lineVertices_);
    if (lineVertices_.empty())
        return;
    const Sprite* picture = line.material.get();
    const float widest = std::max(line.startWidth, line.endWidth) * pixelsPerUnit(camera);
    begin(picture, picture && picture->pixelSize.y > 0.0f ? widest / picture->pixelSize.y : 1.0f);
    for (std::size_t i = 0; i + 2 < lineVertices_.size(); i += 3) {
        DrawVertex triangle[3];
        bool finite = true;
        for (int k = 0; k < 3; ++k) {
            const PolylineVertex& corner = lineVertices_[i + std::size_t(k)];
            triangle[k] = {screenPoint(corner.position), corner.uv, corner.color};
            finite = finite && std::isfinite(triangle[k].position.x) && std::isfinite(triangle[k].position.y);
        }
        // A vertex too far out for screen pixels in floats.
        if (finite)
            list_.vertices.insert(list_.vertices.end(), std::begin(triangle), std::end(triangle));
    }
    endDroppingEmpty();
}

void Builder::particles(const Camera& camera, const ParticleSystem& effect) {
    if (effect.particles().empty())
        return;
    const Sprite* picture = effect.sprite.get();
    const float largest = std::max(effect.startSize, effect.endSize) * pixelsPerUnit(camera);
    begin(picture, picture && picture->pixelSize.y > 0.0f ? largest / picture->pixelSize.y : 1.0f);
    // Particles are squares of the world's axes: one point to the screen, the rest along them.
    const Vec2 acrossX(screenFromWorld_[0]), acrossY(screenFromWorld_[1]);
    list_.vertices.reserve(list_.vertices.size() + 6 * effect.particles().size());
    for (const Particle& particle : effect.particles()) {
        const Vec2 half = 0.5f * effect.drawnSize(effect.sizeOf(particle));
        const Vec2 centre = screenPoint(particle.position), x = acrossX * half.x, y = acrossY * half.y;
        const Vec2 corners[4] = {centre - x - y, centre + x - y, centre + x + y, centre - x + y};
        if (onScreen(corners))
            quad(corners[0], corners[1], corners[2], corners[3], {0, 0}, {1, 1}, effect.colorOf(particle));
    }
    endDroppingEmpty();
}

void Builder::world(const Camera& camera) {
    const Vec2 half(0.5f * float(list_.width), 0.5f * float(list_.height));
    const Mat4 view = glm::mat4_cast(glm::inverse(camera.transform().worldRotation())) *
                      glm::translate(Mat4(1.0f), -camera.transform().worldPosition());
    screenFromWorld_ = glm::translate(Mat4(1.0f), Vec3(half, 0.0f)) *
                       glm::scale(Mat4(1.0f), Vec3(half.x / camera.halfWidth(), half.y / camera.orthographicSize, 1.0f)) *
                       view;
    for (int c = 0; c < 4; ++c)
        toScreen_.column[c] = Vec2(screenFromWorld_[c]);
    std::vector<Drawable>& drawables = drawables_;
    drawables.clear();
    drawables.reserve(engine_.renderers().size());
    for (Renderer* renderer : engine_.renderers())
        drawables.push_back({renderer, layerAndOrder(renderer->sortingLayer.id, renderer->sortingOrder),
                             renderer->transform().worldPosition().z, renderer->drawSequence()});
    std::sort(drawables.begin(), drawables.end(), [](const Drawable& a, const Drawable& b) {
        if (a.layerAndOrder != b.layerAndOrder)
            return a.layerAndOrder < b.layerAndOrder;
        if (a.depth != b.depth)
            return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    for (const Drawable& drawable : drawables) {
        switch (drawable.renderer->kind()) {
        case RendererKind::Sprite: {
            const auto& spriteRenderer = static_cast<const SpriteRenderer&>(*drawable.renderer);
            if (spriteRenderer.sprite)
                sprite(camera, spriteRenderer.transform(), *spriteRenderer.sprite, spriteRenderer.drawnSize(),
                       spriteRenderer.drawMode == DrawMode::Sliced, spriteRenderer.color);
            break;
        }
        case RendererKind::SkinnedMesh: {
            const auto& mesh = static_cast<const SkinnedSpriteMesh&>(*drawable.renderer);
            if (mesh.sprite && mesh.vertices.empty())
                sprite(camera, mesh.transform(), *mesh.sprite, mesh.sprite->worldSize(), false, mesh.color);
            else if (mesh.sprite)
                this->mesh(camera, mesh);
            break;
        }
        case RendererKind::Polyline:
            polyline(camera, static_cast<const PolylineRenderer&>(*drawable.renderer));
            break;
        case RendererKind::Particles:
            particles(camera, static_cast<const ParticleSystem&>(*drawable.renderer));
            break;
        }
    }
}

void Builder::ui() {
    // Every enabled widget is registered: without any, the walk over all objects is skipped.
    if (engine_.uiSystem().widgets().empty())
        return;
    const ScreenRect screen{{0.0f, 0.0f}, {float(list_.width), float(list_.height)}};
    for (const Canvas* canvas : engine_.uiSystem().canvases()) {
        const Transform* above = canvas->transform().parent();
        ScreenRect within = screen;
        for (const Transform* at = above; at; at = at->parent())
            if (const auto* rect = at->gameObject().getComponent<UiRect>()) {
                within = rect->rect();
                break;
            }
        uiObject(canvas->gameObject(), within,
                 above ? above->gameObject().getComponentInParent<Canvas>() : nullptr);
    }
}

void Builder::uiObject(const GameObject& object, const ScreenRect& within, const Canvas* canvas) {
    if (!object.activeInHierarchy())
        return;
    const UiRect* rect = object.getComponent<UiRect>();
    if (const Canvas* own = object.getComponent<Canvas>())
        canvas = own;
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const ScreenRect box = rect ? rect->rectWithin(within, scale) : within;
    if (rect)
        for (const auto& component : object.components())
            if (component->isActiveAndEnabled())
                widget(*component, box, scale);
    for (const Transform* child : object.transform().children())
        uiObject(child->gameObject(), box, canvas);
}

void Builder::widget(const Component& widget, const ScreenRect& box, float scale) {
    // A button that cannot be pressed shows it by greying its image.
    const Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    // Both kinds are final: one look at the type each instead of a search of the class tree.
    const std::type_info& type = typeid(widget);
    if (type == typeid(UiImage)) {
        const auto* image = static_cast<const UiImage*>(&widget);
        Color color = image->color;
        if (const auto* button = image->getComponent<UiButton>(); button && !button->interactable)
            color = tint(color, disabled);
        const float fill = image->fill();
        const float right = box.min.x + box.size().x * fill;
        const float pictureScale = image->sprite && image->sprite->pixelSize.y > 0.0f
                                       ? box.size().y / image->sprite->pixelSize.y
                                       : 1.0f;
        begin(image->sprite.get(), pictureScale);
        quad(box.min, {right, box.min.y}, {right, box.max.y}, {box.min.x, box.max.y}, {0, 0}, {fill, 1},
             color);
        end();
    } else if (type == typeid(UiText)) {
        const auto* text = static_cast<const UiText*>(&widget);
        if (text->text.empty())
            return;
        DrawCommand& command = list_.commands.emplace_back();
        command.kind = DrawKind::Text;
        command.text = text->text;
        command.fontPixels = text->fontSize * scale;
        command.color = text->color;
        command.rect = box;
        command.alignment = text->alignment;
    }
}

void Builder::gui() {
    const std::vector<GuiDrawing>& drawings = engine_.gui().drawings();
    if (drawings.empty())
        return;
    std::vector<const GuiDrawing*> byDepth;
    byDepth.reserve(drawings.size());
    for (const GuiDrawing& drawing : drawings)
        byDepth.push_back(&drawing);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const GuiDrawing* a, const GuiDrawing* b) { return a->depth > b->depth; });
    for (const GuiDrawing* drawing : byDepth) {
        const ScreenRect& box = drawing->rect;
        const Sprite* picture = drawing->sprite.get();
        begin(picture, picture && picture->pixelSize.y > 0.0f ? box.size().y / picture->pixelSize.y : 1.0f);
        quad(box.min, {box.max.x, box.min.y}, box.max, {box.min.x, box.max.y}, {0, 0}, {1, 1},
             drawing->color);
        end();
    }
}
} // namespace

void buildDrawList(Engine& engine, DrawList& list) {
    list.clear();
    list.width = engine.screen().width;
    list.height = engine.screen().height;
    Camera* camera = engine.mainCamera();
    list.background = camera ? camera->backgroundColor : Color::black();
    thread_local Scratch scratch;
    Builder builder(engine, list, scratch);
    if (camera)
        builder.world(*camera);
    builder.ui();
    builder.gui();
}

} // namespace platform

/*
 * Ties the engine's component types to the names and fields that scene data uses for them, and
 * reports values that break their rules. Rules on one field alone mostly sit beside it as
 * `positive`; ranges, and rules that span several fields, run in afterFields hooks on the
 * component as a whole. The one rule that depends on other objects is deferred further, until
 * those exist. The checks name the field with setField before they call fail, and that order must
 * stay, or a problem is put down to the wrong field.
 */
#include "platform/EngineComponents.h"

#include "platform/animation/Animator.h"
#include "platform/animation/CCDSolver2D.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PolylineRenderer.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"

#include <charconv>

namespace platform {

namespace {
std::string shown(float value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// Both ends are allowed. The test asks for a value inside rather than outside, so NaN, which fails
// every comparison, is reported too.
void requireWithin(const char* field, float value, float least, float most, LoadContext& context) {
    if (value >= least && value <= most)
        return;
    context.setField(field);
    context.fail("lies in " + shown(least) + ".." + shown(most) + ", found " + shown(value));
}

// Zero passes. As in requireWithin, NaN fails the comparison and is reported.
void requireNotBelowZero(const char* field, float value, LoadContext& context) {
    if (value >= 0.0f)
        return;
    context.setField(field);
    context.fail("must be 0 or more, found " + shown(value));
}
// No limits at all is valid. Otherwise limits[b] belongs to bones[b], so the two lists must have
// the same length.
void checkLimits(const CCDSolver2D& chain, LoadContext& context) {
    if (chain.limits.empty())
        return;
    context.setField("limits");
    if (chain.limits.size() != chain.bones.size())
        context.fail("has " + std::to_string(chain.limits.size()) + " entries for " +
                     std::to_string(chain.bones.size()) + " bones; give one per bone or none");
    for (std::size_t b = 0; b < chain.limits.size(); ++b) {
        const auto [least, most] = chain.limits[b];
        context.setField("limits[" + std::to_string(b) + "]");
        // One side of each end is enough here, as the order check below covers the rest: [170,
        // 200] is caught by this test, while [200, 100] passes it and is caught by the next.
        if (least < -180.0f || most > 180.0f)
            context.fail("lies in -180..180 degrees, found [" + shown(least) + ", " + shown(most) + "]");
        if (least > most)
            context.fail("the least angle, " + shown(least) + ", is above the most, " + shown(most));
    }
}
} // namespace

// The two bases get no fields here. Fields that several types share, such as sortingLayer or
// isTrigger, are listed again under each concrete type, so a new shared field has to be added to
// every one of them.
void registerEngineComponents(ComponentRegistry& registry) {
    registry.addBase<Renderer>("Renderer");
    registry.addBase<Collider2D>("Collider2D");
    // Drawing divides by orthographicSize, so zero must not get through: a screen 1080 pixels high
    // at size 5 shows 1080 / (2 * 5) = 108 pixels per world unit.
    registry.add<Camera>("Camera")
        .field("orthographicSize", &Camera::orthographicSize, positive)
        .field("backgroundColor", &Camera::backgroundColor);
    // The layer outranks the order when renderers are sorted: layer id 1 with order 0 is drawn
    // over layer id 0 with order 99.
    registry.add<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("sortingLayer", &SpriteRenderer::sortingLayer)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("drawMode", &SpriteRenderer::drawMode)
        .field("size", &SpriteRenderer::size, positive);
    // Without vertices the sprite is drawn whole, as a plain rectangle. The uvs count only when
    // there is one per vertex; otherwise they are worked out from where each vertex lies on the
    // sprite.
    registry.add<SkinnedSpriteMesh>("SkinnedSpriteMesh")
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
            // Takes the mesh as non-const, unlike the checks that only read. The result names the
            // field at fault, since the problem may lie in any of several lists.
            if (auto problem = mesh.prepare()) {
                context.setField(problem->field);
                context.fail(problem->problem);
            }
        });
    registry.add<PolylineRenderer>("PolylineRenderer")
        .field("positions", &PolylineRenderer::positions_)
        .field("startWidth", &PolylineRenderer::startWidth)
        .field("endWidth", &PolylineRenderer::endWidth)
        .field("colorGradient", &PolylineRenderer::colorGradient)
        .field("material", &PolylineRenderer::material)
        .field("sortingLayer", &PolylineRenderer::sortingLayer)
        .field("sortingOrder", &PolylineRenderer::sortingOrder);
    registry.add<ParticleSystem>("ParticleSystem")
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
            // 0 and 360 both pass; 361 gives "lies in 0..360, found 361".
            requireWithin("spreadDegrees", effect.spreadDegrees, 0.0f, 360.0f, context);
            requireNotBelowZero("startSize", effect.startSize, context);
            requireNotBelowZero("endSize", effect.endSize, context);
        });
    registry.add<BoxCollider2D>("BoxCollider2D")
        .field("offset", &BoxCollider2D::offset)
        .field("isTrigger", &BoxCollider2D::isTrigger)
        .field("size", &BoxCollider2D::size, positive);
    registry.add<CircleCollider2D>("CircleCollider2D")
        .field("offset", &CircleCollider2D::offset)
        .field("isTrigger", &CircleCollider2D::isTrigger)
        .field("radius", &CircleCollider2D::radius, positive);
    registry.add<PolygonCollider2D>("PolygonCollider2D")
        .field("offset", &PolygonCollider2D::offset)
        .field("isTrigger", &PolygonCollider2D::isTrigger)
        .field("points", &PolygonCollider2D::points)
        .afterFields([](const PolygonCollider2D& polygon, LoadContext& context) {
            // Twice the signed area: points on one line enclose nothing for a touch to hit.
            float area = 0.0f;
            // The remainder joins the last point back to the first. An empty list never enters the
            // loop, so there is no division by zero.
            for (std::size_t i = 0; i < polygon.points.size(); ++i) {
                const Vec2 a = polygon.points[i], b = polygon.points[(i + 1) % polygon.points.size()];
                // For (0,0), (2,0), (0,1) the terms are 0, 2 and 0: twice the true area of 1. For
                // (0,0), (1,1), (2,2) they are all 0. The offset is left out, as moving a shape
                // does not change its area.
                area += a.x * b.y - b.x * a.y;
            }
            // The sign only tells which way the points run, so both directions are accepted.
            if (polygon.points.size() >= 3 && area != 0.0f)
                return;
            context.setField("points");
            context.fail("needs at least 3 points that enclose an area, found " +
                         std::to_string(polygon.points.size()) +
                         (polygon.points.size() >= 3 ? " on one line" : ""));
        });
    registry.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("playOnStart", &AudioSource::playOnStart)
        .afterFields([](const AudioSource& source, LoadContext& context) {
            requireNotBelowZero("volume", source.volume, context);
        });
    registry.add<Animator>("Animator").field("clips", &Animator::clips);
    registry.add<CCDSolver2D>("CCDSolver2D")
        .field("target", &CCDSolver2D::target)
        .field("bones", &CCDSolver2D::bones)
        .field("effector", &CCDSolver2D::effector)
        .field("iterations", &CCDSolver2D::iterations)
        .field("tolerance", &CCDSolver2D::tolerance)
        .field("limits", &CCDSolver2D::limits)
        .afterFields([](CCDSolver2D& chain, LoadContext& context) {
            // The count is an int, cast to share the float check; at least one pass is required.
            requireWithin("iterations", float(chain.iterations), 1.0f, float(CCDSolver2D::maximumIterations),
                          context);
            requireNotBelowZero("tolerance", chain.tolerance, context);
            // Needs only the number of bones, not the objects they refer to, so it need not wait
            // for the deferred check.
            checkLimits(chain, context);
            // The bones and the tip are known once every object of the file is.
            context.setField("bones");
            // Both captures are references: the chain must stay at its address and the context
            // must stay alive until the deferred checks have run.
            context.defer([&chain, &context] {
                if (auto problem = chain.checkChain()) {
                    context.setField(problem->field);
                    context.fail(problem->problem);
                }
            });
        });
    registry.add<Canvas>("Canvas").field("referenceResolution", &Canvas::referenceResolution, positive);
    // Widgets are drawn only on an object that also has a UiRect. An object without one draws none
    // of its own and hands its parent's rectangle on to its children.
    registry.add<UiRect>("UiRect")
        .field("anchor", &UiRect::anchor)
        .field("pivot", &UiRect::pivot)
        .field("position", &UiRect::position)
        .field("size", &UiRect::size);
    registry.add<UiWorldAnchor>("UiWorldAnchor").field("target", &UiWorldAnchor::target);
    // A partial fill cuts the picture instead of squeezing it: at a fill of 0.25, a box 200 pixels
    // wide shows the left quarter of the picture in its left 50 pixels.
    registry.add<UiImage>("UiImage")
        .field("sprite", &UiImage::sprite)
        .field("color", &UiImage::color)
        .field("fillAmount", &UiImage::fillAmount)
        .field("raycastTarget", &UiImage::raycastTarget);
    // The canvas scale multiplies fontSize: 20 at scale 1.5 is drawn at 30 pixels. Empty text adds
    // no draw command.
    registry.add<UiText>("UiText")
        .field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize, positive)
        .field("color", &UiText::color)
        .field("alignment", &UiText::alignment)
        .field("raycastTarget", &UiText::raycastTarget);
    // With interactable off, a UiImage on the same object is drawn greyed and at half its alpha;
    // images on its children keep their colour.
    registry.add<UiButton>("UiButton")
        .field("interactable", &UiButton::interactable)
        .field("onClickCalls", &UiButton::onClickCalls);
}

} // namespace platform

/*
 * Turns the scene into a flat list of draw commands and vertices in screen pixels, in painting
 * order. buildDrawList clears the list, then Builder adds the world's renderers in sorted order
 * and after them the canvases, so the interface lies on top. Pictures become triangles between
 * begin and end, while texts are passed on as strings with a rectangle and a font size.
 */
#include "platform/DrawList.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ProjectSettings.h"
#include "platform/SkinnedSpriteMesh.h"
#include "platform/SpriteRenderer.h"

#include <algorithm>

namespace platform {

namespace {
// The sort keys are copied out once per renderer, so comparing two entries does not fetch
// transforms again.
struct Drawable {
    Renderer* renderer;
    int layer;
    int order;
    float depth;
    std::uint64_t sequence;
};

Color tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A command owns the run of vertices added between begin and end, so quads belong between those
// two calls and the pairs must not be nested.
class Builder {
public:
    Builder(Engine& engine, DrawList& list) : engine_(engine), list_(list) {}

    void world(const Camera& camera);
    void ui();

private:
    // A rectangle of the picture (uv from its top left) drawn over four screen corners.
    void quad(Vec2 bl, Vec2 br, Vec2 tr, Vec2 tl, Vec2 uvMin, Vec2 uvMax, Color color);
    // pictureScale is the number of screen pixels that one picture pixel covers.
    void begin(const Sprite* sprite, float pictureScale);
    void end();
    void sprite(const Camera& camera, const Transform& transform, const Sprite& picture, Vec2 drawn, bool sliced,
                Color color);
    bool onScreen(const Bounds& bounds, const Camera& camera) const;

    Engine& engine_;
    DrawList& list_;
};

void Builder::begin(const Sprite* sprite, float pictureScale) {
    DrawCommand command;
    command.kind = DrawKind::Triangles;
    command.sprite = sprite;
    command.pictureScale = pictureScale;
    command.firstVertex = static_cast<std::uint32_t>(list_.vertices.size());
    list_.commands.push_back(std::move(command));
}

// Counts from the command's first vertex to the present end of the list: two quads make 12. It
// takes the last command, so no other may have been pushed since begin.
void Builder::end() {
    DrawCommand& command = list_.commands.back();
    command.vertexCount = static_cast<std::uint32_t>(list_.vertices.size()) - command.firstVertex;
}

void Builder::quad(Vec2 bl, Vec2 br, Vec2 tr, Vec2 tl, Vec2 uvMin, Vec2 uvMax, Color color) {
    // uv y grows downwards in the picture, screen y upwards.
    const DrawVertex a{bl, {uvMin.x, uvMax.y}, color}, b{br, {uvMax.x, uvMax.y}, color},
        c{tr, {uvMax.x, uvMin.y}, color}, d{tl, {uvMin.x, uvMin.y}, color};
    // The two triangles share the diagonal from a to c.
    list_.vertices.insert(list_.vertices.end(), {a, b, c, a, c, d});
}

// Tests the rectangle between the two projected corners; touching the screen's edge still counts
// as visible. min and max put the corners in order whichever way round they come out.
bool Builder::onScreen(const Bounds& bounds, const Camera& camera) const {
    const Vec3 low = camera.worldToScreenPoint(bounds.min());
    const Vec3 high = camera.worldToScreenPoint(bounds.max());
    return !(std::max(low.x, high.x) < 0.0f || std::min(low.x, high.x) > float(list_.width) ||
             std::max(low.y, high.y) < 0.0f || std::min(low.y, high.y) > float(list_.height));
}

void Builder::sprite(const Camera& camera, const Transform& transform, const Sprite& picture, Vec2 drawn, bool sliced,
                     Color color) {
    const Mat4 toWorld = transform.localToWorld();
    // The pivot is a fraction of the drawn size: pivot (0.5, 0.5) with size (2, 1) puts the lower
    // left corner at (-1, -0.5), so the pivot falls on the transform's position.
    const Vec2 origin = -picture.pivot * drawn;
    auto toScreen = [&](float x, float y) {
        return Vec2(camera.worldToScreenPoint(Vec3(toWorld * Vec4(origin.x + x, origin.y + y, 0.0f, 1.0f))));
    };
    // The view is twice orthographicSize high: 1080 pixels at size 5 are 108 per unit, and a
    // picture of 100 pixels per unit then gets a scale of 1.08. The abs below keeps the scale
    // positive for mirrored objects.
    const float pixelsPerUnit = float(list_.height) / (2.0f * camera.orthographicSize);
    const Vec3 scale = glm::abs(transform.lossyScale());
    begin(&picture, pixelsPerUnit / picture.pixelsPerUnit * std::max(scale.x, scale.y));
    if (!sliced || picture.border == Vec4(0.0f)) {
        quad(toScreen(0, 0), toScreen(drawn.x, 0), toScreen(drawn.x, drawn.y), toScreen(0, drawn.y), {0, 0}, {1, 1},
             color);
        end();
        return;
    }
    // Nine pieces: the borders keep their size, the middle stretches to the drawn size.
    const Vec4 border = picture.border / picture.pixelsPerUnit; // left, bottom, right, top in world units
    const float xs[4] = {0.0f, border.x, drawn.x - border.z, drawn.x};
    const float ys[4] = {0.0f, border.y, drawn.y - border.w, drawn.y};
    const Vec2 size = picture.pixelSize;
    const float us[4] = {0.0f, picture.border.x / size.x, 1.0f - picture.border.z / size.x, 1.0f};
    // Runs from 1 down to 0 because the rows go upwards: a bottom border of 10 in a picture 100
    // high ends at 0.9.
    const float vs[4] = {1.0f, 1.0f - picture.border.y / size.y, picture.border.w / size.y, 0.0f};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            quad(toScreen(xs[column], ys[row]), toScreen(xs[column + 1], ys[row]),
                 toScreen(xs[column + 1], ys[row + 1]), toScreen(xs[column], ys[row + 1]),
                 {us[column], vs[row + 1]}, {us[column + 1], vs[row]}, color);
    end();
}

void Builder::world(const Camera& camera) {
    std::vector<Drawable> drawables;
    for (Renderer* renderer : engine_.renderers())
        drawables.push_back({renderer, renderer->sortingLayer.id, renderer->sortingOrder,
                             renderer->transform().worldPosition().z, renderer->drawSequence()});
    // Larger z is painted first, so smaller z ends on top. std::sort may swap equal entries, so
    // the drawing sequence settles ties and keeps overlapping pictures from changing places
    // between frames.
    std::sort(drawables.begin(), drawables.end(), [](const Drawable& a, const Drawable& b) {
        if (a.layer != b.layer)
            return a.layer < b.layer;
        if (a.order != b.order)
            return a.order < b.order;
        if (a.depth != b.depth)
            return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    for (const Drawable& drawable : drawables) {
        if (auto* spriteRenderer = dynamic_cast<SpriteRenderer*>(drawable.renderer)) {
            if (spriteRenderer->sprite && onScreen(spriteRenderer->bounds(), camera))
                sprite(camera, spriteRenderer->transform(), *spriteRenderer->sprite, spriteRenderer->drawnSize(),
                       spriteRenderer->drawMode == DrawMode::Sliced, spriteRenderer->color);
        } else if (auto* mesh = dynamic_cast<SkinnedSpriteMesh*>(drawable.renderer)) {
            if (mesh->sprite && onScreen(mesh->bounds(), camera))
                sprite(camera, mesh->transform(), *mesh->sprite, mesh->sprite->worldSize(), false, mesh->color);
        }
    }
}

void Builder::ui() {
    // A button that cannot be pressed shows it by greying its image.
    const Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    for (const Canvas* canvas : engine_.findObjectsOfType<Canvas>()) {
        for (Component* widget : canvas->getComponentsInChildren<Component>()) {
            const auto* rect = widget->getComponent<UiRect>();
            if (!rect || !widget->isActiveAndEnabled())
                continue;
            const ScreenRect box = rect->rect();
            if (const auto* image = dynamic_cast<UiImage*>(widget)) {
                Color color = image->color;
                if (const auto* button = image->getComponent<UiButton>(); button && !button->interactable)
                    color = tint(color, disabled);
                const float fill = image->fill();
                // At fill 0.25 an image 200 wide ends 50 from its left edge and shows the left
                // quarter of its picture, so it is cropped, not squeezed.
                const float right = box.min.x + box.size().x * fill;
                const float pictureScale =
                    image->sprite && image->sprite->pixelSize.y > 0.0f ? box.size().y / image->sprite->pixelSize.y : 1.0f;
                begin(image->sprite.get(), pictureScale);
                quad(box.min, {right, box.min.y}, {right, box.max.y}, {box.min.x, box.max.y}, {0, 0}, {fill, 1},
                     color);
                end();
            } else if (const auto* text = dynamic_cast<UiText*>(widget)) {
                if (text->text.empty())
                    continue;
                // Text adds no vertices of its own: the command carries the string, colour,
                // alignment and box.
                DrawCommand command;
                command.kind = DrawKind::Text;
                command.text = text->text;
                command.fontPixels = text->fontSize * rect->scaleFactor();
                command.color = text->color;
                command.rect = box;
                command.alignment = text->alignment;
                list_.commands.push_back(std::move(command));
            }
        }
    }
}
} // namespace

void buildDrawList(Engine& engine, DrawList& list) {
    list.clear();
    list.width = engine.screen().width;
    list.height = engine.screen().height;
    // Without a camera the background is black and the interface is still drawn.
    Camera* camera = engine.mainCamera();
    list.background = camera ? camera->backgroundColor : Color::black();
    Builder builder(engine, list);
    if (camera)
        builder.world(*camera);
    builder.ui();
}

} // namespace platform

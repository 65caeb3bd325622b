#include "DrawListRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace farmsdl {

namespace {
Uint8 channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_Color sdlColor(platform::Color color) {
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

Uint8 mean(Uint8 a, Uint8 b) {
    return static_cast<Uint8>((int(a) + int(b) + 1) / 2);
}

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    return {{0.5f * (a.position.x + b.position.x), 0.5f * (a.position.y + b.position.y)},
            {mean(a.color.r, b.color.r), mean(a.color.g, b.color.g), mean(a.color.b, b.color.b),
             mean(a.color.a, b.color.a)},
            {0.5f * (a.tex_coord.x + b.tex_coord.x), 0.5f * (a.tex_coord.y + b.tex_coord.y)}};
}

// SDL's software renderer (2.26) multiplies a corner's texel position by eight times the
// triangle's pixel area in 32-bit integers; past 2^31 it samples wrong texels or reads outside
// the picture. Triangles are cut until the product stays well below that.
bool tooLargeForSoftware(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                         SDL_Point textureSize) {
    const double cross = std::abs(double(b.position.x - a.position.x) * double(c.position.y - a.position.y) -
                                  double(b.position.y - a.position.y) * double(c.position.x - a.position.x));
    double texel = 1.0;
    for (const SDL_Vertex* corner : {&a, &b, &c})
        texel = std::max({texel, std::abs(double(corner->tex_coord.x)) * textureSize.x,
                          std::abs(double(corner->tex_coord.y)) * textureSize.y});
    return texel * 4.0 * cross >= double(1 << 30);
}

// SDL's software renderer also pulls a triangle's last texel column and row in by one, which
// shifts each triangle's part of the picture by up to a texel against its neighbours; one more
// texel at those corners undoes it, except at the picture's own edge, where the pull keeps the
// reads inside.
void undoTexelPull(SDL_Vertex (&corners)[3], SDL_Point textureSize) {
    auto axis = [&](float SDL_FPoint::*coordinate, int size) {
        int texels[3];
        for (int i = 0; i < 3; ++i)
            texels[i] = static_cast<int>(corners[i].tex_coord.*coordinate * float(size));
        const int last = std::max({texels[0], texels[1], texels[2]});
        const int first = std::min({texels[0], texels[1], texels[2]});
        if (first == last || last >= size)
            return;
        for (int i = 0; i < 3; ++i)
            if (texels[i] == last)
                corners[i].tex_coord.*coordinate = (float(last) + 1.5f) / float(size);
    };
    axis(&SDL_FPoint::x, textureSize.x);
    axis(&SDL_FPoint::y, textureSize.y);
}

// Every pixel is left as it was when each corner is fully see-through, every triangle is flat or
// all of them lie beside the screen (a pixel of margin against SDL's rounding).
bool drawsNothing(const platform::DrawList& list, std::size_t first, std::size_t last) {
    bool coloured = false;
    for (std::size_t i = first; i < last && !coloured; ++i)
        coloured = channel(list.vertices[i].color.a) > 0;
    bool flat = true;
    for (std::size_t i = first; i + 2 < last && flat; i += 3) {
        const platform::Vec2 a = list.vertices[i].position, b = list.vertices[i + 1].position,
                             c = list.vertices[i + 2].position;
        flat = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) == 0.0f;
    }
    platform::Vec2 low = list.vertices[first].position, high = low;
    for (std::size_t i = first; i < last; ++i) {
        const platform::Vec2 p = list.vertices[i].position;
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    const bool beside = high.x < -1.0f || high.y < -1.0f || low.x > float(list.width) + 1.0f ||
                        low.y > float(list.height) + 1.0f;
    return !coloured || flat || beside;
}

// Enough for a triangle far larger than any screen on the largest texture.
constexpr int mostCuts = 10;

// Two triangles making an upright rectangle of one colour: its corners on the screen (SDL's, from
// the top left), its colour and the picture's u along each side and v along the top and bottom.
struct UprightRectangle {
    float left, right, top, bottom;
    SDL_Color colour;
    float u[2], v[2];
};

std::optional<UprightRectangle> uprightRectangle(const platform::DrawList& list,
                                                 const platform::DrawCommand& command) {
    const std::size_t first = command.firstVertex;
    if (command.vertexCount != 6 || first + 6 > list.vertices.size())
        return std::nullopt;
    const platform::DrawVertex* corners = &list.vertices[first];
    UprightRectangle rectangle{};
    rectangle.colour = sdlColor(corners[0].color);
    const SDL_Color& colour = rectangle.colour;
    platform::Vec2 low = corners[0].position, high = low;
    for (int i = 0; i < 6; ++i) {
        const SDL_Color other = sdlColor(corners[i].color);
        if (other.r != colour.r || other.g != colour.g || other.b != colour.b || other.a != colour.a)
            return std::nullopt;
        low = {std::min(low.x, corners[i].position.x), std::min(low.y, corners[i].position.y)};
        high = {std::max(high.x, corners[i].position.x), std::max(high.y, corners[i].position.y)};
    }
    if (!(high.x > low.x && high.y > low.y))
        return std::nullopt;
    bool uSeen[2] = {}, vSeen[2] = {};
    int cornersOf[2] = {};
    for (int i = 0; i < 6; ++i) {
        const platform::Vec2 p = corners[i].position;
        const int side = p.x == low.x ? 0 : p.x == high.x ? 1 : -1;
        const int end = p.y == low.y ? 0 : p.y == high.y ? 1 : -1;
        if (side < 0 || end < 0)
            return std::nullopt;
        if ((uSeen[side] && rectangle.u[side] != corners[i].uv.x) ||
            (vSeen[end] && rectangle.v[end] != corners[i].uv.y))
            return std::nullopt;
        rectangle.u[side] = corners[i].uv.x;
        rectangle.v[end] = corners[i].uv.y;
        uSeen[side] = vSeen[end] = true;
        cornersOf[i / 3] |= 1 << (side + 2 * end);
    }
    // Each triangle leaves out one corner, and the two left out are opposite: no overlap, no gap.
    auto leftOut = [](int seen) {
        for (int corner = 0; corner < 4; ++corner)
            if (seen == (0xF & ~(1 << corner)))
                return corner;
        return -1;
    };
    const int one = leftOut(cornersOf[0]), other = leftOut(cornersOf[1]);
    if (one < 0 || other < 0 || (one ^ other) != 3)
        return std::nullopt;
    // As the triangles' corners are turned upside down.
    rectangle.left = low.x;
    rectangle.right = high.x;
    rectangle.top = float(list.height) - high.y;
    rectangle.bottom = float(list.height) - low.y;
    return rectangle;
}

// The pixels the triangles cover, from the first column or row to past the last: SDL's software
// renderer drops the corners' fractions of a pixel before it fills them. (Far past the screen
// makes no difference to what is seen.)
bool coveredPixels(float from, float to, int& first, int& past) {
    constexpr float far = 1 << 24;
    first = static_cast<int>(std::floor(std::clamp(from, -far, far)));
    past = static_cast<int>(std::floor(std::clamp(to, -far, far)));
    return past > first;
}

bool coveredPixels(const UprightRectangle& rectangle, SDL_Rect& pixels) {
    int right = 0, bottom = 0;
    if (!coveredPixels(rectangle.left, rectangle.right, pixels.x, right) ||
        !coveredPixels(rectangle.top, rectangle.bottom, pixels.y, bottom))
        return false;
    pixels.w = right - pixels.x;
    pixels.h = bottom - pixels.y;
    return true;
}

Uint8 product(Uint8 a, Uint8 b) {
    return static_cast<Uint8>(int(a) * int(b) / 255);
}

// The colour, its channels already times its alpha, over the pixels as SDL's blended fill lays it:
// each channel becomes colour + (255 - alpha) x pixel / 255, rounded down, alpha too. Two
// channels at a time, 16 bits each, where x / 255 is (x + 1 + x / 256) / 256 for every x up to
// 255 x 255.
void blendOver(SDL_Surface& canvas, SDL_Rect pixels, SDL_Color premultiplied) {
    const SDL_Rect whole{0, 0, canvas.w, canvas.h};
    if (!SDL_IntersectRect(&pixels, &whole, &pixels))
        return;
    const Uint32 keep = 255u - premultiplied.a;
    const Uint32 redBlue = Uint32(premultiplied.r) << 16 | premultiplied.b;
    const Uint32 alphaGreen = Uint32(premultiplied.a) << 16 | premultiplied.g;
    const auto over = [=](Uint32 under) {
        Uint32 rb = (under & 0xFF00FFu) * keep, ag = (under >> 8 & 0xFF00FFu) * keep;
        rb = (rb + 0x10001u + (rb >> 8 & 0xFF00FFu)) >> 8 & 0xFF00FFu;
        ag = (ag + 0x10001u + (ag >> 8 & 0xFF00FFu)) >> 8 & 0xFF00FFu;
        return (redBlue + rb) | (alphaGreen + ag) << 8;
    };
    const auto count = static_cast<std::size_t>(pixels.w);
    for (int y = pixels.y; y < pixels.y + pixels.h; ++y) {
        Uint32* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(canvas.pixels) + y * canvas.pitch) + pixels.x;
        // Eight at a time, which the compiler blends side by side.
        std::size_t x = 0;
        for (; x + 8 <= count; x += 8)
            for (std::size_t k = 0; k < 8; ++k)
                row[x + k] = over(row[x + k]);
        for (; x < count; ++x)
            row[x] = over(row[x]);
    }
}
} // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer& renderer, platform::Log& log, std::filesystem::path fontFile)
    : renderer_(renderer), pictures_(renderer, log), texts_(renderer, log, std::move(fontFile)) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(&renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    white_ = SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_) {
        const Uint32 pixel = 0xFFFFFFFFu;
        SDL_UpdateTexture(white_, nullptr, &pixel, sizeof pixel);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    } else {
        log.error(std::string("Flat colours cannot be drawn: ") + SDL_GetError());
    }
}

DrawListRenderer::~DrawListRenderer() {
    if (white_)
        SDL_DestroyTexture(white_);
}

void DrawListRenderer::drawsOn(SDL_Surface& canvas) {
    if (software_ && canvas.format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(&canvas))
        canvas_ = &canvas;
}

void DrawListRenderer::draw(const platform::DrawList& list) {
    pictures_.prepare(list);
    const SDL_Color background = sdlColor(list.background);
    SDL_SetRenderDrawColor(&renderer_, background.r, background.g, background.b, background.a);
    SDL_RenderClear(&renderer_);
    for (const platform::DrawCommand& command : list.commands) {
        if (command.kind == platform::DrawKind::Triangles)
            triangles(list, command);
        else
            text(list, command);
    }
    texts_.endFrame();
    pictures_.endFrame();
}

void DrawListRenderer::triangles(const platform::DrawList& list, const platform::DrawCommand& command) {
    const Picture picture = command.sprite ? pictures_.picture(*command.sprite, command.pictureScale)
                                           : Picture{white_, true, 0xFFFFFFFFu};
    SDL_Texture* texture = picture.texture;
    const std::size_t first = command.firstVertex;
    const std::size_t last = std::min<std::size_t>(first + command.vertexCount, list.vertices.size());
    if (!texture || first >= last || (shortcuts_ && drawsNothing(list, first, last)))
        return;
    // Copying is what blending comes to when nothing is see-through, at a fraction of the cost
    // in the software renderer.
    const bool seeThrough =
        !picture.opaque || std::any_of(list.vertices.begin() + std::ptrdiff_t(first),
                                       list.vertices.begin() + std::ptrdiff_t(last),
                                       [](const platform::DrawVertex& v) { return v.color.a < 1.0f; });
    SDL_SetTextureBlendMode(texture, seeThrough ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_Point textureSize{1, 1};
    SDL_QueryTexture(texture, nullptr, nullptr, &textureSize.x, &textureSize.y);
    if (shortcuts_ && software_ &&
        ((picture.oneColour && fillRectangle(list, command, *picture.oneColour, seeThrough)) ||
         copyRectangle(list, command, *texture, textureSize)))
        return;
    const float height = float(list.height);
    auto converted = [&](const platform::DrawVertex& vertex) {
        return SDL_Vertex{{vertex.position.x, height - vertex.position.y},
                          sdlColor(vertex.color),
                          {vertex.uv.x, vertex.uv.y}};
    };
    vertices_.clear();
    for (std::size_t i = first; i + 2 < last; i += 3)
        addTriangle(converted(list.vertices[i]), converted(list.vertices[i + 1]),
                    converted(list.vertices[i + 2]), textureSize, 0);
    SDL_RenderGeometry(&renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
}

// A picture of one colour tinted by one colour is that colour's fill, which the software renderer
// blends many times faster than it fills the triangles texel by texel, to the same values; and it
// covers the pixels the triangles cover. On a canvas of known pixels the blend is faster still.
bool DrawListRenderer::fillRectangle(const platform::DrawList& list, const platform::DrawCommand& command,
                                     std::uint32_t texel, bool seeThrough) {
    const std::optional<UprightRectangle> rectangle = uprightRectangle(list, command);
    SDL_Rect pixels{};
    if (!rectangle || !coveredPixels(*rectangle, pixels))
        return false;
    const SDL_Color tint = rectangle->colour;
    const auto part = [&](int shift) { return static_cast<Uint8>(texel >> shift & 0xFFu); };
    const SDL_Color colour{product(part(16), tint.r), product(part(8), tint.g), product(part(0), tint.b),
                           product(part(24), tint.a)};
    if (seeThrough && canvas_) {
        SDL_RenderFlush(&renderer_);
        blendOver(*canvas_, pixels,
                  {product(colour.r, colour.a), product(colour.g, colour.a), product(colour.b, colour.a),
                   colour.a});
        return true;
    }
    SDL_SetRenderDrawBlendMode(&renderer_, seeThrough ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(&renderer_, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRect(&renderer_, &pixels);
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_NONE);
    return true;
}

// SDL's software renderer fills triangles pixel by pixel and must cut large ones, where a copy of
// the picture's part is many times faster: taken for an upright rectangle of one colour showing a
// whole-texel part of the picture texel for pixel, mirrored or not. The copy shows the picture's
// texels exactly, where the triangles pull the last column and row in by one and may shift one
// triangle's texels by one against the other's.
bool DrawListRenderer::copyRectangle(const platform::DrawList& list, const platform::DrawCommand& command,
                                     SDL_Texture& texture, SDL_Point textureSize) {
    const std::optional<UprightRectangle> rectangle = uprightRectangle(list, command);
    if (!rectangle)
        return false;
    const float(&u)[2] = rectangle->u;
    const float(&v)[2] = rectangle->v;
    // Whole texels only: a copy cannot start inside one.
    auto texel = [](float coordinate, int size, int& whole) {
        const float at = coordinate * float(size);
        whole = static_cast<int>(std::lround(at));
        return std::abs(at - float(whole)) < 1e-3f && whole >= 0 && whole <= size;
    };
    int left = 0, right = 0, bottom = 0, top = 0;
    if (!texel(u[0], textureSize.x, left) || !texel(u[1], textureSize.x, right) ||
        !texel(v[0], textureSize.y, bottom) || !texel(v[1], textureSize.y, top) || left == right ||
        top == bottom)
        return false;
    const SDL_Rect part{std::min(left, right), std::min(top, bottom), std::abs(right - left),
                        std::abs(bottom - top)};
    const SDL_FRect where{rectangle->left, rectangle->top, rectangle->right - rectangle->left,
                          rectangle->bottom - rectangle->top};
    // Only texel for pixel: a stretched copy filters the picture smoothly where the triangles take
    // the nearest texel. And only from less than half a pixel past a pixel's edge, where the copy
    // starts on the pixel the triangles start on; past that they take texels differently.
    if (std::abs(where.w - float(part.w)) > 0.01f || std::abs(where.h - float(part.h)) > 0.01f ||
        where.x - std::floor(where.x) >= 0.5f || where.y - std::floor(where.y) >= 0.5f)
        return false;
    // The picture's top is v 0: drawn upright when the top of the rectangle shows the lower v.
    const int flip = (left > right ? SDL_FLIP_HORIZONTAL : 0) | (top > bottom ? SDL_FLIP_VERTICAL : 0);
    const SDL_Color colour = rectangle->colour;
    SDL_SetTextureColorMod(&texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(&texture, colour.a);
    SDL_RenderCopyExF(&renderer_, &texture, &part, &where, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(&texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(&texture, 255);
    return true;
}

void DrawListRenderer::addTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                                   SDL_Point textureSize, int cuts) {
    if (!software_) {
        vertices_.insert(vertices_.end(), {a, b, c});
        return;
    }
    if (cuts >= mostCuts || !tooLargeForSoftware(a, b, c, textureSize)) {
        SDL_Vertex corners[3] = {a, b, c};
        // Whole rectangles may be drawn by SDL as copies, which have no pull to undo.
        if (cuts > 0)
            undoTexelPull(corners, textureSize);
        vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
        return;
    }
    // Four halves-sized triangles, each with the winding of the whole.
    const SDL_Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    addTriangle(a, ab, ca, textureSize, cuts + 1);
    addTriangle(ab, b, bc, textureSize, cuts + 1);
    addTriangle(ca, bc, c, textureSize, cuts + 1);
    addTriangle(ab, bc, ca, textureSize, cuts + 1);
}

void DrawListRenderer::text(const platform::DrawList& list, const platform::DrawCommand& command) {
    const int pixels = static_cast<int>(std::lround(command.fontPixels));
    const TextTexture label = texts_.texture(command.text, pixels, command.color);
    if (!label.texture)
        return;
    const platform::ScreenRect& box = command.rect;
    float x = box.min.x;
    if (command.alignment == platform::TextAlignment::Center)
        x = 0.5f * (box.min.x + box.max.x - float(label.width));
    else if (command.alignment == platform::TextAlignment::Right)
        x = box.max.x - float(label.width);
    const float top = float(list.height) - box.max.y;
    const float y = top + 0.5f * (box.size().y - float(label.height));
    const SDL_FRect where{std::round(x), std::round(y), float(label.width), float(label.height)};
    SDL_RenderCopyF(&renderer_, label.texture, nullptr, &where);
}

} // namespace farmsdl

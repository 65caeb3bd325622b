#pragma once
// One frame's picture as a list of draw commands in the order they are drawn. Backends only draw
// the list.

#include "platform/base/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/TextAlignment.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Screen pixels from the bottom left; uv across the picture from its top left.
struct DrawVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

enum class DrawKind { Triangles, Text };

struct DrawCommand {
    DrawKind kind = DrawKind::Triangles;
    // Triangles: the picture, or none for a flat colour; vertices three per triangle.
    const Sprite* sprite = nullptr;
    // How many screen pixels one picture pixel covers, to pick the raster size of vector art.
    float pictureScale = 1.0f;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    // Text: the label, its pixel height, colour, box and alignment in the box.
    std::string text;
    float fontPixels = 0.0f;
    Color color;
    ScreenRect rect;
    TextAlignment alignment = TextAlignment::Center;
};

struct DrawList {
    int width = 0;
    int height = 0;
    Color background;
    std::vector<DrawVertex> vertices;
    std::vector<DrawCommand> commands;

    // Keeps the memory for the next frame.
    void clear() {
        vertices.clear();
        commands.clear();
    }
};

} // namespace platform

#pragma once
// SDL started offscreen for one test, a canvas of the test's size and a capturing log.

#include "DesktopSupport.h"
#include "OffscreenCanvas.h"
#include "VideoSystem.h"

#include "platform/base/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/Sprite.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace desktop_testing {

class Offscreen {
public:
    Offscreen(int width, int height) {
        std::string problem;
        video_ = farmsdl::VideoSystem::start(farmsdl::VideoSystem::Mode::Offscreen, problem);
        EXPECT_TRUE(video_) << problem;
        canvas_ = farmsdl::OffscreenCanvas::create(width, height, problem);
        EXPECT_TRUE(canvas_) << problem;
        log.addSink(lines);
    }

    SDL_Renderer& renderer() { return canvas_->renderer(); }
    SDL_Surface& surface() { return canvas_->surface(); }

    // A pixel of the canvas, from the bottom left.
    Rgba at(int x, int yFromBottom) {
        SDL_RenderFlush(&renderer());
        SDL_Surface& surface = canvas_->surface();
        const int row = surface.h - 1 - yFromBottom;
        const auto pixel = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                                            row * surface.pitch + x * 4);
        return {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF), int(pixel >> 24 & 0xFF)};
    }

    platform::Log log;
    platform::CapturingLogSink lines;

private:
    std::unique_ptr<farmsdl::VideoSystem> video_;
    std::unique_ptr<farmsdl::OffscreenCanvas> canvas_;
};

// The canvas's pixel at (x, y) from the bottom left is `hex`, within `tolerance` per channel.
inline void expectColour(Offscreen& screen, int x, int y, const std::string& hex, const std::string& what,
                         int tolerance = 24) {
    const Rgba pixel = screen.at(x, y);
    EXPECT_TRUE(near(pixel, hex, tolerance))
        << what << " at (" << x << ", " << y << ") is " << describe(pixel) << ", not " << hex;
}

// A rectangle of the picture as the engine's draw list gives it: corners from the bottom left,
// uv from the picture's top left, two triangles.
inline void addQuad(platform::DrawList& list, const platform::Sprite* sprite, platform::Vec2 min,
                    platform::Vec2 max, platform::Color color, float pictureScale = 1.0f) {
    platform::DrawCommand command;
    command.sprite = sprite;
    command.pictureScale = pictureScale;
    command.firstVertex = static_cast<std::uint32_t>(list.vertices.size());
    const platform::DrawVertex a{min, {0, 1}, color}, b{{max.x, min.y}, {1, 1}, color}, c{max, {1, 0}, color},
        d{{min.x, max.y}, {0, 0}, color};
    list.vertices.insert(list.vertices.end(), {a, b, c, a, c, d});
    command.vertexCount = 6;
    list.commands.push_back(command);
}

// A sprite drawing the whole of a picture file that is `pixelSize` big.
inline platform::Sprite spriteOf(const std::filesystem::path& file, platform::Vec2 pixelSize) {
    platform::Sprite sprite;
    sprite.art = file.filename().string();
    sprite.file = file;
    sprite.pixelSize = pixelSize;
    return sprite;
}

} // namespace desktop_testing

// Decoding a downloaded PNG into a texture, the check of its compressed size included, and
// refusing one too big for the promotion popup, which is done on its header alone.

#include "platform/render/ImageDecode.h"

#include <stb/stb_image_write.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace platform;

// Soft gradients with a little grain, which compresses about as a drawn picture does.
std::vector<std::uint8_t> picturePng(int side) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t(side) * std::size_t(side) * 4);
    // A fixed seed gives the same pixels, and so the same PNG, on every run, which keeps timings
    // comparable.
    unsigned grain = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            grain = grain * 1103515245u + 12345u;
            // With a 32-bit unsigned, the shift keeps the top four bits, so the noise runs from 0
            // to 15. At side 512, x / 2 reaches 255, and noise added there wraps round in the
            // byte.
            const auto noise = static_cast<std::uint8_t>(grain >> 28);
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x / 2 + noise), static_cast<std::uint8_t>(y / 2),
                                         static_cast<std::uint8_t>((x + y) / 4 + noise), 255});
        }
    std::vector<std::uint8_t> png;
    // The encoder may hand over its output in pieces, so the callback appends each one to png,
    // which it gets as context. The last argument is the length of a row in bytes, four per pixel.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
            out.insert(out.end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &png, side, side, 4, pixels.data(), side * 4);
    return png;
}

void BM_ImageDecodePng(benchmark::State& state) {
    const auto png = picturePng(static_cast<int>(state.range(0)));
    auto texture = Texture::blank(4, 4);
    std::string error;
    for (auto _ : state)
        if (!loadImage(*texture, png, error))
            state.SkipWithError(error.c_str());
    state.counters["bytes"] = static_cast<double>(png.size());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(png.size()));
}
BENCHMARK(BM_ImageDecodePng)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_ImageRefusedForThePopup(benchmark::State& state) {
    const auto png = picturePng(static_cast<int>(state.range(0)));
    auto texture = Texture::blank(4, 4);
    std::string error;
    const ImageLimits popup{2048, 2048ull * 1536ull};
    for (auto _ : state)
        if (loadImage(*texture, png, error, popup))
            state.SkipWithError("a picture too big for the popup was decoded");
    state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_ImageRefusedForThePopup)->Arg(4096)->Unit(benchmark::kMicrosecond);

} // namespace

#include "PictureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace farmsdl {

namespace {
// Half-octave steps from 1/64 to 8 times the picture's own size.
constexpr int smallestStep = -12;
constexpr int largestStep = 6;

int stepOf(float pictureScale) {
    if (!(pictureScale > 0.0f))
        return smallestStep;
    // A hair of tolerance keeps an exact step (1, 0.5, ...) from rounding up to the next.
    const int step = static_cast<int>(std::ceil(2.0 * std::log2(double(pictureScale)) - 1e-3));
    return std::clamp(step, smallestStep, largestStep);
}

float scaleOf(int step) {
    return static_cast<float>(std::exp2(step / 2.0));
}

bool isSvg(const std::string& file) {
    const auto dot = file.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = file.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "svg";
}

// Opaque art comes out of the rasteriser with its last row and column partly covered (the
// picture's size times the scale is rarely whole); those edge pixels are made solid, so that
// such a picture is opaque and is not blended with what lies under its rim.
bool makeOpaque(SDL_Surface& surface) {
    const Uint32 alpha = surface.format->Amask;
    auto row = [&](int y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) + y * surface.pitch);
    };
    for (int y = 0; y + 1 < surface.h; ++y)
        for (int x = 0; x + 1 < surface.w; ++x)
            if ((row(y)[x] & alpha) != alpha)
                return false;
    for (int y = 0; y < surface.h; ++y)
        row(y)[surface.w - 1] |= alpha;
    for (int x = 0; x < surface.w; ++x)
        row(surface.h - 1)[x] |= alpha;
    return true;
}
} // namespace

PictureCache::PictureCache(SDL_Renderer& renderer, platform::Log& log) : renderer_(renderer), log_(log) {}

PictureCache::~PictureCache() {
    for (auto& [key, picture] : pictures_)
        if (picture.texture)
            SDL_DestroyTexture(picture.texture);
    for (auto& [id, upload] : uploads_)
        if (upload.picture.texture)
            SDL_DestroyTexture(upload.picture.texture);
}

void PictureCache::endFrame() {
    std::erase_if(uploads_, [](const auto& entry) {
        const Upload& upload = entry.second;
        if (!upload.texture.expired())
            return false;
        if (upload.picture.texture)
            SDL_DestroyTexture(upload.picture.texture);
        return true;
    });
}

Picture PictureCache::uploaded(const std::shared_ptr<const platform::Texture>& texture) {
    auto found = uploads_.find(texture->id);
    // Another texture under the same id (one made without an id) is not this one's upload.
    const auto sameTexture = [&](const Upload& upload) {
        return !upload.texture.owner_before(texture) && !texture.owner_before(upload.texture);
    };
    if (found != uploads_.end() && found->second.revision == texture->revision && sameTexture(found->second))
        return found->second.picture;
    if (found != uploads_.end()) {
        if (found->second.picture.texture)
            SDL_DestroyTexture(found->second.picture.texture);
        uploads_.erase(found);
    }
    const Picture picture = upload(*texture);
    uploads_.emplace(texture->id, Upload{texture, texture->revision, picture});
    return picture;
}

Picture PictureCache::upload(const platform::Texture& texture) {
    const std::size_t pixels =
        std::size_t(std::max(texture.width, 0)) * std::size_t(std::max(texture.height, 0));
    // A texture not yet decoded (or decoded from nothing) draws as nothing.
    if (pixels == 0 || texture.rgba.size() != pixels * 4)
        return {};
    std::vector<Uint32> argb(pixels);
    bool opaque = true;
    for (std::size_t i = 0; i < pixels; ++i) {
        const Uint8* p = &texture.rgba[i * 4];
        argb[i] = Uint32(p[3]) << 24 | Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | Uint32(p[2]);
        opaque = opaque && p[3] == 0xFF;
    }
    Picture picture;
    picture.opaque = opaque;
    picture.texture = SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                        texture.width, texture.height);
    if (!picture.texture) {
        log_.error("A downloaded picture of " + std::to_string(texture.width) + " x " +
                   std::to_string(texture.height) + " pixels cannot be drawn: " + SDL_GetError());
        return {};
    }
    SDL_UpdateTexture(picture.texture, nullptr, argb.data(), texture.width * int(sizeof(Uint32)));
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
    return picture;
}

float PictureCache::rasterScale(float pictureScale) {
    return scaleOf(stepOf(pictureScale));
}

Picture PictureCache::picture(const platform::Sprite& sprite, float pictureScale) {
    if (sprite.texture)
        return uploaded(sprite.texture);
    const std::string file = sprite.file.string();
    const bool svg = isSvg(file);
    // A PNG has one size; every scale shares it.
    const int step = svg ? stepOf(pictureScale) : 0;
    const auto key = std::make_pair(file, step);
    if (auto found = pictures_.find(key); found != pictures_.end())
        return found->second;
    const Picture loaded = load(sprite, svg ? scaleOf(step) : 0.0f);
    pictures_.emplace(key, loaded);
    return loaded;
}

Picture PictureCache::load(const platform::Sprite& sprite, float scale) {
    const std::string file = sprite.file.string();
    // Once per file: a picture that failed at one size fails at every size.
    const bool failedBefore = std::any_of(pictures_.begin(), pictures_.end(), [&](const auto& entry) {
        return entry.first.first == file && entry.second.texture == nullptr;
    });
    auto fail = [&](const std::string& why) {
        if (!failedBefore)
            log_.error("The picture " + sprite.art + " cannot be drawn: " + why);
        return Picture{};
    };

    SDL_Surface* surface = nullptr;
    if (scale > 0.0f) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(&renderer_, &info);
        // A picture larger than the renderer's textures are allowed to be is made as large as they may be.
        const float widest = info.max_texture_width > 0 ? float(info.max_texture_width) : 16384.0f;
        const float tallest = info.max_texture_height > 0 ? float(info.max_texture_height) : 16384.0f;
        const platform::Vec2 wanted{sprite.pixelSize.x * scale, sprite.pixelSize.y * scale};
        const float fit =
            std::min({1.0f, widest / std::max(wanted.x, 1.0f), tallest / std::max(wanted.y, 1.0f)});
        const int width = std::max(1, static_cast<int>(std::ceil(wanted.x * fit)));
        const int height = std::max(1, static_cast<int>(std::ceil(wanted.y * fit)));
        SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
        if (!stream)
            return fail(SDL_GetError());
        surface = IMG_LoadSizedSVG_RW(stream, width, height);
        SDL_RWclose(stream);
    } else {
        surface = IMG_Load(file.c_str());
    }
    if (!surface)
        return fail(IMG_GetError());
    // The software renderer copies without converting only between pictures of its own format.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb)
        return fail(SDL_GetError());
    Picture picture;
    picture.opaque = makeOpaque(*argb);
    picture.texture = SDL_CreateTextureFromSurface(&renderer_, argb);
    SDL_FreeSurface(argb);
    if (!picture.texture)
        return fail(SDL_GetError());
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
    return picture;
}

} // namespace farmsdl

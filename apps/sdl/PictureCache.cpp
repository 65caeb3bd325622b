#include "PictureCache.h"

#include "platform/base/FileRead.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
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

std::optional<std::uint32_t> oneColourOf(const Uint32* pixels, int width, int height, int pitch) {
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const Uint32 first = pixels[0];
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(pixels) + y * pitch);
        for (int x = 0; x < width; ++x)
            if (row[x] != first)
                return std::nullopt;
    }
    return first;
}

// The rasteriser's byte order (R, G, B, A) in the renderer's (B, G, R, A), as SDL's own converter
// would make it; done by hand, since the converter keeps blitters shared between threads.
SDL_Surface* argbOf(const SDL_Surface& abgr) {
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, abgr.w, abgr.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!argb)
        return nullptr;
    for (int y = 0; y < abgr.h; ++y) {
        const auto* from =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(abgr.pixels) + y * abgr.pitch);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < abgr.w; ++x)
            to[x] = (from[x] & 0xFF00FF00u) | (from[x] >> 16 & 0xFFu) | (from[x] & 0xFFu) << 16;
    }
    return argb;
}
} // namespace

PictureCache::PictureCache(SDL_Renderer& renderer, platform::Log& log) : renderer_(renderer), log_(log) {}

PictureCache::~PictureCache() {
    if (store_)
        store_->trim();
    for (auto& [key, picture] : pictures_)
        if (picture.texture)
            SDL_DestroyTexture(picture.texture);
    for (auto& [id, upload] : uploads_)
        if (upload.picture.texture)
            SDL_DestroyTexture(upload.picture.texture);
}

void PictureCache::keepRastersIn(const std::filesystem::path& folder) {
    store_.emplace(folder);
    store_->trim();
}

void PictureCache::endFrame() {
    // Art rasterised for a frame that did not draw it is not kept for one that might.
    rasters_.clear();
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
    picture.oneColour =
        oneColourOf(argb.data(), texture.width, texture.height, texture.width * int(sizeof(Uint32)));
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
    auto key = std::make_pair(file, step);
    if (auto found = pictures_.find(key); found != pictures_.end())
        return found->second;
    Raster raster;
    if (auto early = rasters_.find(key); early != rasters_.end()) {
        raster = std::move(early->second);
        rasters_.erase(early);
    } else {
        raster = loaded(file, sprite, svg, step);
    }
    const Picture picture = made(sprite, std::move(raster));
    pictures_.emplace(std::move(key), picture);
    return picture;
}

void PictureCache::prepare(const platform::DrawList& list) {
    struct Job {
        std::pair<std::string, int> key;
        std::pair<int, int> size;
        std::optional<Raster> raster; // none if the thread could not make it
    };
    std::vector<Job> jobs;
    for (const platform::DrawCommand& command : list.commands) {
        if (command.kind != platform::DrawKind::Triangles || !command.sprite || command.sprite->texture)
            continue;
        const platform::Sprite& sprite = *command.sprite;
        auto key = std::make_pair(sprite.file.string(), stepOf(command.pictureScale));
        const auto same = [&](const Job& job) { return job.key == key; };
        if (!isSvg(key.first) || pictures_.count(key) || rasters_.count(key) ||
            std::any_of(jobs.begin(), jobs.end(), same))
            continue;
        jobs.push_back({key, svgSize(sprite, scaleOf(key.second)), std::nullopt});
    }
    // One alone is rasterised when it is drawn, as any other.
    if (jobs.size() < 2)
        return;
    // The largest first, so that no thread is left with a large one at the end.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return double(a.size.first) * a.size.second > double(b.size.first) * b.size.second;
    });

    std::mutex mutex;
    std::condition_variable finished;
    std::size_t claimed = 0;
    std::vector<std::size_t> done;
    const auto rasterise = [&](std::size_t i) {
        try {
            jobs[i].raster = rasteriseSvg(jobs[i].key.first, jobs[i].size, store_ ? &*store_ : nullptr);
        } catch (...) {
            // Left to be made when it is drawn.
        }
    };
    const auto help = [&] {
        for (;;) {
            std::size_t i = 0;
            {
                const std::lock_guard lock(mutex);
                if (claimed == jobs.size())
                    break;
                i = claimed++;
            }
            rasterise(i);
            {
                const std::lock_guard lock(mutex);
                done.push_back(i);
            }
            finished.notify_one();
        }
        // SDL keeps this thread's error text until told the thread is done.
        SDL_TLSCleanup();
    };
    // Textures are made on this thread, while the others rasterise what is left.
    const auto keep = [&](Job& job) {
        if (!job.raster)
            return;
        if (job.raster->surface && job.raster->ready)
            if (const Picture picture = textureOf(*job.raster); picture.texture) {
                pictures_.emplace(std::move(job.key), picture);
                // Its pixels are in the texture now; the others' may still be coming.
                job.raster.reset();
                return;
            }
        // What failed is reported when it is drawn, in the order it is drawn.
        rasters_.emplace(std::move(job.key), std::move(*job.raster));
    };

    const std::size_t threads =
        std::min<std::size_t>(jobs.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::jthread> helpers;
    try {
        while (helpers.size() + 1 < threads)
            helpers.emplace_back(help);
    } catch (const std::system_error&) {
        // Fewer threads: the ones there are share the work.
    }
    for (std::size_t kept = 0; kept < jobs.size(); ++kept) {
        std::optional<std::size_t> mine, theirs;
        {
            std::unique_lock lock(mutex);
            if (done.empty() && claimed < jobs.size()) {
                mine = claimed++;
            } else {
                finished.wait(lock, [&] { return !done.empty(); });
                theirs = done.back();
                done.pop_back();
            }
        }
        if (mine)
            rasterise(*mine);
        keep(jobs[mine ? *mine : *theirs]);
    }
}

std::pair<int, int> PictureCache::svgSize(const platform::Sprite& sprite, float scale) const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(&renderer_, &info);
    // A picture larger than the renderer's textures are allowed to be is made as large as they may be.
    const float widest = info.max_texture_width > 0 ? float(info.max_texture_width) : 16384.0f;
    const float tallest = info.max_texture_height > 0 ? float(info.max_texture_height) : 16384.0f;
    const platform::Vec2 wanted{sprite.pixelSize.x * scale, sprite.pixelSize.y * scale};
    const float fit = std::min({1.0f, widest / std::max(wanted.x, 1.0f), tallest / std::max(wanted.y, 1.0f)});
    return {std::max(1, static_cast<int>(std::ceil(wanted.x * fit))),
            std::max(1, static_cast<int>(std::ceil(wanted.y * fit)))};
}

PictureCache::Raster PictureCache::rasteriseSvg(const std::string& file, std::pair<int, int> size,
                                                const RasterStore* store) {
    Raster raster;
    // Art too large or not a plain file is read as it always was, and never kept.
    std::string unread;
    const std::optional<std::string> bytes =
        store ? platform::readRegularFile(file, platform::mebibytes(64), unread) : std::nullopt;
    std::optional<RasterStore::Key> key;
    if (bytes) {
        key = RasterStore::keyOf(*bytes, size);
        if (auto found = store->find(*key)) {
            raster.surface.reset(found->surface);
            raster.opaque = found->opaque;
            raster.ready = true;
            return raster;
        }
    }
    SDL_RWops* stream = bytes ? SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()))
                              : SDL_RWFromFile(file.c_str(), "rb");
    if (!stream) {
        raster.error = SDL_GetError();
        return raster;
    }
    raster.surface.reset(IMG_LoadSizedSVG_RW(stream, size.first, size.second));
    SDL_RWclose(stream);
    if (!raster.surface) {
        raster.error = IMG_GetError();
        return raster;
    }
    if (raster.surface->format->format == SDL_PIXELFORMAT_ABGR8888)
        if (SDL_Surface* argb = argbOf(*raster.surface)) {
            raster.surface.reset(argb);
            raster.opaque = makeOpaque(*argb);
            raster.ready = true;
            // Kept at the size asked for only: a surface of another size is not what the key names.
            if (key && argb->w == size.first && argb->h == size.second)
                store->keep(*key, *argb, raster.opaque);
        }
    return raster;
}

PictureCache::Raster PictureCache::loaded(const std::string& file, const platform::Sprite& sprite, bool svg,
                                          int step) const {
    if (svg)
        return rasteriseSvg(file, svgSize(sprite, scaleOf(step)), store_ ? &*store_ : nullptr);
    Raster raster;
    raster.surface.reset(IMG_Load(file.c_str()));
    if (!raster.surface)
        raster.error = IMG_GetError();
    return raster;
}

Picture PictureCache::textureOf(const Raster& raster) {
    Picture picture;
    picture.opaque = raster.opaque;
    const SDL_Surface& surface = *raster.surface;
    if (surface.format->format == SDL_PIXELFORMAT_ARGB8888)
        picture.oneColour =
            oneColourOf(static_cast<const Uint32*>(surface.pixels), surface.w, surface.h, surface.pitch);
    picture.texture = SDL_CreateTextureFromSurface(&renderer_, raster.surface.get());
    if (picture.texture) {
        SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
    }
    return picture;
}

Picture PictureCache::made(const platform::Sprite& sprite, Raster raster) {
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
    if (!raster.surface)
        return fail(raster.error);
    if (!raster.ready) {
        // The software renderer copies without converting only between pictures of its own format.
        raster.surface.reset(SDL_ConvertSurfaceFormat(raster.surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!raster.surface)
            return fail(SDL_GetError());
        raster.opaque = makeOpaque(*raster.surface);
    }
    const Picture picture = textureOf(raster);
    if (!picture.texture)
        return fail(SDL_GetError());
    return picture;
}

void PictureCache::FreeSurface::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

} // namespace farmsdl

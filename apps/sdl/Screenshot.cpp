/*
 * Reads the renderer's output into a surface, encodes that as PNG into a string through a custom
 * SDL stream, and hands the finished bytes to writeFileAtomically. Each step runs only if the one
 * before it succeeded, so a failed read or encoding never reaches the file.
 */
#include "Screenshot.h"

#include "platform/storage/AtomicFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

namespace farmsdl {

namespace {
// An SDL stream that appends what is written to a string.
size_t appendTo(SDL_RWops* stream, const void* bytes, size_t size, size_t count) {
    static_cast<std::string*>(stream->hidden.unknown.data1)
        ->append(static_cast<const char*>(bytes), size * count);
    // SDL counts a write in objects of the given size, not in bytes; a result below count would
    // mean a failed write.
    return count;
}

Sint64 cannotSeek(SDL_RWops*) {
    return -1;
}
Sint64 cannotSeekTo(SDL_RWops*, Sint64, int) {
    return -1;
}
size_t cannotRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

int closeStream(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

bool encodePng(SDL_Surface& picture, std::string& png, std::string& problem) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        problem = SDL_GetError();
        return false;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = cannotSeek;
    stream->seek = cannotSeekTo;
    stream->read = cannotRead;
    stream->write = appendTo;
    stream->close = closeStream;
    stream->hidden.unknown.data1 = &png;
    // The 1 hands the stream over to SDL_image, which closes it through closeStream, so it is not
    // freed here on either path.
    if (IMG_SavePNG_RW(&picture, stream, 1) != 0) {
        problem = std::string("the picture cannot be encoded: ") + IMG_GetError();
        return false;
    }
    return true;
}
} // namespace

bool saveScreenshot(SDL_Renderer& renderer, const std::filesystem::path& file, std::string& problem) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(&renderer, &width, &height) != 0) {
        problem = SDL_GetError();
        return false;
    }
    const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> picture(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    if (!picture) {
        problem = SDL_GetError();
        return false;
    }
    // The format asked for has to match the surface's, and the pitch tells SDL how many bytes
    // apart its rows are.
    if (SDL_RenderReadPixels(&renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture->pixels, picture->pitch) !=
        0) {
        problem = std::string("the frame cannot be read back: ") + SDL_GetError();
        return false;
    }
    std::string png;
    // Written whole or not at all, like every file the game writes.
    return encodePng(*picture, png, problem) && platform::writeFileAtomically(file, png, problem);
}

} // namespace farmsdl

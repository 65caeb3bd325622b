/*
 * Turns content paths into loaded assets that callers share. Each loader asks its own map first;
 * on a miss it resolves the path through locate, reads the file, fills a new object and stores it
 * last, so a load that throws stores nothing under that key and the next request tries again.
 * Reading an animation clip comes back into this object for its sprites. The maps have no lock of
 * their own, so callers on several threads must take turns.
 */
#include "platform/content/Assets.h"

#include "platform/base/FileRead.h"
#include "platform/content/AnimationClipFile.h"
#include "platform/content/ContentError.h"
#include "platform/content/Json.h"
#include "platform/content/Template.h"
#include "platform/render/ImageInfo.h"

#include <cstring>

namespace platform {

namespace {
// Gives the tail of an error message, or an empty string for a well-formed path. It judges the
// text alone and leaves the disk to locate.
std::string describeProblem(std::string_view path) {
    if (path.empty())
        return "is empty";
    // Joining an absolute path to the root with operator/ would replace the root.
    if (path.front() == '/')
        return "must be relative to the content folder";
    if (path.find('\\') != std::string_view::npos)
        return "must use forward slashes";
    std::size_t start = 0;
    // The <= lets the loop see the empty part behind a trailing slash: for "a/" start becomes 2,
    // equal to the size, the part is empty and the path is refused.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        // A '..' could climb out of the root; '.' and empty parts would give one file several
        // spellings and so several map entries.
        if (part.empty() || part == "." || part == "..")
            return "may not contain empty, '.' or '..' parts";
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return {};
}

// Every sprite of a scene file asks for its key, so it is made without formatting: the exact
// bits of each number, which also keeps apart specs that differ only far behind the point.
std::string spriteKey(const SpriteSpec& spec) {
    std::string key = spec.art;
    // These seven floats take the same number of bytes in every key, so no separator is needed
    // between them and the art. Since bits count, 0.0f and -0.0f make different keys.
    for (float value : {spec.pivot.x, spec.pivot.y, spec.pixelsPerUnit, spec.border.x, spec.border.y,
                        spec.border.z, spec.border.w}) {
        char bits[sizeof value];
        std::memcpy(bits, &value, sizeof value);
        key.append(bits, sizeof bits);
    }
    return key;
}
} // namespace

Assets::Assets(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}

std::filesystem::path Assets::locate(std::string_view contentPath) const {
    const std::string quoted = quotedPiece(contentPath);
    if (std::string problem = describeProblem(contentPath); !problem.empty())
        throw ContentError("content path " + quoted + " " + problem);
    std::filesystem::path file = root_ / std::filesystem::path(std::string(contentPath));
    // With an error_code the test does not throw: a failed query returns false and ends in the
    // same ContentError as a missing file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw ContentError("content path " + quoted + " names no file in " + root_.string());
    return file;
}

// One picture asked for with two pivots, scales or borders becomes two sprites, each with its own
// entry.
std::shared_ptr<const Sprite> Assets::sprite(const SpriteSpec& spec) {
    const std::string key = spriteKey(spec);
    if (auto found = sprites_.find(key); found != sprites_.end())
        return found->second;
    // Written as a negated > so that NaN, which fails every such comparison, is refused too.
    if (!(spec.pixelsPerUnit > 0.0f))
        throw ContentError("sprite " + quotedPiece(spec.art) + ": pixelsPerUnit must be above 0");
    // Fewer would make a picture of a few pixels larger than any scene.
    if (spec.pixelsPerUnit < 0.01f)
        throw ContentError("sprite " + quotedPiece(spec.art) + ": pixelsPerUnit must be at least 0.01");
    auto sprite = std::make_shared<Sprite>();
    sprite->art = spec.art;
    sprite->file = locate(spec.art);
    std::string problem;
    auto size = readImageSize(sprite->file, problem);
    if (!size)
        throw ContentError("picture " + quotedPiece(spec.art) + " " + problem);
    sprite->pixelSize = *size;
    sprite->pivot = spec.pivot;
    sprite->pixelsPerUnit = spec.pixelsPerUnit;
    sprite->border = spec.border;
    sprites_.emplace(key, sprite);
    return sprite;
}

std::shared_ptr<const Template> Assets::templateAt(std::string_view contentPath) {
    const std::string path(contentPath);
    if (auto found = templates_.find(path); found != templates_.end())
        return found->second;
    const std::filesystem::path file = locate(contentPath);
    Json parsed = readJsonFile(file, file.string());
    // contains must come before the indexing, because operator[] on a non-const Json inserts a
    // missing key. The size test refuses a second entry beside "object" instead of dropping it
    // unnoticed.
    if (!parsed.is_object() || parsed.size() != 1 || !parsed.contains("object") ||
        !parsed["object"].is_object())
        throw ContentError(file.string() + ": a template holds exactly {\"object\": {...}}, one root object");
    auto loaded = std::make_shared<Template>(Template{path, std::move(parsed["object"])});
    templates_.emplace(path, loaded);
    return loaded;
}

std::shared_ptr<const AudioClip> Assets::audioClip(std::string_view contentPath) {
    const std::string path(contentPath);
    if (auto found = audioClips_.find(path); found != audioClips_.end())
        return found->second;
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    clip->file = locate(contentPath);
    // The stem drops only the last extension: "door.open.wav" gives "door.open".
    clip->name = clip->file.stem().string();
    std::string problem;
    auto length = readAudioLength(clip->file, problem);
    if (!length)
        throw ContentError("sound " + quotedPiece(path) + " " + problem);
    clip->length = *length;
    audioClips_.emplace(path, clip);
    return clip;
}

std::shared_ptr<const AnimationClip> Assets::animationClip(std::string_view contentPath) {
    const std::string path(contentPath);
    if (auto found = animationClips_.find(path); found != animationClips_.end())
        return found->second;
    const std::filesystem::path file = locate(contentPath);
    // Sprites loaded through *this stay in their map even when the clip itself is then refused.
    auto clip = std::make_shared<AnimationClip>(
        readAnimationClip(readJsonFile(file, file.string()), file.string(), file.stem().string(), *this));
    // The reader is given only the file's label, so the content path is filled in here.
    clip->path = path;
    animationClips_.emplace(path, clip);
    return clip;
}

} // namespace platform

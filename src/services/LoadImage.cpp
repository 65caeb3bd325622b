#include "services/LoadImage.h"

#include "platform/base/Log.h"
#include "platform/base/Printable.h"
#include "platform/render/ImageDecode.h"
#include "platform/services/LinkRules.h"
#include "platform/services/Services.h"
#include "services/Analytics.h"
#include "services/GameManager.h"

#include <any>
#include <cstdint>
#include <new>
#include <span>

namespace farm {

using namespace platform;

namespace {
constexpr std::string_view statusPath = "/kesto-ads/api/getAdStatus";
constexpr std::string_view linkPath = "/kesto-ads/api/getAdPs";
constexpr std::string_view imagePath = "/kesto-ads/api/getAdImg";

// A reply the service meant: it came, with a success status.
bool answered(const HttpResponse& reply) {
    return reply.succeeded() && reply.status >= 200 && reply.status < 300;
}

std::string errorOf(const HttpResponse& reply) {
    return reply.error.empty() ? "HTTP status " + std::to_string(reply.status) : printable(reply.error);
}

// Room for a full-screen picture on a 2048 x 1536 tablet, and no more: a popup never shows more,
// and a bigger one would only cost memory (a 4096 x 4096 picture is 64 MB of pixels).
constexpr ImageLimits popupPictureLimits{2048, 2048ull * 1536ull};

// Run on the fetch thread: a reply that came is decoded there into a new texture, or into the
// reason it is no picture; the bytes are not needed after that.
std::any decodePicture(HttpResponse& reply) {
    if (!answered(reply))
        return {};
    std::any product;
    try {
        auto picture = Texture::blank(4, 4);
        std::string error;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(reply.body.data());
        if (loadImage(*picture, std::span(bytes, reply.body.size()), error, popupPictureLimits))
            product = std::move(picture);
        else
            product = std::move(error);
    } catch (const std::bad_alloc&) {
        product = std::string("not enough memory to decode the picture");
    }
    std::string().swap(reply.body);
    return product;
}
} // namespace

void LoadImage::start() {
    startRoutine(FetchImage());
    startRoutine(FetchLink());
    startRoutine(FetchStatus());
    Analytics::init();
}

bool LoadImage::reachable() const {
    return services().reachability->internetReachable();
}

std::string LoadImage::requestUrl(std::string_view path) const {
    return services().settings.promoUrl + std::string(path) + "?id=" + std::to_string(serverId);
}

Routine LoadImage::FetchStatus() {
    if (!reachable())
        co_return;
    // The reply lives in the request, so the routine holds it while it reads the reply.
    const auto request = services().http->get(requestUrl(statusPath));
    const HttpResponse& reply = co_await completion(request);
    if (!answered(reply)) {
        log().info(errorOf(reply));
        co_return;
    }
    log().info(printable(reply.body, shownBytes));
    GameManager::Instance().boolyesno = reply.body;
}

Routine LoadImage::FetchLink() {
    if (!reachable())
        co_return;
    const auto request = services().http->get(requestUrl(linkPath));
    const HttpResponse& reply = co_await completion(request);
    if (!answered(reply)) {
        log().info(errorOf(reply));
        co_return;
    }
    // No link that long would be opened (checkLink): such a reply is not kept, logged or counted.
    if (reply.body.size() > longestLink) {
        log().info("The Game Link is refused: it is longer than " + std::to_string(longestLink) +
                   " characters");
        co_return;
    }
    const std::string& link = GameManager::Instance().link.emplace(reply.body);
    log().info(printable(link, shownBytes));
    Analytics::LogEvent("The Game Link is ", link, 1);
    log().info("The Game Link is" + printable(link, shownBytes));
}

// Only a picture that came whole and decodes replaces the one held; a failed download or bytes
// that are no image leave the old picture (or none) and say why in the log. The picture is
// decoded on the fetch thread, so the frame that takes it only stores it.
Routine LoadImage::FetchImage() {
    if (!reachable())
        co_return;
    WebUrl = requestUrl(imagePath);
    Link = services().http->get(WebUrl, decodePicture);
    const HttpResponse& reply = co_await completion(Link);
    if (!answered(reply)) {
        log().info(errorOf(reply));
        co_return;
    }
    if (const auto* error = std::any_cast<std::string>(&Link->product())) {
        log().info(*error);
        co_return;
    }
    const auto* picture = std::any_cast<std::shared_ptr<Texture>>(&Link->product());
    if (!picture)
        co_return;
    tex = *picture;
    GameManager::Instance().texture = tex;
    Analytics::LogEvent("Image is Loaded", "Image is Loaded", 1);
}

} // namespace farm

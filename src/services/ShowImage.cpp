/*
 * Chooses between the promotion popup and a video ad, and carries the popup from its slide-in to
 * its dismissal. showimage() reads the answers that LoadImage leaves in GameManager, so a fetch
 * that has not finished by then counts as no answer. The end of the slide-in sets the time scale
 * to 0, and both buttons go through Dismiss(), which sets it back to 1.
 */
#include "services/ShowImage.h"

#include "platform/Engine.h"
#include "platform/animation/Tweens.h"
#include "platform/base/Log.h"
#include "platform/content/ProjectSettings.h"
#include "platform/services/Services.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "services/GameManager.h"

#include <memory>

namespace farm {

using namespace platform;

namespace {
constexpr float fadeSeconds = 1.0f;
constexpr float slideSeconds = 0.7f;
constexpr float slideDelay = 0.2f;
// Where the popup waits, far off the left of the screen (reference pixels).
constexpr Vec2 awayPosition{-11112.95f, -1.66f};
} // namespace

void ShowImage::showimage() {
    mygamelink = services().settings.storeUrl + "/store/apps/details?id=" + engine().project().appId();
    log().info("inside the function" + mygamelink);
    const GameManager& game = GameManager::Instance();
    // The popup needs a status of exactly "true", a fetched link, a picture, and a link that is
    // not this app's own page. A status of "True", or "true" with a line break after it, leads to
    // the video instead.
    if (game.boolyesno != "true" || !game.link || !game.texture || *game.link == mygamelink) {
        AdsManager::ShowVideoAd();
        Analytics::LogEvent("Ad is not come", "Ad is not come", 1);
        return;
    }
    GameObject* popup = imageToDisplay.get();
    if (!popup)
        return;
    // From here to close or install, only the popup takes touches.
    engine().uiSystem().showPopup(*popup);
    if (auto* picture = popup->getComponent<UiImage>()) {
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = game.texture;
        sprite->pixelSize = {float(game.texture->width), float(game.texture->height)};
        sprite->pivot = {0.0f, 0.0f};
        picture->sprite = std::move(sprite);
    }
    Tweens& tweens = engine().tweens();
    if (UiImage* backdrop = blackTexture.get())
        tweens.color(*backdrop, Color{0.0f, 0.0f, 0.0f, 0.5f}, fadeSeconds);
    if (auto* place = popup->getComponent<UiRect>())
        tweens.localMoveX(*place, 0.0f, slideSeconds)
            .setDelay(slideDelay)
            .setEase(Ease::OutBack)
            .onComplete(*this, [this] {
                Analytics::LogEvent("The People Who see Ad", "Dialog Appearance", 1);
                // Time stops at the end of the slide, 0.9 seconds after its start: 0.2 of delay
                // and 0.7 of movement.
                engine().time().setTimeScale(0.0f);
            });
}

void ShowImage::crossbutton() {
    Dismiss("The People Who Press Cross Button");
}

void ShowImage::adLinkbutton() {
    Dismiss("The People Who Press Install Button");
    // Dismiss() leaves the link in GameManager alone, so it can still be read here.
    services().links->open(GameManager::Instance().link.value_or(std::string()));
}

void ShowImage::Dismiss(const std::string& eventCategory) {
    engine().time().setTimeScale(1.0f);
    Analytics::LogEvent(eventCategory, "Cross Button Press", 1);
    Tweens& tweens = engine().tweens();
    if (UiImage* backdrop = blackTexture.get()) {
        // The one-second fade-in outlasts the 0.9 seconds of the slide, so it may still be running
        // and would work against the fade-out.
        tweens.kill(*backdrop);
        tweens.color(*backdrop, Color{0.0f, 0.0f, 0.0f, 0.0f}, fadeSeconds);
    }
    GameObject* popup = imageToDisplay.get();
    if (popup)
        engine().uiSystem().hidePopup(*popup);
    if (auto* place = popup ? popup->getComponent<UiRect>() : nullptr) {
        // A slide-in still under way would otherwise pause the game once the popup is away.
        tweens.kill(*place);
        tweens.localMove(*place, awayPosition, slideSeconds).setDelay(slideDelay).setEase(Ease::OutBack);
    }
}

} // namespace farm

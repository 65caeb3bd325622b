#pragma once
// The cross-promotion popup: with a complete answer that promotes another app it slides the
// picture in over a dimmed screen and pauses game time until the player closes it or presses
// install; otherwise a video interstitial is shown instead.

#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

#include <string>

namespace farm {

class ShowImage final : public platform::Component {
public:
    // The popup, a widget placed by its UiRect, with the UiImage that shows the picture.
    platform::Ref<platform::GameObject> imageToDisplay;
    // Full-screen, transparent black while the popup is away.
    platform::Ref<platform::UiImage> blackTexture;
    // This app's own store page, made again at every show.
    std::string mygamelink;

    void showimage();
    void crossbutton();
    void adLinkbutton();

private:
    // What closing and installing share: play again, report, clear the screen, slide away.
    void Dismiss(const std::string& eventCategory);
};

} // namespace farm

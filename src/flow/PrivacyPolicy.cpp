/*
 * Opening hides the listed buttons, switches the page's object on and then shows it as a popup;
 * closing starts with the popup.
 */
#include "flow/PrivacyPolicy.h"

#include "flow/SceneObjects.h"
#include "platform/Engine.h"
#include "platform/ui/Ui.h"

namespace farm {

void PrivacyPolicy::OnEnablePolicy() {
    setAllActive(arrayOfButtonsToHide, false);
    gameObject().setActive(true);
    engine().uiSystem().showPopup(gameObject());
}

void PrivacyPolicy::OnDisablePolicy() {
    engine().uiSystem().hidePopup(gameObject());
    setAllActive(arrayOfButtonsToHide, true);
    gameObject().setActive(false);
}

} // namespace farm

/*
 * Feeds SDL events to the engine one at a time: feed sorts each by type, notes requests to quit,
 * and passes mouse and finger events to helpers that convert positions using the last sizes given
 * to setSizes. Sizes therefore have to be set before positions mean anything. What is held (back
 * key, left button, fingers) is remembered between events, so a release is passed on only for
 * something recorded as held, and losing the window's focus can let go of all of it.
 */
#include "InputFeeder.h"

#include <algorithm>

namespace farmsdl {

// Sizes below 1 become 1, which keeps the divisions in fromWindowPoint from dividing by zero.
void InputFeeder::setSizes(int windowWidth, int windowHeight, int outputWidth, int outputHeight) {
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    outputWidth_ = std::max(outputWidth, 1);
    outputHeight_ = std::max(outputHeight, 1);
}

// With a 400 x 300 window and 800 x 600 output, point (0, 0) gives 0.5 x 2 = 1 across and 1 down,
// so (1, 599) from the bottom left.
platform::Vec2 InputFeeder::fromWindowPoint(int x, int y) const {
    // The centre of the pixel the point lies on.
    const float across = (float(x) + 0.5f) * float(outputWidth_) / float(windowWidth_);
    const float down = (float(y) + 0.5f) * float(outputHeight_) / float(windowHeight_);
    return {across, float(outputHeight_) - down};
}

// SDL gives touches as fractions of the window from its top left, so only the output size matters:
// y 0.25 on 600 pixels becomes 450.
platform::Vec2 InputFeeder::fromTouch(float x, float y) const {
    return {x * float(outputWidth_), (1.0f - y) * float(outputHeight_)};
}

namespace {
// Android's back key by its scancode too, should a keymap leave it no key code.
bool isBackKey(const SDL_Keysym& key) {
    return key.sym == SDLK_ESCAPE || key.sym == SDLK_AC_BACK || key.scancode == SDL_SCANCODE_AC_BACK;
}
} // namespace

void InputFeeder::feed(const SDL_Event& event, platform::Input& input) {
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            quit_ = true;
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            releaseAll(input);
        break;
    case SDL_KEYDOWN:
        // A held key's automatic repeats are not new presses.
        if (!event.key.repeat && isBackKey(event.key.keysym)) {
            backHeld_ = true;
            input.backKeyPress();
        }
        break;
    case SDL_KEYUP:
        // A release that arrives after releaseAll has already reported it is dropped here.
        if (backHeld_ && isBackKey(event.key.keysym)) {
            backHeld_ = false;
            input.backKeyRelease();
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        mouse(event, input);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        finger(event, input);
        break;
    default:
        break;
    }
}

void InputFeeder::mouse(const SDL_Event& event, platform::Input& input) {
    if (event.type == SDL_MOUSEMOTION) {
        // Copies of touches are already fed as fingers.
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return;
        mousePosition_ = fromWindowPoint(event.motion.x, event.motion.y);
        // Touch 0 moves only while the button is down; the mouse position is passed on either way.
        if (mouseHeld_)
            input.touchMove(0, mousePosition_);
        input.mouseMove(mousePosition_);
        return;
    }
    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        return;
    mousePosition_ = fromWindowPoint(event.button.x, event.button.y);
    if (event.type == SDL_MOUSEBUTTONDOWN && !mouseHeld_) {
        mouseHeld_ = true;
        input.touchDown(0, mousePosition_);
        input.mouseDown(mousePosition_);
    } else if (event.type == SDL_MOUSEBUTTONUP && mouseHeld_) {
        mouseHeld_ = false;
        input.touchUp(0, mousePosition_);
        input.mouseUp(mousePosition_);
    }
}

void InputFeeder::finger(const SDL_Event& event, platform::Input& input) {
    const SDL_TouchFingerEvent& touch = event.tfinger;
    // Touches made up from the mouse: the mouse is fed as touch 0 already.
    if (touch.touchId == SDL_MOUSE_TOUCHID)
        return;
    const platform::Vec2 position = fromTouch(touch.x, touch.y);
    const auto key = std::make_pair(touch.touchId, touch.fingerId);
    auto known = fingers_.find(key);
    if (event.type == SDL_FINGERDOWN) {
        if (known != fingers_.end())
            return;
        // The lowest id no finger holds; 0 is the mouse's.
        int id = 1;
        // With 1, 2 and 3 held, lifting 2 makes the next finger 2 again.
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [&](const auto& entry) { return entry.second == id; }))
            ++id;
        fingers_.emplace(key, id);
        input.touchDown(id, position);
        return;
    }
    // Fingers forgotten by releaseAll stay ignored until they touch down anew.
    if (known == fingers_.end())
        return;
    if (event.type == SDL_FINGERMOTION) {
        input.touchMove(known->second, position);
    } else {
        input.touchUp(known->second, position);
        fingers_.erase(known);
    }
}

void InputFeeder::releaseAll(platform::Input& input) {
    if (backHeld_) {
        backHeld_ = false;
        input.backKeyRelease();
    }
    if (mouseHeld_) {
        mouseHeld_ = false;
        input.touchUp(0, mousePosition_);
        input.mouseUp(mousePosition_);
    }
    // Only ids are kept for fingers, not positions, so they are cancelled, whereas the mouse is
    // released at its last known position.
    for (const auto& [sdlFinger, id] : fingers_)
        input.touchCancel(id);
    fingers_.clear();
}

} // namespace farmsdl

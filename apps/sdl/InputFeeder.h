#pragma once
// Turns SDL's events into the engine's raw input. The mouse's left button is touch 0 and the
// mouse; real fingers are touches 1, 2, ...; Escape and Android's back key are the back key.
// Positions become output pixels from the bottom left (window points scaled on high-DPI
// screens).

#include "platform/input/Input.h"

#include <SDL.h>

#include <map>
#include <utility>

namespace farmsdl {

class InputFeeder {
public:
    // The window's size in points and its renderer's in pixels; set whenever either changes.
    void setSizes(int windowWidth, int windowHeight, int outputWidth, int outputHeight);
    void feed(const SDL_Event& event, platform::Input& input);
    // The window was closed or the process asked to end.
    bool quitRequested() const { return quit_; }

private:
    platform::Vec2 fromWindowPoint(int x, int y) const;
    platform::Vec2 fromTouch(float x, float y) const;
    void mouse(const SDL_Event& event, platform::Input& input);
    void finger(const SDL_Event& event, platform::Input& input);
    // Everything held is let go, as when the window loses focus mid-drag.
    void releaseAll(platform::Input& input);

    int windowWidth_ = 1, windowHeight_ = 1, outputWidth_ = 1, outputHeight_ = 1;
    bool mouseHeld_ = false;
    bool backHeld_ = false; // reported held from its press to its release
    platform::Vec2 mousePosition_{0.0f};
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_; // SDL's finger to the engine's id
    bool quit_ = false;
};

} // namespace farmsdl

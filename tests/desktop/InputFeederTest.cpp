// SDL's events as the engine's input: the mouse as touch 0 and the mouse, fingers as touches
// 1, 2, ..., positions in output pixels from the bottom left, the back key, quitting.

#include "InputFeeder.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using farmsdl::InputFeeder;

// `which` names the mouse the event comes from; SDL_TOUCH_MOUSEID there marks an event SDL made
// from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// SDL gives finger positions as fractions of the window from its top left, 0 to 1, not in points.
// The touch device is the same for every finger here, so only `id` tells them apart.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 7;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Keycode and scancode are set apart so that a case can give one without the other. A `repeat`
// above 0 is what SDL sends while a key stays down.
SDL_Event key(SDL_Keycode code, Uint8 repeat = 0, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat;
    return event;
}

SDL_Event keyUp(SDL_Keycode code) {
    SDL_Event event = key(code);
    event.type = SDL_KEYUP;
    return event;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// One engine fed by one feeder on a 960 x 540 window; each event gets a frame of its own.
struct Fed {
    // The sizes are set before any event is fed, since both mouse points and finger fractions are
    // turned into output pixels with them.
    Fed(int windowWidth = 960, int windowHeight = 540, int outputWidth = 960, int outputHeight = 540) {
        feeder.setSizes(windowWidth, windowHeight, outputWidth, outputHeight);
    }
    // The event goes in before the step, so the returned input is that of the frame which took it.
    // The reference is to the world's own input: the next feed changes what an earlier reference
    // shows.
    Input& feed(const SDL_Event& event) {
        feeder.feed(event, world.input());
        world.step();
        return world.input();
    }

    TestWorld world;
    InputFeeder feeder;
};

// `index` is the place in this frame's list and `finger` the touch's id; the two may differ. The
// count is asserted first so that touch() is not asked for an index beyond the list, but a failure
// there leaves only this helper, and the calling test goes on.
void expectTouch(const Input& input, int index, int finger, Vec2 position, TouchPhase phase) {
    ASSERT_GT(input.touchCount(), index);
    EXPECT_EQ(input.touch(index).fingerId, finger);
    EXPECT_FLOAT_EQ(input.touch(index).position.x, position.x);
    EXPECT_FLOAT_EQ(input.touch(index).position.y, position.y);
    EXPECT_EQ(input.touch(index).phase, phase);
}

TEST(InputFeederTest, TheLeftMouseButtonIsTouchZeroAndTheMouse) {
    // With a height of 540, the window row 20 has its centre at 20.5 from the top, so at 519.5
    // from the bottom.
    Fed fed;
    // Window points from the top left; pixels from the bottom left, at the pixel's centre.
    Input* input = &fed.feed(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    expectTouch(*input, 0, 0, {10.5f, 519.5f}, TouchPhase::Began);
    EXPECT_TRUE(input->mouseButtonDown());
    EXPECT_EQ(input->mousePosition(), Vec2(10.5f, 519.5f));

    input = &fed.feed(mouseMotion(110, 220));
    expectTouch(*input, 0, 0, {110.5f, 319.5f}, TouchPhase::Moved);
    EXPECT_TRUE(input->mouseButton());

    // The release carries its own position, 540 - 230.5 = 309.5, and the ended touch has it rather
    // than that of the last motion.
    input = &fed.feed(mouseButton(SDL_MOUSEBUTTONUP, 120, 230));
    expectTouch(*input, 0, 0, {120.5f, 309.5f}, TouchPhase::Ended);
    EXPECT_TRUE(input->mouseButtonUp());

    // The ended touch lasted one frame and is gone here, while the mouse position still follows
    // the motion.
    input = &fed.feed(mouseMotion(300, 40));
    EXPECT_EQ(input->touchCount(), 0) << "a mouse moved with no button down is no touch";
    EXPECT_EQ(input->mousePosition(), Vec2(300.5f, 499.5f));
}

TEST(InputFeederTest, WindowPointsAreScaledToOutputPixelsOnHighDpiScreens) {
    // Two output pixels to a window point: the half point for the centre is added before scaling,
    // so x is 100.5 * 2 = 201 and y is 1200 - 0.5 * 2 = 1199.
    Fed fed(800, 600, 1600, 1200);
    const Input& input = fed.feed(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 0));
    expectTouch(input, 0, 0, {201.0f, 1199.0f}, TouchPhase::Began);
}

TEST(InputFeederTest, OtherButtonsAndMouseCopiesOfTouchesAreIgnored) {
    struct Case {
        const char* what;
        SDL_Event event;
    };
    const Case cases[] = {
        {"the right button", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)},
        {"the middle button", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_MIDDLE)},
        {"a press SDL made up from a touch",
         mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world and feeder for each case, so that no press is left over from the one before.
        Fed fed;
        const Input& input = fed.feed(c.event);
        EXPECT_EQ(input.touchCount(), 0);
        EXPECT_FALSE(input.mouseButtonDown());
    }
    // A real press is held while a motion made from a touch arrives. The held touch must stay
    // where it was, or a finger would drag the mouse's touch along.
    Fed fed;
    fed.feed(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    const Input& input = fed.feed(mouseMotion(500, 500, SDL_TOUCH_MOUSEID));
    expectTouch(input, 0, 0, {10.5f, 529.5f}, TouchPhase::Stationary);
}

TEST(InputFeederTest, FingersAreTouchesFromOneUpTheirIdsReusedWhenLifted) {
    Fed fed;
    // Fractions are scaled without the mouse's half pixel: 0.25 * 960 = 240 across, and 540 - 0.25
    // * 540 = 405 up. The id is 1, as 0 belongs to the mouse.
    Input* input = &fed.feed(finger(SDL_FINGERDOWN, 501, 0.25f, 0.25f));
    expectTouch(*input, 0, 1, {240.0f, 405.0f}, TouchPhase::Began);
    input = &fed.feed(finger(SDL_FINGERDOWN, 502, 0.5f, 1.0f));
    expectTouch(*input, 1, 2, {480.0f, 0.0f}, TouchPhase::Began);
    input = &fed.feed(finger(SDL_FINGERMOTION, 501, 0.5f, 0.5f));
    expectTouch(*input, 0, 1, {480.0f, 270.0f}, TouchPhase::Moved);
    input = &fed.feed(finger(SDL_FINGERUP, 501, 0.5f, 0.5f));
    expectTouch(*input, 0, 1, {480.0f, 270.0f}, TouchPhase::Ended);
    // Finger 501 ended in the frame before and has left the list, so 502 moves up to index 0 with
    // its id 2. The new finger goes to the end, at index 1, but takes the lowest free id, 1: list
    // order is not id order.
    input = &fed.feed(finger(SDL_FINGERDOWN, 503, 0.0f, 0.0f));
    ASSERT_EQ(input->touchCount(), 2);
    expectTouch(*input, 1, 1, {0.0f, 540.0f}, TouchPhase::Began);
    EXPECT_EQ(input->touch(0).fingerId, 2);

    // A motion from a finger with no press behind it must neither start a touch nor move one that
    // is held.
    input = &fed.feed(finger(SDL_FINGERMOTION, 999, 0.1f, 0.1f));
    EXPECT_EQ(input->touchCount(), 2) << "a finger never put down";
    EXPECT_EQ(input->touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input->touch(1).phase, TouchPhase::Stationary);
}

TEST(InputFeederTest, EscapeAndAndroidsBackKeyAreTheBackKey) {
    struct Case {
        const char* what;
        SDL_Event event;
        // True only for a first press of one of the two keys; repeats and releases are false.
        bool back;
    };
    const Case cases[] = {
        {"Escape", key(SDLK_ESCAPE), true},
        {"the back key", key(SDLK_AC_BACK), true},
        {"the back key by its scancode alone", key(SDLK_UNKNOWN, 0, SDL_SCANCODE_AC_BACK), true},
        {"Escape held down, repeating", key(SDLK_ESCAPE, 1), false},
        {"the back key held down, repeating", key(SDLK_AC_BACK, 1, SDL_SCANCODE_AC_BACK), false},
        {"Escape let go", keyUp(SDLK_ESCAPE), false},
        {"Backspace", key(SDLK_BACKSPACE), false},
        {"a letter", key(SDLK_a), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fed fed;
        EXPECT_EQ(fed.feed(c.event).backKeyDown(), c.back);
        // Escape is handed on as the back key and does not by itself ask the player to quit.
        EXPECT_FALSE(fed.feeder.quitRequested());
    }
}

// Holding the key down is one press, however long the repeats go on; the next press is another.
TEST(InputFeederTest, TheBackKeyIsOncePerPressNotPerRepeat) {
    // One feeder is kept for the whole sequence, because what is tested is what it remembers from
    // event to event.
    Fed fed;
    EXPECT_TRUE(fed.feed(key(SDLK_ESCAPE)).backKeyDown());
    for (int repeat = 0; repeat < 3; ++repeat)
        EXPECT_FALSE(fed.feed(key(SDLK_ESCAPE, 1)).backKeyDown()) << "repeat " << repeat;
    EXPECT_FALSE(fed.feed(keyUp(SDLK_ESCAPE)).backKeyDown());
    EXPECT_TRUE(fed.feed(key(SDLK_ESCAPE)).backKeyDown());
    EXPECT_FALSE(fed.feed(windowEvent(SDL_WINDOWEVENT_RESIZED)).backKeyDown()) << "for one frame only";
}

// The quit popup opens while the key is held, so a press holds it until its release or until the
// window loses focus, whose release would never come.
TEST(InputFeederTest, TheBackKeyIsHeldFromItsPressToItsReleaseOrALostFocus) {
    // Both endings go through the same steps, each with a new feeder, so that the lost focus has
    // to let go without any key release.
    for (const SDL_Event& letGo : {keyUp(SDLK_ESCAPE), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}) {
        Fed fed;
        EXPECT_TRUE(fed.feed(key(SDLK_ESCAPE)).backKeyHeld());
        EXPECT_TRUE(fed.feed(key(SDLK_ESCAPE, 1)).backKeyHeld()) << "while it repeats";
        EXPECT_TRUE(fed.feed(windowEvent(SDL_WINDOWEVENT_RESIZED)).backKeyHeld())
            << "a frame with no key events";
        EXPECT_FALSE(fed.feed(letGo).backKeyHeld());
    }
    // With nothing held, a release must leave the key up rather than flip it to held.
    Fed fed;
    EXPECT_FALSE(fed.feed(keyUp(SDLK_ESCAPE)).backKeyHeld()) << "a release with no press";
}

TEST(InputFeederTest, ClosingTheWindowOrQuittingEndsThePlayer) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    for (const SDL_Event& event : {quit, windowEvent(SDL_WINDOWEVENT_CLOSE)}) {
        Fed fed;
        // A resize is a window event too, so the feeder has to look at which window event it got
        // and not only at the type.
        fed.feed(windowEvent(SDL_WINDOWEVENT_RESIZED));
        EXPECT_FALSE(fed.feeder.quitRequested());
        fed.feed(event);
        EXPECT_TRUE(fed.feeder.quitRequested());
    }
}

// A child switching apps mid-drag must not leave a finger down for good.
TEST(InputFeederTest, LosingFocusLetsGoOfWhatIsHeld) {
    // The mouse and a finger are both down when the focus goes, as they are let go in different
    // ways.
    Fed fed;
    fed.feed(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    fed.feed(finger(SDL_FINGERDOWN, 501, 0.5f, 0.5f));
    // The mouse's touch ends at its last position, like a normal release, and the finger's touch
    // is cancelled. Both stay in the list for this frame so that the game can see them go.
    const Input& input = fed.feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_EQ(input.touchCount(), 2);
    expectTouch(input, 0, 0, {10.5f, 519.5f}, TouchPhase::Ended);
    EXPECT_EQ(input.touch(1).phase, TouchPhase::Canceled);
    EXPECT_TRUE(input.mouseButtonUp());
    // Were the button still thought to be down, this motion would show up as a moved touch.
    fed.feed(mouseMotion(50, 50));
    EXPECT_EQ(fed.world.input().touchCount(), 0) << "the mouse is no longer held";
}

} // namespace

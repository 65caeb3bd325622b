#pragma once
// Touches, the primary mouse button and the back key. Front ends and scripted drivers feed raw
// events at any time; the engine samples them once per frame, so every press and release shows
// for exactly one frame. Physics steps see a latched view of their own: a press or release that
// comes in a frame without a physics step is still seen, once, by the next physics step.

#include "platform/base/Math.h"
#include "platform/input/PointerCapture.h"

#include <deque>
#include <vector>

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The primary pointer in a frame: the first touch, or the mouse when no finger is down.
struct PointerState {
    bool pressed = false;
    bool released = false;
    bool held = false;
    Vec2 position{0.0f};
};

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Raw positions are kept within this many pixels of the origin: far beyond any screen, yet
    // near enough that screen-to-world maths and differences of positions stay finite.
    static constexpr float farthestCoordinate = 1e6f;

    // Touches in the order they began; index 0 is the oldest finger still down.
    int touchCount() const { return static_cast<int>(view().touches.size()); }
    const Touch& touch(int index) const { return view().touches.at(static_cast<std::size_t>(index)); }
    // The touch of this finger, or null when it is not on the screen.
    const Touch* findTouch(int fingerId) const;

    bool mouseButtonDown() const { return view().mouseDown; }
    bool mouseButtonUp() const { return view().mouseUp; }
    bool mouseButton() const { return view().mouseHeld; }
    Vec2 mousePosition() const { return inPhysicsStep_ ? physicsMousePosition_ : mousePosition_; }
    bool backKeyDown() const { return backKeyDown_; }
    // Down this frame or still held from an earlier one. A front end that reports only presses
    // (backKey) has the key held for the frame of the press alone.
    bool backKeyHeld() const { return backKeyDown_ || backKeyHeld_; }
    // Where the primary pointer is: the first touch, or the mouse when no finger is down.
    Vec2 primaryPointerPosition() const { return touchCount() > 0 ? touch(0).position : mousePosition(); }
    PointerState primaryPointer() const;

    // Raw events, in screen pixels from the bottom left.
    void touchDown(int fingerId, Vec2 position);
    void touchMove(int fingerId, Vec2 position);
    void touchUp(int fingerId, Vec2 position);
    void touchCancel(int fingerId);
    void mouseDown(Vec2 position);
    void mouseMove(Vec2 position);
    void mouseUp(Vec2 position);
    // A press that is over at once; backKeyPress and backKeyRelease for a key reported both ways.
    void backKey();
    void backKeyPress();
    void backKeyRelease();

    // Presses go to `capture` instead of the game while it takes them; null: none.
    void setCapture(PointerCapture* capture) { capture_ = capture; }

private:
    friend class Engine;

    enum class EventKind {
        Down,
        Move,
        Up,
        Cancel,
        MouseDown,
        MouseMove,
        MouseUp,
        Back,
        BackPress,
        BackRelease
    };
    struct RawEvent {
        EventKind kind;
        int fingerId;
        Vec2 position;
    };
    struct View {
        std::vector<Touch> touches;
        bool mouseDown = false;
        bool mouseUp = false;
        bool mouseHeld = false;
    };
    // A touch as the physics steps see it, until they have seen its press and its release.
    struct Latch {
        int fingerId;
        Vec2 position;
        Vec2 positionAtLastStep;
        bool beganUnseen;
        bool endedUnseen;
        TouchPhase endPhase;
        bool shownThisStep;
    };

    void beginFrame();
    void beginPhysicsStep();
    void endPhysicsSteps();

    const View& view() const { return inPhysicsStep_ ? physicsView_ : frameView_; }
    // Applies one raw event to this frame; false when it must wait for the next frame.
    bool apply(const RawEvent& event, std::vector<int>& changedFingers, bool& mouseChanged);
    Touch* liveTouch(int fingerId);
    Latch* openLatch(int fingerId);
    void latchFrame();
    bool isCaptured(int fingerId) const;
    // Forgets a captured finger; false when the game has it.
    bool releaseCaptured(int fingerId);

    std::deque<RawEvent> pending_;
    View frameView_;
    View physicsView_;
    std::vector<Vec2> previousPositions_;
    std::vector<Latch> latches_;
    Vec2 mousePosition_{0.0f};
    bool mouseHeld_ = false;
    // Presses (true) and releases (false) of the mouse button the physics steps have yet to see.
    std::deque<bool> unseenMouseChanges_;
    // Where the mouse was at each of those presses.
    std::deque<Vec2> unseenMousePresses_;
    Vec2 physicsMousePosition_{0.0f};
    bool physicsMouseHeld_ = false;
    bool backKeyDown_ = false;
    bool backKeyHeld_ = false;
    // The back key went down or up this frame; a second change waits a frame.
    bool backKeyChanged_ = false;
    bool inPhysicsStep_ = false;
    PointerCapture* capture_ = nullptr;
    std::vector<int> capturedFingers_;
    bool mouseCaptured_ = false;
};

} // namespace platform

/*
 * Queues raw touch, mouse and back key events and turns them into two views, one for frames and
 * one for physics steps. A capture gets first refusal on presses, and a pointer it takes goes
 * straight to it until release instead of through the queue. beginFrame applies queued events to
 * the frame view, then records presses, releases and positions in latches. beginPhysicsStep shows
 * those latches one change at a time, so a tap that starts and ends between two steps still
 * appears as a press and then a release. Run beginFrame first, then the frame's steps, then
 * endPhysicsSteps.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Not-a-number counts as the origin.
float keptFinite(float coordinate) {
    // clamp would let not-a-number through, and as it is unequal even to itself, a resting touch
    // would count as moved in every frame. Infinities are clamped to the limit.
    if (std::isnan(coordinate))
        return 0.0f;
    return std::clamp(coordinate, -Input::farthestCoordinate, Input::farthestCoordinate);
}

Vec2 keptFinite(Vec2 position) { return {keptFinite(position.x), keptFinite(position.y)}; }
} // namespace

void Input::touchDown(int fingerId, Vec2 position) {
    // takesPresses is asked only at the press. Later moves and the release follow the recorded
    // finger, so a touch does not change hands halfway.
    if (capture_ && capture_->takesPresses()) {
        capturedFingers_.push_back(fingerId);
        capture_->pointerDown(fingerId, keptFinite(position));
        return;
    }
    pending_.push_back({EventKind::Down, fingerId, keptFinite(position)});
}
void Input::touchMove(int fingerId, Vec2 position) {
    if (isCaptured(fingerId))
        return capture_->pointerMove(fingerId, keptFinite(position));
    pending_.push_back({EventKind::Move, fingerId, keptFinite(position)});
}
void Input::touchUp(int fingerId, Vec2 position) {
    // The finger is forgotten before the capture hears of the release. With no capture set, the
    // event is queued instead, and apply ignores it if the finger has no live touch.
    if (releaseCaptured(fingerId))
        return capture_->pointerUp(fingerId, keptFinite(position), false);
    pending_.push_back({EventKind::Up, fingerId, keptFinite(position)});
}
void Input::touchCancel(int fingerId) {
    if (releaseCaptured(fingerId))
        return capture_->pointerUp(fingerId, {}, true);
    pending_.push_back({EventKind::Cancel, fingerId, {}});
}
void Input::mouseDown(Vec2 position) {
    if (capture_ && capture_->takesPresses()) {
        mouseCaptured_ = true;
        capture_->pointerDown(PointerCapture::mouse, keptFinite(position));
        return;
    }
    pending_.push_back({EventKind::MouseDown, 0, keptFinite(position)});
}
void Input::mouseMove(Vec2 position) {
    if (mouseCaptured_ && capture_)
        capture_->pointerMove(PointerCapture::mouse, keptFinite(position));
    // The game still follows where the mouse is, as it does while no button is held.
    pending_.push_back({EventKind::MouseMove, 0, keptFinite(position)});
}
void Input::mouseUp(Vec2 position) {
    // The flag is cleared even when the capture has gone. The press was not queued, so its release
    // is not queued either.
    if (mouseCaptured_) {
        mouseCaptured_ = false;
        if (capture_)
            capture_->pointerUp(PointerCapture::mouse, keptFinite(position), false);
        return;
    }
    pending_.push_back({EventKind::MouseUp, 0, keptFinite(position)});
}
// Marks the key as down for one frame without making it held, unlike the press and release pair
// below.
void Input::backKey() { pending_.push_back({EventKind::Back, 0, {}}); }
void Input::backKeyPress() {
    pending_.push_back({EventKind::BackPress, 0, {}});
}
void Input::backKeyRelease() {
    pending_.push_back({EventKind::BackRelease, 0, {}});
}

bool Input::isCaptured(int fingerId) const {
    return capture_ && std::find(capturedFingers_.begin(), capturedFingers_.end(), fingerId) != capturedFingers_.end();
}

bool Input::releaseCaptured(int fingerId) {
    if (!isCaptured(fingerId))
        return false;
    std::erase(capturedFingers_, fingerId);
    return true;
}

// Also finds touches that have just ended. The pointer leads into a list that is rebuilt for each
// frame or step, so look it up again rather than keep it.
const Touch* Input::findTouch(int fingerId) const {
    for (const Touch& touch : view().touches)
        if (touch.fingerId == fingerId)
            return &touch;
    return nullptr;
}

Touch* Input::liveTouch(int fingerId) {
    for (Touch& touch : frameView_.touches)
        if (touch.fingerId == fingerId && touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled)
            return &touch;
    return nullptr;
}

// Returns false to leave the event at the front of the queue and end the frame's reading. With
// Down and Up of finger 1 queued together, Down is applied and Up waits for the next frame. Later
// events wait behind it, even those of other fingers, which keeps the order of arrival. True means
// the event is used up, including when it had no effect.
bool Input::apply(const RawEvent& event, std::vector<int>& changedFingers, bool& mouseChanged) {
    auto changed = [&](int finger) {
        return std::find(changedFingers.begin(), changedFingers.end(), finger) != changedFingers.end();
    };
    switch (event.kind) {
    case EventKind::Down:
        if (changed(event.fingerId))
            return false;
        // A second press of a finger that is still down is dropped.
        if (!liveTouch(event.fingerId)) {
            frameView_.touches.push_back({event.fingerId, event.position, TouchPhase::Began});
            // Runs parallel to the touches by index; beginFrame compares the two, so add to both
            // together.
            previousPositions_.push_back(event.position);
            changedFingers.push_back(event.fingerId);
        }
        return true;
    case EventKind::Move:
        // A move in the frame of the press changes the position but leaves the phase at Began.
        if (Touch* touch = liveTouch(event.fingerId))
            touch->position = event.position;
        return true;
    case EventKind::Up:
    case EventKind::Cancel:
        if (changed(event.fingerId))
            return false;
        if (Touch* touch = liveTouch(event.fingerId)) {
            // A cancel carries no position, so the touch keeps its last one.
            if (event.kind == EventKind::Up)
                touch->position = event.position;
            touch->phase = event.kind == EventKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            changedFingers.push_back(event.fingerId);
        }
        return true;
    case EventKind::MouseDown:
        if (mouseChanged)
            return false;
        mousePosition_ = event.position;
        // A repeated press while the button is held updates the position but reports no new press.
        if (!mouseHeld_) {
            mouseHeld_ = true;
            frameView_.mouseDown = true;
            mouseChanged = true;
        }
        return true;
    case EventKind::MouseMove:
        mousePosition_ = event.position;
        return true;
    case EventKind::MouseUp:
        if (mouseChanged)
            return false;
        mousePosition_ = event.position;
        if (mouseHeld_) {
            mouseHeld_ = false;
            frameView_.mouseUp = true;
            mouseChanged = true;
        }
        return true;
    case EventKind::Back:
        backKeyDown_ = true;
        return true;
    case EventKind::BackPress:
        if (backKeyChanged_)
            return false;
        // Repeated presses of a held key are used up without effect, so backKeyDown_ is set once
        // per hold.
        if (!backKeyHeld_) {
            backKeyDown_ = true;
            backKeyHeld_ = true;
            backKeyChanged_ = true;
        }
        return true;
    case EventKind::BackRelease:
        if (backKeyChanged_)
            return false;
        if (backKeyHeld_) {
            backKeyHeld_ = false;
            backKeyChanged_ = true;
        }
        return true;
    }
    return true;
}

void Input::beginFrame() {
    // Touches that ended last frame are gone; the rest start the frame standing still.
    std::vector<Touch> kept;
    // Both lists are rebuilt together so that their indices still match after ended touches drop
    // out.
    std::vector<Vec2> keptPositions;
    for (const Touch& touch : frameView_.touches) {
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)
            continue;
        kept.push_back({touch.fingerId, touch.position, TouchPhase::Stationary});
        keptPositions.push_back(touch.position);
    }
    frameView_.touches = std::move(kept);
    previousPositions_ = std::move(keptPositions);
    // These flags last one frame, so they are reset before the queue is applied.
    frameView_.mouseDown = false;
    frameView_.mouseUp = false;
    backKeyDown_ = false;
    backKeyChanged_ = false;

    // One press or release per finger (and for the mouse) per frame; a second waits a frame.
    std::vector<int> changedFingers;
    bool mouseChanged = false;
    while (!pending_.empty() && apply(pending_.front(), changedFingers, mouseChanged))
        pending_.pop_front();

    for (std::size_t i = 0; i < frameView_.touches.size(); ++i) {
        Touch& touch = frameView_.touches[i];
        // Compares the position at the start of the frame with the one at its end, so a finger
        // that moves away and back within a frame stays Stationary. Began, Ended and Canceled are
        // left alone.
        if (touch.phase == TouchPhase::Stationary && touch.position != previousPositions_[i])
            touch.phase = TouchPhase::Moved;
    }
    frameView_.mouseHeld = mouseHeld_;
    // Comes last because it copies the final phases and positions of the frame.
    latchFrame();
}

Input::Latch* Input::openLatch(int fingerId) {
    // A finger can have several latches: finished touches still waiting to be shown, and at most
    // one that is open.
    for (Latch& latch : latches_)
        if (latch.fingerId == fingerId && !latch.endedUnseen)
            return &latch;
    return nullptr;
}

void Input::latchFrame() {
    for (const Touch& touch : frameView_.touches) {
        if (touch.phase == TouchPhase::Began) {
            // Starts with the press unseen and the press position as both the current and the last
            // shown one.
            latches_.push_back({touch.fingerId, touch.position, touch.position, true, false, TouchPhase::Ended, false});
            continue;
        }
        Latch* latch = openLatch(touch.fingerId);
        if (!latch)
            continue;
        latch->position = touch.position;
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            latch->endedUnseen = true;
            latch->endPhase = touch.phase;
        }
    }
    // A frame holds at most one button change, so these two blocks do not both run. Each true in
    // the changes has one entry in the presses, which keeps the two queues in step.
    if (frameView_.mouseDown) {
        unseenMouseChanges_.push_back(true);
        unseenMousePresses_.push_back(mousePosition_);
    }
    if (frameView_.mouseUp)
        unseenMouseChanges_.push_back(false);
}

void Input::beginPhysicsStep() {
    inPhysicsStep_ = true;
    physicsView_.touches.clear();
    // One entry per finger a step: a finger's next touch waits until its last one's release is shown.
    std::vector<int> shownFingers;
    // Latches are in order of arrival, so a finger's oldest one is shown first. If finger 1 taps
    // and then presses again before a step runs, three steps show Began, Ended and Began.
    for (Latch& latch : latches_) {
        latch.shownThisStep = std::find(shownFingers.begin(), shownFingers.end(), latch.fingerId) == shownFingers.end();
        if (!latch.shownThisStep)
            continue;
        shownFingers.push_back(latch.fingerId);
        TouchPhase phase;
        // A press shows where the finger went down, so a drag measured from it loses nothing; the
        // way the finger has come since shows as the next step's move.
        Vec2 shown = latch.position;
        // The press goes before the release when both are unseen.
        if (latch.beganUnseen) {
            phase = TouchPhase::Began;
            shown = latch.positionAtLastStep;
        } else if (latch.endedUnseen) {
            phase = latch.endPhase;
        } else {
            phase = latch.position != latch.positionAtLastStep ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        physicsView_.touches.push_back({latch.fingerId, shown, phase});
        // Storing the shown position, not the latest, is what makes the catch-up move appear: down
        // at x 10 and now at 14 gives Began at 10, then Moved at 14.
        latch.positionAtLastStep = shown;
    }
    // A release is shown once its press has been shown.
    std::erase_if(latches_,
                  [](const Latch& latch) { return latch.shownThisStep && !latch.beganUnseen && latch.endedUnseen; });
    // Must follow the removal above. Cleared earlier, a latch with both changes unseen would be
    // removed in the step that showed only its press.
    for (Latch& latch : latches_)
        if (latch.shownThisStep)
            latch.beganUnseen = false;

    // One press or release of the mouse button per step, in the order they came.
    physicsView_.mouseDown = false;
    physicsView_.mouseUp = false;
    physicsMousePosition_ = mousePosition_;
    if (!unseenMouseChanges_.empty()) {
        const bool pressed = unseenMouseChanges_.front();
        unseenMouseChanges_.pop_front();
        if (pressed) {
            // Like a touch, a press shows where the button went down.
            physicsMousePosition_ = unseenMousePresses_.front();
            unseenMousePresses_.pop_front();
        }
        physicsView_.mouseDown = pressed;
        physicsView_.mouseUp = !pressed;
        // Kept between steps, so a step without a change still reports the button as held or not.
        physicsMouseHeld_ = pressed;
    }
    physicsView_.mouseHeld = physicsMouseHeld_;
}

void Input::endPhysicsSteps() { inPhysicsStep_ = false; }

PointerState Input::primaryPointer() const {
    PointerState pointer;
    // Touches win over the mouse. The first touch in the list counts, so when it lifts while a
    // second finger stays down, the second takes over in the next frame as held, with no press.
    if (touchCount() > 0) {
        const Touch& first = touch(0);
        pointer.pressed = first.phase == TouchPhase::Began;
        pointer.released = first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled;
        pointer.held = !pointer.pressed && !pointer.released;
        pointer.position = first.position;
    } else {
        pointer.pressed = mouseButtonDown();
        pointer.released = mouseButtonUp();
        // The button already counts as held when it goes down; leaving that out makes pressed and
        // held exclude each other, as they do for a touch.
        pointer.held = mouseButton() && !pointer.pressed;
        pointer.position = mousePosition();
    }
    return pointer;
}

} // namespace platform

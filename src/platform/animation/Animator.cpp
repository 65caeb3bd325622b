/*
 * Drives one clip at a time from the frame update. Entering a state only records the clip and
 * resets the clock; the next update looks up the objects its curves name, and each update then
 * advances the clock, writes the pose and fires the events passed since the last one. Event
 * methods may call back into play(), so the firing code holds on to the clip it began with and
 * stops once the state has changed under it.
 */
#include "platform/animation/Animator.h"

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Frames of a fixed clock rarely add up to a key time exactly; a hair short still counts, so an
// event at 0.5 s on a 1/60 s clock fires in the 30th frame.
constexpr double tolerance = 1e-6;
// A frame far longer than its clip fires the events of this many of its last cycles only.
constexpr double maximumCyclesPerFrame = 100.0;
} // namespace

// Skips null clips by the same test enterState uses, so a true result here means the search there
// finds a clip.
bool Animator::hasState(std::string_view state) const {
    for (const auto& clip : clips)
        if (clip && clip->name == state)
            return true;
    return false;
}

void Animator::play(std::string_view state) {
    if (!hasState(state)) {
        log().warning("The animator of \"" + gameObject().name() + "\" has no state \"" + std::string(state) +
                      "\"");
        return;
    }
    // Playing the current state again restarts it. The count is what lets fire() notice such a
    // restart, since the clip pointer stays the same.
    enterState(state);
    ++playCount_;
}

// The caller must know that a clip of this name exists, because the search result is dereferenced
// unchecked. Of several clips with one name the first wins. Clearing bound_ makes the next update
// rebuild the tracks before they are used, as the old ones still point into the previous clip's
// curves.
void Animator::enterState(std::string_view state) {
    current_ = std::string(state);
    clip_ = *std::find_if(clips.begin(), clips.end(),
                          [&](const auto& clip) { return clip && clip->name == state; });
    stateTime_ = 0.0;
    bound_ = false;
    finished_ = false;
}

// The controller's first clip is the default state: from the moment a loaded animator is live,
// and at the latest before the first frame of one whose clips code gave it after adding it.
void Animator::enterDefaultState() {
    // The test for an empty current state keeps a re-enabled animator where it was, and keeps
    // start() from overriding a state that play() has already begun.
    if (current_.empty() && !clips.empty() && clips.front())
        enterState(clips.front()->name);
}

void Animator::onEnable() {
    enterDefaultState();
}
void Animator::start() {
    enterDefaultState();
}

void Animator::update() {
    const double from = stateTime_;
    stateTime_ += time().deltaTime();
    if (!clip_ || finished_)
        return;
    // Read before bindTracks() sets the flag; it tells fireEvents that this is the state's first
    // update, so that events at time 0 count as passed.
    const bool fromStart = !bound_;
    if (!bound_)
        bindTracks();
    const double at = stateTime_ + tolerance;
    pose(clipTime(clip_->wrap, at, clip_->length));
    // Set after posing, so a Once clip still gets its final pose, at its full length, before later
    // updates return early.
    finished_ = clip_->wrap == WrapMode::Once && at >= clip_->length;
    // An active curve may have switched the animator's own object off.
    if (isActiveAndEnabled())
        fireEvents(from, stateTime_, fromStart);
}

// Groups the clip's curves into one track for each pair of value and object, so that separate x, y
// and z curves end in a single write. The tracks hold raw pointers into the clip's curves, which
// clip_ keeps alive.
void Animator::bindTracks() {
    bound_ = true;
    tracks_.clear();
    std::set<std::string> reported;
    const auto report = [&](const std::string& what) {
        if (reported.insert(what).second)
            log().warning("The animation \"" + clip_->name + "\" of \"" + gameObject().name() +
                          "\" finds no " + what);
    };
    // A curve whose object or sprite renderer is not found is left out and the others still play;
    // the set keeps several curves with the same gap from repeating the warning.
    for (const ClipCurve& curve : clip_->curves) {
        Transform* target = curve.path.empty() ? &transform() : transform().find(curve.path);
        if (!target) {
            report("\"" + curve.path + "\"");
            continue;
        }
        SpriteRenderer* renderer = nullptr;
        if (curve.value == AnimatedValue::Color || curve.value == AnimatedValue::Sprite) {
            renderer = target->gameObject().getComponent<SpriteRenderer>();
            if (!renderer) {
                report("sprite renderer on \"" + target->gameObject().name() + "\"");
                continue;
            }
        }
        auto track = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) {
            return t.value == curve.value && t.transform.get() == target;
        });
        if (track == tracks_.end())
            track = tracks_.insert(tracks_.end(), Track{curve.value, *target, renderer, {}});
        // If two curves drive the same component of the same value, the later one replaces the
        // earlier.
        track->parts[static_cast<std::size_t>(curve.component)] = &curve;
    }
}

void Animator::pose(float clipSeconds) const {
    const Transform& own = this->transform();
    for (const Track& track : tracks_) {
        Transform* transform = track.transform.get();
        // What has been taken out from under the animator (a vegetable pulled from its plant) is
        // no longer its to pose.
        if (!transform || !transform->isChildOf(own))
            continue;
        // Starts from the object's present value and replaces only the components that have a
        // curve, so a clip that drives just y leaves x and z to other code.
        const auto overwrite = [&](auto value, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i)
                if (track.parts[i])
                    value[static_cast<int>(i)] = track.parts[i]->curve.evaluate(clipSeconds);
            return value;
        };
        switch (track.value) {
        case AnimatedValue::LocalPosition:
            transform->setLocalPosition(overwrite(transform->localPosition(), 3));
            break;
        case AnimatedValue::LocalRotation:
            transform->setLocalEulerAngles(overwrite(transform->localEulerAngles(), 3));
            break;
        case AnimatedValue::LocalScale:
            transform->setLocalScale(overwrite(transform->localScale(), 3));
            break;
        case AnimatedValue::Color:
            if (SpriteRenderer* renderer = track.renderer.get()) {
                const Vec4 channels = overwrite(
                    Vec4(renderer->color.r, renderer->color.g, renderer->color.b, renderer->color.a), 4);
                renderer->color = Color{channels.r, channels.g, channels.b, channels.a};
            }
            break;
        case AnimatedValue::Sprite:
            if (SpriteRenderer* renderer = track.renderer.get()) {
                // Sprite tracks read only the first part, so their curves must use component 0.
                // The key value is rounded to an index, and at() throws if it lies outside the
                // sprite list.
                const ClipCurve& curve = *track.parts[0];
                const auto index = static_cast<std::size_t>(std::lround(curve.curve.evaluate(clipSeconds)));
                renderer->sprite = curve.sprites.at(index);
            }
            break;
        case AnimatedValue::Active: {
            const bool active = track.parts[0]->curve.evaluate(clipSeconds) > 0.5f;
            if (transform->gameObject().activeSelf() != active)
                transform->gameObject().setActive(active);
            break;
        }
        }
    }
}

// An event fires once each time the playhead reaches it: a looping clip's events every cycle, a
// ping-pong clip's on the way there and on the way back, where a turn counts once.
void Animator::fireEvents(double from, double to, bool fromStart) {
    // An event method may call play(), which replaces clip_; this copy keeps the event list alive
    // while it is being walked.
    const std::shared_ptr<const AnimationClip> clip = clip_;
    const std::vector<AnimationEvent>& events = clip->events;
    if (events.empty())
        return;
    // The window excludes its start and includes its end. The next frame's start is this frame's
    // end, so an event on the boundary fires once. A start of -1 lets events at time 0 into the
    // first frame.
    const double after = fromStart ? -1.0 : from + tolerance;
    const double upTo = to + tolerance;
    const double length = clip->length;
    const auto due = [&](double when) { return when > after && when <= upTo; };
    if (!clip->loops() || length <= 0.0) {
        for (std::size_t i = 0; i < events.size(); ++i)
            if (due(events[i].time) && !fire(events[i], i))
                return;
        return;
    }
    const double last = std::floor(upTo / length);
    // Only cycles touching the window are walked. With length 2 and a window from 3.9 to 4.1,
    // these are cycles 1 and 2.
    const double first = std::max({0.0, std::floor(after / length), last - maximumCyclesPerFrame});
    for (double cycle = first; cycle <= last; ++cycle) {
        const double begins = cycle * length;
        if (clip->wrap == WrapMode::Loop || std::fmod(cycle, 2.0) == 0.0) {
            for (std::size_t i = 0; i < events.size(); ++i) {
                // The backward cycle before this one ends at the same moment and has already fired
                // the events at time 0.
                const bool turnAlreadyFired =
                    clip->wrap == WrapMode::PingPong && cycle > 0 && events[i].time == 0.0f;
                if (!turnAlreadyFired && due(begins + events[i].time) && !fire(events[i], i))
                    return;
            }
        } else {
            // Odd ping-pong cycles run backward, so later events come first. With length 2, an
            // event at 0.5 falls due in cycle 1 at 2 + 2 - 0.5 = 3.5 seconds.
            for (std::size_t i = events.size(); i-- > 0;) {
                const bool turnAlreadyFired = events[i].time == clip->length;
                if (!turnAlreadyFired && due(begins + length - events[i].time) && !fire(events[i], i))
                    return;
            }
        }
    }
}

// Collects the receivers before calling any of them, as a called method may change the object's
// components; each reference is checked again just before its call. An event without a receiver is
// reported once per clip and index and does not hold back the events after it.
bool Animator::fire(const AnimationEvent& event, std::size_t index) {
    std::vector<Ref<Component>> targets;
    for (const auto& component : gameObject().components())
        if (engine().hasMethod(*component, event.method))
            targets.emplace_back(component.get());
    if (targets.empty()) {
        if (reportedEvents_.insert({clip_.get(), index}).second)
            log().warning("The animation \"" + clip_->name + "\" of \"" + gameObject().name() +
                          "\" calls \"" + event.method + "\", which no component of it has");
        return true;
    }
    const auto* clip = clip_.get();
    const int plays = playCount_;
    for (const Ref<Component>& target : targets)
        if (Component* component = target.get())
            engine().callMethod("animation event", *component, event.method, event.argument);
    // Checked after all receivers have been called, so a state change in one of them stops the
    // later events but not the remaining receivers of this one.
    return clip_.get() == clip && playCount_ == plays && isActiveAndEnabled();
}

} // namespace platform

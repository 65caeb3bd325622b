/*
 * Builds tweens for transforms, sprites and UI widgets, and runs them all once per frame. Each
 * factory packs a capture and an apply closure into a Motion, and custom wraps that in a Tween at
 * the end of one shared list. The pair shares a heap value holding the start, which is read only
 * when the tween starts, so a delayed tween sets off from where its target stands by then. Killing
 * or completing a tween only marks it; advance removes the marked ones after its pass.
 */
#include "platform/animation/Tweens.h"

#include "platform/base/Euler.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/Ui.h"

#include <cmath>

namespace platform {

namespace {
// The end returns `to` itself, because from + (to - from) can miss it by a rounding error.
template <class T> T mix(T from, T to, float progress, bool atEnd) {
    return atEnd ? to : from + (to - from) * progress;
}

// The change from one angle to another the short way round, in (-180, 180].
float shortestTurn(float from, float to) {
    // The remainder takes the sign of the difference and lies within (-360, 360), so one
    // correction is enough. From 350 to 10 gives -340, then 20; from 10 to 350 gives 340, then
    // -20. A half turn either way comes out as 180.
    float turn = std::fmod(to - from, 360.0f);
    if (turn > 180.0f)
        turn -= 360.0f;
    if (turn <= -180.0f)
        turn += 360.0f;
    return turn;
}
} // namespace

Tween& Tweens::custom(const Object& target, ObjectId targetObject, float seconds, Motion motion) {
    // The list holds pointers, so the returned reference survives the list growing. It lasts until
    // the advance that removes the finished tween, so a caller that keeps it longer is left with a
    // dangling reference.
    tweens_.push_back(std::make_unique<Tween>(target.objectId(), targetObject, seconds, std::move(motion.capture),
                                              std::move(motion.apply), time_.frameCount()));
    return *tweens_.back();
}

namespace {
using Motion = Tweens::Motion;

// Plain functions of one shape, so that wholeVector and oneAxis can take any of these properties
// as a pair of function pointers.
Vec3 worldPositionOf(Transform& t) { return t.worldPosition(); }
void setWorldPositionOf(Transform& t, Vec3 v) { t.setWorldPosition(v); }
Vec3 localPositionOf(Transform& t) { return t.localPosition(); }
void setLocalPositionOf(Transform& t, Vec3 v) { t.setLocalPosition(v); }
Vec3 localScaleOf(Transform& t) { return t.localScale(); }
void setLocalScaleOf(Transform& t, Vec3 v) { t.setLocalScale(v); }

// The whole vector from where it stands at the start to `end`.
Motion wholeVector(Transform& target, Vec3 end, Vec3 (*read)(Transform&), void (*write)(Transform&, Vec3)) {
    // Shared ownership lets both closures reach the same start value, even when the std::function
    // objects holding them are copied or moved.
    auto from = std::make_shared<Vec3>(0.0f);
    Ref<Transform> ref(target);
    return {[from, ref, read] { *from = read(*ref); },
            [from, ref, end, write](float progress, bool atEnd) { write(*ref, mix(*from, end, progress, atEnd)); }};
}

// One axis of the vector; the other axes stay free for other motions.
Motion oneAxis(Transform& target, int axis, float end, Vec3 (*read)(Transform&), void (*write)(Transform&, Vec3)) {
    auto from = std::make_shared<float>(0.0f);
    Ref<Transform> ref(target);
    return {[from, ref, axis, read] { *from = read(*ref)[axis]; },
            [from, ref, axis, end, read, write](float progress, bool atEnd) {
                // Read afresh on every step, so that a moveX and a moveY on one transform can run
                // together: each writes back the other's latest value instead of an old one.
                Vec3 value = read(*ref);
                value[axis] = mix(*from, end, progress, atEnd);
                write(*ref, value);
            }};
}

// Each Euler angle the short way round to its end.
Motion rotation(Transform& target, Vec3 end, bool world) {
    auto from = std::make_shared<Vec3>(0.0f);
    Ref<Transform> ref(target);
    return {[from, ref, world] { *from = world ? ref->worldEulerAngles() : ref->localEulerAngles(); },
            [from, ref, end, world](float progress, bool atEnd) {
                // On the way the angle may leave the usual range: from 350 to 10, progress 0.5
                // gives 360. The last step writes `end` as given, so the target finishes on 10 and
                // not on 370.
                Vec3 angles = end;
                if (!atEnd)
                    for (int axis = 0; axis < 3; ++axis)
                        angles[axis] = (*from)[axis] + shortestTurn((*from)[axis], end[axis]) * progress;
                if (world)
                    ref->setWorldEulerAngles(angles);
                else
                    ref->setLocalEulerAngles(angles);
            }};
}

// One parabola per jump, peaking at `power` halfway through it, on top of the move to `end`.
Motion jump(Transform& target, Vec3 end, float power, int arcs) {
    auto from = std::make_shared<Vec3>(0.0f);
    Ref<Transform> ref(target);
    return {[from, ref] { *from = ref->localPosition(); },
            [from, ref, end, power, arcs](float progress, bool atEnd) {
                Vec3 position = mix(*from, end, progress, atEnd);
                if (!atEnd) {
                    // The whole part of `along` counts the finished arcs and the fraction is the
                    // place within the current one. With two arcs, progress 0.25 gives 0.5 and 4 *
                    // 0.5 * 0.5 = 1, the full `power`; progress 0.5 gives 0, back on the straight
                    // path. Arcs divide eased progress, so their lengths in time follow the easing
                    // curve.
                    const float along = progress * float(arcs);
                    const float within = along - std::floor(along);
                    position.y += power * 4.0f * within * (1.0f - within);
                }
                ref->setLocalPosition(position);
            }};
}
} // namespace

Tween& Tweens::start(Transform& target, float seconds, Motion motion) {
    // The game object's id goes along with the target, which is how killAll finds the tween later.
    return custom(target, target.gameObject().objectId(), seconds, std::move(motion));
}

Tween& Tweens::move(Transform& target, Vec3 to, float seconds) {
    return start(target, seconds, wholeVector(target, to, worldPositionOf, setWorldPositionOf));
}
Tween& Tweens::moveX(Transform& target, float x, float seconds) {
    return start(target, seconds, oneAxis(target, 0, x, worldPositionOf, setWorldPositionOf));
}
Tween& Tweens::moveY(Transform& target, float y, float seconds) {
    return start(target, seconds, oneAxis(target, 1, y, worldPositionOf, setWorldPositionOf));
}
Tween& Tweens::localMove(Transform& target, Vec3 to, float seconds) {
    return start(target, seconds, wholeVector(target, to, localPositionOf, setLocalPositionOf));
}
Tween& Tweens::localMoveX(Transform& target, float x, float seconds) {
    return start(target, seconds, oneAxis(target, 0, x, localPositionOf, setLocalPositionOf));
}
Tween& Tweens::localMoveY(Transform& target, float y, float seconds) {
    return start(target, seconds, oneAxis(target, 1, y, localPositionOf, setLocalPositionOf));
}
Tween& Tweens::scale(Transform& target, Vec3 to, float seconds) {
    return start(target, seconds, wholeVector(target, to, localScaleOf, setLocalScaleOf));
}
Tween& Tweens::scale(Transform& target, float uniform, float seconds) { return scale(target, Vec3(uniform), seconds); }
Tween& Tweens::scaleY(Transform& target, float y, float seconds) {
    return start(target, seconds, oneAxis(target, 1, y, localScaleOf, setLocalScaleOf));
}
Tween& Tweens::rotate(Transform& target, Vec3 eulerDegrees, float seconds) {
    return start(target, seconds, rotation(target, eulerDegrees, true));
}
Tween& Tweens::localRotate(Transform& target, Vec3 eulerDegrees, float seconds) {
    return start(target, seconds, rotation(target, eulerDegrees, false));
}
Tween& Tweens::localJump(Transform& target, Vec3 to, float power, int jumps, float seconds) {
    // At least one arc: with zero, `along` would stay 0 and the move would have no height.
    return start(target, seconds, jump(target, to, power, jumps < 1 ? 1 : jumps));
}

namespace {
// The colour of a sprite or a UI image, every channel from where it stands to `end`.
template <class Target> Motion fade(Target& target, Color end) {
    // Works for any target with a `color` field. Alpha is blended like the other channels, so
    // fading out means passing an end colour with zero alpha.
    auto from = std::make_shared<Color>();
    Ref<Target> ref(target);
    return {[from, ref] { *from = ref->color; },
            [from, ref, end](float progress, bool atEnd) {
                ref->color = atEnd ? end
                                   : Color{mix(from->r, end.r, progress, false), mix(from->g, end.g, progress, false),
                                           mix(from->b, end.b, progress, false),
                                           mix(from->a, end.a, progress, false)};
            }};
}

// The rectangle's offset, or its x only, from where it stands to `end`.
Motion rectOffset(UiRect& target, Vec2 end, bool xOnly) {
    auto from = std::make_shared<Vec2>(0.0f);
    Ref<UiRect> ref(target);
    return {[from, ref] { *from = ref->position; },
            [from, ref, end, xOnly](float progress, bool atEnd) {
                const Vec2 value = mix(*from, end, progress, atEnd);
                // With xOnly the blended y is dropped and the current one kept, so the 0 that
                // localMoveX passes as y never reaches the rectangle, and another motion may drive
                // y meanwhile.
                ref->position = xOnly ? Vec2(value.x, ref->position.y) : value;
            }};
}
} // namespace

Tween& Tweens::color(SpriteRenderer& target, Color end, float seconds) {
    return custom(target, target.gameObject().objectId(), seconds, fade(target, end));
}
Tween& Tweens::color(UiImage& target, Color end, float seconds) {
    return custom(target, target.gameObject().objectId(), seconds, fade(target, end));
}
Tween& Tweens::localMove(UiRect& target, Vec2 to, float seconds) {
    return custom(target, target.gameObject().objectId(), seconds, rectOffset(target, to, false));
}
Tween& Tweens::localMoveX(UiRect& target, float x, float seconds) {
    return custom(target, target.gameObject().objectId(), seconds, rectOffset(target, {x, 0.0f}, true));
}

// Finished and killed tweens can still be in the list until the next advance, so they are skipped
// and not counted. Paused ones are alive and do count. `change` must not add tweens, since that
// could move the list under the loop.
template <class Change> int Tweens::each(const Object& target, Change change) {
    int count = 0;
    for (auto& tween : tweens_)
        if (tween->isAlive() && tween->target() == target.objectId()) {
            change(*tween);
            ++count;
        }
    return count;
}

int Tweens::kill(const Object& target) {
    return each(target, [](Tween& tween) { tween.kill(); });
}
int Tweens::pause(const Object& target) {
    return each(target, [](Tween& tween) { tween.pause(); });
}
int Tweens::play(const Object& target) {
    return each(target, [](Tween& tween) { tween.play(); });
}

int Tweens::killAll(const Object& gameObject) {
    int count = 0;
    // Compares the owning object, not the target, so this reaches the tweens of its transform,
    // sprite and widgets alike.
    for (auto& tween : tweens_)
        if (tween->isAlive() && tween->targetObject() == gameObject.objectId()) {
            tween->kill();
            ++count;
        }
    return count;
}

bool Tweens::isTweening(const Object& target) const {
    // A paused or still delayed tween counts as tweening.
    for (const auto& tween : tweens_)
        if (tween->isAlive() && tween->target() == target.objectId())
            return true;
    return false;
}

void Tweens::advance() {
    const float seconds = time_.deltaTime();
    // Tweens made by callbacks on the way wait for the next frame.
    const std::size_t count = tweens_.size();
    // Goes by index because a callback may add a tween and make the list reallocate, which would
    // break an iterator. Nothing is erased during the pass, so indices below `count` keep their
    // meaning.
    for (std::size_t i = 0; i < count; ++i) {
        Tween& tween = *tweens_[i];
        // The frame test holds back tweens made earlier in this same frame, before this call;
        // `count` covers those made during it.
        if (!tween.isAlive() || tween.isPaused() || tween.madeInFrame_ == time_.frameCount())
            continue;
        // Checked before advancing, because the closures dereference their target without a test
        // of their own.
        if (!Object::find(tween.target())) {
            tween.kill();
            continue;
        }
        tween.advance(seconds, guard_);
    }
    // Removal keeps the order of the remaining tweens, on which the order of completion within a
    // frame depends.
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& tween) { return !tween->isAlive(); });
}

std::size_t Tweens::activeCount() const {
    // The list size would also count tweens killed since the last advance.
    std::size_t count = 0;
    for (const auto& tween : tweens_)
        count += tween->isAlive() ? 1 : 0;
    return count;
}

} // namespace platform

/*
 * Keeps two independent key lists, one for colour and one for alpha, and blends each at the time
 * asked for. setKeys() tidies the lists so that evaluate() can rely on sorted times within 0..1.
 */
#include "platform/render/Gradient.h"

#include "platform/base/Math.h"

#include <algorithm>

namespace platform {

namespace {
template <class Key> void tidy(std::vector<Key>& keys) {
    // Cut before sorting, so the keys that stay are the first ones given, not the earliest in
    // time.
    if (keys.size() > Gradient::maximumKeys)
        keys.resize(Gradient::maximumKeys);
    for (Key& key : keys)
        key.time = clamp01(key.time);
    // Stable, so keys at the same time keep their given order, which decides the side of a hard
    // step each is on.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The value of keys sorted by time at `time`, from `valueOf` of the keys either side.
template <class Key, class Value, class ValueOf>
Value between(const std::vector<Key>& keys, float time, Value none, ValueOf valueOf) {
    if (keys.empty())
        return none;
    if (!(time > keys.front().time))
        return valueOf(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time > keys[i].time)
            continue;
        const float span = keys[i].time - keys[i - 1].time;
        // With keys at 0.2 and 0.6, time 0.3 is 0.1 / 0.4 = 0.25 of the way.
        const float along = span > 0.0f ? (time - keys[i - 1].time) / span : 1.0f;
        return valueOf(keys[i - 1]) + (valueOf(keys[i]) - valueOf(keys[i - 1])) * along;
    }
    return valueOf(keys.back());
}
} // namespace

Gradient::Gradient()
    : colorKeys_{{0.0f, Color::white()}, {1.0f, Color::white()}}, alphaKeys_{{0.0f, 1.0f}, {1.0f, 1.0f}} {}

void Gradient::setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    // evaluate() ignores this alpha; a fixed value keeps it from making equal gradients compare
    // unequal.
    for (GradientColorKey& key : colorKeys)
        key.color.a = 1.0f;
    tidy(colorKeys);
    tidy(alphaKeys);
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::evaluate(float time) const {
    time = clamp01(time);
    const Vec3 rgb = between(colorKeys_, time, Vec3(1.0f), [](const GradientColorKey& key) {
        return Vec3(key.color.r, key.color.g, key.color.b);
    });
    const float alpha =
        between(alphaKeys_, time, 1.0f, [](const GradientAlphaKey& key) { return key.alpha; });
    return {rgb.r, rgb.g, rgb.b, alpha};
}

} // namespace platform

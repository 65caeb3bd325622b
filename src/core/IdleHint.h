#pragma once
// A nudge for a child who does not know what to do: after a pause with no touch, one draggable
// item that has a place to go wiggles on the spot, and any touch stops it at once. Only the
// item's rotation moves, and it is back exactly as it was when the wiggle ends or is stopped, so
// nothing of it reaches a save (which keeps positions and scales) or the game's decisions.
// The project settings' "game" object may switch it off: "idleHint": {"enabled": false}, or set
// the pause: "idleHint": {"seconds": 8}.

#include "core/Platform.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/content/JsonFwd.h"
#include "platform/scene/Component.h"

namespace farm {

class IdleHint final : public Component {
public:
    float idleSeconds = 8.0f;
    float wiggleSeconds = 0.9f;
    float wiggleDegrees = 9.0f;
    bool hintsOn = true;

    // The item wiggling now; none between wiggles.
    GameObject* wiggling() const { return item_.get(); }
    // Takes "idleHint" from the project settings' "game" object; a wrong value keeps the default
    // with one warning line.
    void ApplySettings(const platform::Json& game);

protected:
    void start() override;
    void update() override;
    void onDisable() override;

private:
    bool AnyTouch() const;
    GameObject* NextItem();
    void Stop();

    float idle_ = 0.0f;
    float wiggleTime_ = 0.0f;
    Ref<GameObject> item_;
    Quat restRotation_ = identityRotation();
    // Items take turns, so the same one does not nudge every time.
    int turn_ = 0;
};

} // namespace farm

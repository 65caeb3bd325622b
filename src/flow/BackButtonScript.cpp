/*
 * Checks the back key on every update; the first press latches stop, saves if there is a saver,
 * then asks for the next scene.
 */
#include "flow/BackButtonScript.h"

#include "persistence/StateSaverAndLoader.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"

namespace farm {

using namespace platform;

void BackButtonScript::update() {
    if (!input().backKeyDown() || stop)
        return;
    stop = true;
    // The save is asked for before the load, while this scene is still the current one.
    if (StateSaverAndLoader* saver = StateSaverAndLoader::instance.get())
        saver->SaveTheState();
    engine().loadScene(goToSceneName);
}

} // namespace farm

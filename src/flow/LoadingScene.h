#pragma once
// The scene catalogue and the loading screen between a request by number and the scene it names:
// the bar fills on game time, and the frame after it is full the cover closes and the scene loads.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"

#include <array>
#include <optional>
#include <string_view>

namespace platform {
class UiImage;
} // namespace platform

namespace farm {

class LoadingScene final : public Component {
public:
    // Catalogue numbers 0 to 7 and the scenes they name.
    static constexpr std::array<std::string_view, 8> catalogue = {
        "1.MainScene",    "2.SelectionScene",   "3.CropFieldScene", "4.FarmHouseScene",
        "5.CowBarnScene", "6.HorseStableScene", "7.HenShedIndoor",  "8.HenShedOutdoorScene"};
    static constexpr std::string_view loadingSceneName = "LoadingScene";

    Ref<UiImage> LoadingBar;
    Ref<UiText> percentageText;
    Ref<Transform> iconToMove;
    float startingPosition = 0.0f;
    float endingPosition = 0.0f;

    // Set by a number button that wants an interstitial on the way.
    static bool showVideoAd;

    // The scene of a catalogue number, none outside 0 to 7.
    static std::optional<std::string_view> sceneNameOf(int sceneNumber);
    // Keeps the number and goes to the loading screen, which loads its scene.
    static void LoadScene(Engine& engine, int sceneNumber);
    void goToNextScene();
    // One interstitial, the network chosen by how many came before.
    static void showRandomAd(Engine& engine);

    // The statics as scene data and the runner call them, on this screen's engine.
    void LoadSceneByNumber(int sceneNumber) { LoadScene(engine(), sceneNumber); }
    void showRandomAdHere() { showRandomAd(engine()); }

    static int sceneNumber() { return SceneNumber; }
    static int adCount() { return AdCount; }
    static void resetStatics();

protected:
    void start() override;
    void update() override;

private:
    static int SceneNumber;
    static int AdCount;

    float LoadingTime = 0.6f;
    bool barFilled = false;
    // The ad hook fires once per visit, as the bar passes a fifth.
    bool adMarkPassed = false;
};

} // namespace farm

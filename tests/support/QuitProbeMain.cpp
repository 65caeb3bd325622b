// farmplay with one more component type, QuitProbe, for the tests of quitting: it counts its
// updates, quits the game at one of them (as many times over as asked), offers quit() to
// --call-at, and logs its onDisable and onDestroy.

#include "CommandLine.h"

#include "platform/Engine.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace {

class QuitProbe : public platform::Component {
public:
    void update() override {
        ++frames;
        if (frames == quitAtFrame)
            for (int call = 0; call < quitCalls; ++call)
                quit();
    }
    void onDisable() override { engine().log().info("QuitProbe disabled"); }
    void onDestroy() override { engine().log().info("QuitProbe destroyed"); }
    void quit() { engine().quit(); }

    int quitAtFrame = 0; // 0: never
    int quitCalls = 1;
    int frames = 0; // updates run
};

void addQuitProbe(platform::ComponentRegistry& registry) {
    registry.add<QuitProbe>("QuitProbe")
        .field("quitAtFrame", &QuitProbe::quitAtFrame)
        .field("quitCalls", &QuitProbe::quitCalls)
        .field("frames", &QuitProbe::frames)
        .method("quit", &QuitProbe::quit);
}

} // namespace

int main(int argc, char** argv) {
    return farmplay::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), addQuitProbe);
}

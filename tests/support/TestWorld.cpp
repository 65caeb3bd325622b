/*
 * Builds a complete engine around a content folder, so a test can create objects, open scenes and
 * advance time by hand, and supplies scratch folders and file helpers. The constructor fills the
 * registry before creating the engine that receives it, then hands the engine the log sink, the
 * fake UI and a data path inside the scratch folder. Scene text is opened through a real file in
 * that same folder.
 */
#include "TestWorld.h"

#include "game/Game.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

#ifndef FARM_CONTENT_DIR
#error "FARM_CONTENT_DIR names the repository's content folder"
#endif

namespace testing_support {

std::filesystem::path contentFolder() {
    return FARM_CONTENT_DIR;
}

TemporaryFolder::TemporaryFolder() {
    // The process id separates test programs running at once; the atomic counter separates folders
    // within one program.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("farmplay-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids get reused, so leftovers of a run that never reached its destructor are cleared
    // first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would terminate the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TemporaryFolder::write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool FakeUi::widgetUnder(Vec2 position) const {
    // Edges count as inside, so a zero-sized rectangle still covers its one point.
    for (const Rect& rect : widgets)
        if (position.x >= rect.min.x && position.x <= rect.max.x && position.y >= rect.min.y &&
            position.y <= rect.max.y)
            return true;
    return false;
}

TestWorld::TestWorld(const std::filesystem::path& content, const Registration& extraTypes)
    : project_(ProjectSettings::load(content / "project.json")), assets_(content) {
    farm::registerGame(registry_);
    if (extraTypes)
        extraTypes(registry_);
    registry_.resetStatics();
    engine_ = std::make_unique<Engine>(project_, registry_, assets_, 1);
    engine_->log().addSink(log_);
    engine_->setUi(&ui_);
    engine_->setDataFolder(folder_.path() / "data");
}

TestWorld::~TestWorld() {
    // The engine goes before the statics are reset, so its teardown cannot dirty them again.
    engine_.reset();
    registry_.resetStatics();
}

GameObject& TestWorld::create(const std::string& name, Transform* parent) {
    return engine_->activeScene().createObject(name, parent);
}

void TestWorld::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        engine_->step(dt);
}

void TestWorld::run(float seconds, float dt) {
    // Rounds to the nearest frame: a quotient of 5.9999 gives 6, where plain truncation would give
    // 5.
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    step(frames, dt);
}

void TestWorld::openSceneText(const std::string& json, const std::string& fileName) {
    engine_->openScene(folder_.write(fileName, json).string());
}

GameObject* TestWorld::find(const std::string& path) {
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (Scene* scene : {&engine_->activeScene(), &engine_->persistentScene()})
        for (Transform* root : scene->roots())
            if (root->gameObject().name() == first) {
                if (slash == std::string::npos)
                    return &root->gameObject();
                // If this root lacks the rest of the path, the search continues with later roots
                // of the same name.
                if (Transform* found = root->find(path.substr(slash + 1)))
                    return &found->gameObject();
            }
    return nullptr;
}

} // namespace testing_support

#include "persistence/StateSaverAndLoader.h"

#include "characters/CharacterBarController.h"
#include "core/CameraController.h"
#include "core/Interactable.h"
#include "core/PlacingObjectData.h"
#include "core/SoundManager.h"
#include "persistence/HeightOrder.h"
#include "persistence/LevelDataFile.h"
#include "persistence/MyLevelData.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/base/Math.h"
#include "platform/content/Json.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/storage/AtomicFile.h"
#include "props/LockerObject.h"
#include "props/ObjectGenerator.h"
#include "props/StateChangerObject.h"
#include "props/SwitcherObject.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace farm {

namespace {
namespace fs = std::filesystem;

// A save of 100,000 items takes a few megabytes; a file far larger is no save of ours.
constexpr std::uintmax_t largestSaveFile = std::uintmax_t{64} << 20;

template <class T> std::int32_t lengthOf(const std::vector<T>& list) {
    return static_cast<std::int32_t>(list.size());
}

// The file's bytes, or the reason they cannot be had in `problem`.
bool readSaveFile(const fs::path& file, std::string& bytes, std::string& problem) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        problem = "it is not a regular file";
        return false;
    }
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > largestSaveFile) {
        problem = error ? error.message() : "it holds " + std::to_string(size) + " bytes";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "it cannot be opened";
        return false;
    }
    // Read at the size found, in one go; a file that has grown since is read to its end all the same.
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    char more[4096];
    while (in && in.read(more, sizeof more).gcount() > 0)
        bytes.append(more, static_cast<std::size_t>(in.gcount()));
    return true;
}

// An item's sprites and meshes as the saver needs them, found in one walk down the item instead
// of a search per question: in a room of many items each walk misses the cache at every object.
struct ItemRenderers {
    // The first of each kind depth first, on switched-on objects and on any.
    const Renderer* activeSprite = nullptr;
    const Renderer* activeMesh = nullptr;
    const Renderer* anySprite = nullptr;
    const Renderer* anyMesh = nullptr;
    // Their lowest and highest drawing orders; both 0 for an item without any.
    int lowest = 0;
    int highest = 0;

    explicit ItemRenderers(const GameObject& item) {
        bool found = false;
        item.forEachInChildren<Renderer>(true, [&](const Renderer& renderer) {
            const bool sprite = renderer.kind() == RendererKind::Sprite;
            if (!sprite && renderer.kind() != RendererKind::SkinnedMesh)
                return;
            // A search that skips switched-off objects reaches exactly those on in the hierarchy.
            const Renderer*& active = sprite ? activeSprite : activeMesh;
            const Renderer*& any = sprite ? anySprite : anyMesh;
            if (!active && renderer.gameObject().activeInHierarchy())
                active = &renderer;
            if (!any)
                any = &renderer;
            lowest = found ? std::min(lowest, renderer.sortingOrder) : renderer.sortingOrder;
            highest = found ? std::max(highest, renderer.sortingOrder) : renderer.sortingOrder;
            found = true;
        });
    }

    bool empty() const { return !anySprite && !anyMesh; }

    // Sprites before meshes, switched-on ones before switched-off ones.
    std::string layerName() const {
        for (const Renderer* first : {activeSprite, activeMesh, anySprite, anyMesh})
            if (first)
                return first->sortingLayerName();
        return "Default";
    }

    // Whether moving the lowest order to `l` keeps every one of the orders an int.
    bool orderFits(std::int32_t l) const {
        constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
        constexpr std::int64_t least = std::numeric_limits<std::int32_t>::min();
        const std::int64_t low = lowest;
        const std::int64_t high = highest;
        return l + high <= most && l + low >= least && l + (high - low) <= most;
    }
};

// The upper limit for replayed taps, taken from whichever of the two lists the changer's mode
// uses.
std::size_t LookCount(const StateChangerObject& changer) {
    return changer.isSpriteBased ? changer.arrayOfSpritesToChangeWith.size()
                                 : changer.arrayOfAnimatioinClips.size();
}

// What of a save does not fit the scene as it is now, gathered for one log line a kind.
struct Misfits {
    std::vector<std::string> lengths;
    int hierarchyEntries = 0;
    int placements = 0;
    int sortingOrders = 0;
    int tapCounts = 0;
    bool cameraX = false;

    template <class T> void checkLength(const char* member, const std::vector<T>& saved, std::size_t listed) {
        // Only notes the difference, as in "arrayOfPositionsX holds 12 for 15". Restore's loops
        // guard their own indexes and use what overlaps.
        if (saved.size() != listed)
            lengths.push_back(std::string(member) + " holds " + std::to_string(saved.size()) + " for " +
                              std::to_string(listed));
    }

    void report(Log& log) const {
        if (!lengths.empty())
            log.info("Save file does not fit the scene's lists (" + joined(lengths) +
                     "); what fits is restored");
        if (hierarchyEntries > 0)
            log.info("Save file's hierarchy has " + std::to_string(hierarchyEntries) +
                     " entries outside arrayOfAllObjects or inside their own object; they are skipped");
        // Kinds of unusable values share one log line, and a save that fits completely logs
        // nothing here.
        std::vector<std::string> values;
        if (placements > 0)
            values.push_back(std::to_string(placements) + " positions or scales");
        if (sortingOrders > 0)
            values.push_back(std::to_string(sortingOrders) + " sorting orders");
        if (tapCounts > 0)
            values.push_back(std::to_string(tapCounts) + " tap counts");
        if (cameraX)
            values.push_back("the camera's x");
        if (!values.empty())
            log.info("Save file holds values the scene cannot take (" + joined(values) +
                     "); they are skipped");
    }

    static std::string joined(const std::vector<std::string>& parts) {
        std::string text;
        for (const std::string& part : parts)
            text += (text.empty() ? "" : ", ") + part;
        return text;
    }
};

// The steps of a restore, in the order they run; each notes in `misfits` what it skips.

void CheckListLengths(const StateSaverAndLoader& saver, const MyLevelData& data, Misfits& misfits) {
    const std::size_t items = saver.arrayOfObjectStateToSave.size();
    misfits.checkLength("arrayOfPositionsX", data.arrayOfPositionsX, items);
    misfits.checkLength("arrayOfPositionsY", data.arrayOfPositionsY, items);
    misfits.checkLength("arrayOfLocalScaleX", data.arrayOfLocalScaleX, items);
    misfits.checkLength("arrayOfBaseSortingOrder", data.arrayOfBaseSortingOrder, items);
    misfits.checkLength("arrayOfSortingLayerName", data.arrayOfSortingLayerName, items);
    misfits.checkLength("arrayOfIsAllowToDrag", data.arrayOfIsAllowToDrag, items);
    misfits.checkLength("arrayOfActiveStatus", data.arrayOfActiveStatus, items);
    misfits.checkLength("arrayOfGeneratorObjectUsed", data.arrayOfGeneratorObjectUsed,
                        saver.arrayOfGeneratorsObjects.size());
    misfits.checkLength("arrayOfSwitcherObjectsUsed", data.arrayOfSwitcherObjectsUsed,
                        saver.arrayOfSwitcherObjects.size());
    misfits.checkLength("arrayOfStateChangerObjectsUsed", data.arrayOfStateChangerObjectsUsed,
                        saver.arrayOfStateChangerObjects.size());
    misfits.checkLength("arrayOfStructure", data.arrayOfStructure, saver.arrayOfAllObjects.size());
}

void RestoreHierarchy(const std::vector<Ref<Transform>>& objects, const std::vector<serializationInfo>& saved,
                      Misfits& misfits) {
    const auto listed = static_cast<std::int64_t>(objects.size());
    for (const serializationInfo& entry : saved) {
        const bool inList = entry.childIndex >= 0 && entry.childIndex < listed && entry.parentIndex >= -1 &&
                            entry.parentIndex < listed;
        Transform* child = inList ? objects[static_cast<std::size_t>(entry.childIndex)].get() : nullptr;
        Transform* parent = inList && entry.parentIndex >= 0
                                ? objects[static_cast<std::size_t>(entry.parentIndex)].get()
                                : nullptr;
        if (!inList || (child && parent && parent->isChildOf(*child))) {
            ++misfits.hierarchyEntries;
            continue;
        }
        if (!child || (entry.parentIndex >= 0 && !parent))
            continue;
        child->setParent(parent);
    }
}

// Scene files hold positions within maximumContentNumber either way and scales above 0; a save
// beyond them would carry the item out of sight, and its children with it.
bool IsScenePosition(float value) {
    return std::abs(value) <= maximumContentNumber;
}

bool IsSceneScale(float value) {
    return value > 0.0f && value <= maximumContentNumber;
}

// "arrayOfPositionsX 1e+30": the member and the shortest text that reads back as the value.
std::string SkippedValue(const char* member, float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(member) + " " + std::string(text, written.ptr);
}

void RestoreCameraX(Camera* camera, float x, Misfits& misfits) {
    if (!camera)
        return;
    if (!IsScenePosition(x)) {
        misfits.cameraX = true;
        return;
    }
    // Saved on a wider or narrower screen, the view may reach past this screen's ends.
    if (CameraController* controller = CameraController::instance.get())
        x = controller->WithinRange(x);
    const Vec3 position = camera->transform().worldPosition();
    camera->transform().setWorldPosition({x, position.y, position.z});
}

// Dispensers, switches and tap-to-change objects, in that order.
void RestoreProps(const StateSaverAndLoader& saver, const MyLevelData& data, Misfits& misfits) {
    // A replayed tap has no finger to lift: the panning block stays as the player's touches left it.
    struct KeepPanningBlock {
        bool blocked = CameraController::stop;
        ~KeepPanningBlock() { CameraController::stop = blocked; }
    } keepPanningBlock;
    const auto& generators = saver.arrayOfGeneratorsObjects;
    for (std::size_t j = 0; j < generators.size() && j < data.arrayOfGeneratorObjectUsed.size(); ++j)
        if (ObjectGenerator* generator = generators[j].get())
            generator->currentIndexToActive = data.arrayOfGeneratorObjectUsed[j];

    const auto& switchers = saver.arrayOfSwitcherObjects;
    for (std::size_t j = 0; j < switchers.size() && j < data.arrayOfSwitcherObjectsUsed.size(); ++j)
        if (SwitcherObject* switcher = switchers[j].get(); switcher && !data.arrayOfSwitcherObjectsUsed[j])
            switcher->OnMouseDown();

    const auto& changers = saver.arrayOfStateChangerObjects;
    for (std::size_t j = 0; j < changers.size() && j < data.arrayOfStateChangerObjectsUsed.size(); ++j) {
        StateChangerObject* changer = changers[j].get();
        if (!changer)
            continue;
        // Taps never take the count past the number of looks; a count beyond it replays nothing.
        const std::int32_t taps = data.arrayOfStateChangerObjectsUsed[j];
        if (taps < 0 || static_cast<std::size_t>(taps) > LookCount(*changer)) {
            ++misfits.tapCounts;
            continue;
        }
        for (std::int32_t tap = 0; tap < taps; ++tap)
            changer->OnMouseDown();
    }
}

void RestorePlacements(const std::vector<Ref<Interactable>>& items, const MyLevelData& data, Log& log,
                       Misfits& misfits) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        Interactable* item = items[i].get();
        if (!item)
            continue;
        Transform& placed = item->transform();
        std::vector<std::string> skipped;
        if (i < data.arrayOfPositionsX.size() && i < data.arrayOfPositionsY.size()) {
            const float x = data.arrayOfPositionsX[i];
            const float y = data.arrayOfPositionsY[i];
            if (IsScenePosition(x) && IsScenePosition(y)) {
                placed.setLocalPosition({x, y, 0.0f});
            } else {
                ++misfits.placements;
                if (!IsScenePosition(x))
                    skipped.push_back(SkippedValue("arrayOfPositionsX", x));
                if (!IsScenePosition(y))
                    skipped.push_back(SkippedValue("arrayOfPositionsY", y));
            }
        }
        if (i < data.arrayOfLocalScaleX.size()) {
            const float s = data.arrayOfLocalScaleX[i];
            if (IsSceneScale(s)) {
                placed.setLocalScale({s, s, 1.0f});
            } else {
                ++misfits.placements;
                skipped.push_back(SkippedValue("arrayOfLocalScaleX", s));
            }
        }
        if (!skipped.empty())
            log.info("Save file's item " + std::to_string(i) + " (" + item->gameObject().name() +
                     ") holds values out of the scene's range (" + Misfits::joined(skipped) +
                     "); they are skipped");
    }
}

// Dragging, switched on or off, and drawing order; run after every item is placed.
void RestoreItemStates(const std::vector<Ref<Interactable>>& items, const MyLevelData& data,
                       Misfits& misfits) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        Interactable* item = items[i].get();
        if (!item)
            continue;
        if (i < data.arrayOfIsAllowToDrag.size())
            item->isAllowToDrag = data.arrayOfIsAllowToDrag[i];
        if (i < data.arrayOfActiveStatus.size())
            item->gameObject().setActive(data.arrayOfActiveStatus[i]);
        if (i >= data.arrayOfBaseSortingOrder.size() || i >= data.arrayOfSortingLayerName.size())
            continue;
        const std::int32_t l = data.arrayOfBaseSortingOrder[i];
        const ItemRenderers renderers(item->gameObject());
        if (!renderers.orderFits(l)) {
            ++misfits.sortingOrders;
            continue;
        }
        if (!renderers.empty())
            item->MoveSortingOrders(l, data.arrayOfSortingLayerName[i].value_or("Default"), renderers.lowest);
    }
}

// Where each live object first stands in a list, by its id's slot: no hashing and no allocation
// per object, so a save of many objects costs one pass to build this and one to read it.
class ListedIndex {
public:
    explicit ListedIndex(const std::vector<Ref<Transform>>& objects) {
        std::uint32_t largest = 0;
        for (const Ref<Transform>& object : objects)
            largest = std::max(largest, object.id().index);
        slots_.resize(std::size_t{largest} + 1);
        // A live object's id is its ref's; the object itself is not read, which at this many
        // objects would cost a cache miss each.
        for (std::size_t k = objects.size(); k-- > 0;)
            if (objects[k])
                slots_[objects[k].id().index] = {objects[k].id().generation, static_cast<std::int32_t>(k)};
    }

    std::int32_t find(ObjectId id, std::int32_t absent) const {
        if (id.index >= slots_.size())
            return absent;
        const Slot& slot = slots_[id.index];
        return slot.at >= 0 && slot.generation == id.generation ? slot.at : absent;
    }

private:
    struct Slot {
        std::uint32_t generation = 0;
        std::int32_t at = -1;
    };
    std::vector<Slot> slots_;
};

// Whether the item sits on the area itself or on one of its points.
bool IsPlacedOn(const PlacingObjectData& area, const Interactable& item) {
    const Transform* parent = item.transform().parent();
    if (parent == &area.transform())
        return true;
    for (const Ref<Transform>& point : area.arrayOfPoints)
        if (point && point.get() == parent)
            return true;
    return false;
}
} // namespace

Ref<StateSaverAndLoader> StateSaverAndLoader::instance;

void StateSaverAndLoader::resetStatics() {
    instance = nullptr;
}

void StateSaverAndLoader::awake() {
    instance = this;
}

void StateSaverAndLoader::start() {
    myCamera = mainCamera();
    savingFileName = engine().activeScene().name();
    // A scene called Barn is kept in Barn.dat in the data folder.
    pathName = (engine().dataFolder() / (savingFileName + ".dat")).string();
    log().info("Saving Path Name = " + pathName);
    std::error_code error;
    if (fs::exists(pathName, error)) {
        // Set before the routine starts, so SaveTheState refuses to write over the file until the
        // routine has finished waiting.
        isRestorePending = true;
        startRoutine(LoadTheState());
        return;
    }
    RunFirstVisitSteps();
}

void StateSaverAndLoader::RunFirstVisitSteps() {
    // Drawing orders are set before the placing areas are refreshed, so items settle with their
    // height order already given.
    for (const Ref<Transform>& item : arrayOfInteractableForInitStoringOrder)
        if (Transform* listed = item.get())
            ChangeMySortingOrder(*listed);
    RefreshPlacingAreas();
}

void StateSaverAndLoader::RefreshPlacingAreas() {
    // The items only settle where they already lie: no child dropped them.
    const SoundManager::Hush hush;
    for (const Ref<PlacingObjectData>& area : arrayOfPlacingObjectsToRefresh) {
        const PlacingObjectData* listed = area.get();
        if (!listed)
            continue;
        // Each drop may move items about; the ones found first settle all the same. Only the
        // area's own items settle: what a seated character holds stays in her hand.
        std::vector<Ref<Interactable>> items;
        for (Interactable* item : listed->getComponentsInChildren<Interactable>())
            if (IsPlacedOn(*listed, *item))
                items.emplace_back(item);
        for (const Ref<Interactable>& item : items)
            if (Interactable* settling = item.get())
                settling->InteractedWith();
    }
}

void StateSaverAndLoader::ChangeMySortingOrder(Transform& item) {
    // Computed once from the item's height, so its first sprite and its first mesh both get this
    // same order.
    const int h = HeightSortingOrder(item.worldPosition().y);
    SetHeightOrder<SpriteRenderer>(item, h);
    SetHeightOrder<SkinnedSpriteMesh>(item, h);
}

void StateSaverAndLoader::SaveTheState() {
    if (pathName.empty()) {
        log().info("State is not saved: the scene has not started yet");
        return;
    }
    if (isRestorePending) {
        log().info("State is not saved: the saved state is not restored yet");
        return;
    }
    log().info("State is Saving,...");
    MyLevelData data(lengthOf(arrayOfObjectStateToSave), lengthOf(arrayOfAllObjects),
                     lengthOf(arrayOfGeneratorsObjects), lengthOf(arrayOfSwitcherObjects),
                     lengthOf(arrayOfStateChangerObjects));
    if (CharacterBarController* bar = CharacterBarController::instance.get())
        bar->ClosePanel();
    for (LockerObject* locker : engine().roster().active<LockerObject>())
        locker->LockObjects();
    GatherTheState(data);

    std::error_code error;
    fs::create_directories(fs::path(pathName).parent_path(), error);
    std::string problem;
    if (!writeFileAtomically(pathName, writeLevelData(data), problem))
        log().info("State is not saved: " + problem);
}

void StateSaverAndLoader::GatherTheState(MyLevelData& data) const {
    const ListedIndex firstIndex(arrayOfAllObjects);
    const auto indexOf = [&firstIndex](const Transform* target, std::int32_t absent) {
        return target ? firstIndex.find(target->objectId(), absent) : absent;
    };
    for (std::size_t k = 0; k < arrayOfAllObjects.size(); ++k) {
        const Transform* object = arrayOfAllObjects[k].get();
        serializationInfo& entry = data.arrayOfStructure[k];
        entry.parentIndex = indexOf(object ? object->parent() : nullptr, -1);
        entry.childIndex = indexOf(object, static_cast<std::int32_t>(k));
    }

    for (std::size_t i = 0; i < arrayOfObjectStateToSave.size(); ++i) {
        const Interactable* item = arrayOfObjectStateToSave[i].get();
        if (!item) {
            data.arrayOfSortingLayerName[i] = "Default";
            continue;
        }
        const Vec3 position = item->transform().localPosition();
        data.arrayOfPositionsX[i] = position.x;
        data.arrayOfPositionsY[i] = position.y;
        data.arrayOfPositionsZ[i] = position.z;
        data.arrayOfLocalScaleX[i] = item->transform().localScale().x;
        const ItemRenderers renderers(item->gameObject());
        data.arrayOfBaseSortingOrder[i] = renderers.lowest;
        data.arrayOfSortingLayerName[i] = renderers.layerName();
        data.arrayOfIsAllowToDrag[i] = item->isAllowToDrag;
        data.arrayOfActiveStatus[i] = item->gameObject().activeSelf();
    }

    for (std::size_t j = 0; j < arrayOfGeneratorsObjects.size(); ++j)
        if (const ObjectGenerator* generator = arrayOfGeneratorsObjects[j].get())
            data.arrayOfGeneratorObjectUsed[j] = generator->currentIndexToActive;
    for (std::size_t j = 0; j < arrayOfSwitcherObjects.size(); ++j) {
        const SwitcherObject* switcher = arrayOfSwitcherObjects[j].get();
        // A switch that is gone is saved as left alone.
        data.arrayOfSwitcherObjectsUsed[j] = !switcher || switcher->touchCount;
    }
    for (std::size_t j = 0; j < arrayOfStateChangerObjects.size(); ++j)
        if (const StateChangerObject* changer = arrayOfStateChangerObjects[j].get())
            data.arrayOfStateChangerObjectsUsed[j] = changer->touchCount;

    if (const Camera* camera = myCamera.get())
        data.CameraX = camera->transform().worldPosition().x;
}

Routine StateSaverAndLoader::LoadTheState() {
    log().info("State is Loading,...");
    co_await seconds(1.0f);
    // The routine does not suspend again after this, so the restore runs in the same step that
    // lifts the block on saving.
    isRestorePending = false;
    std::error_code error;
    if (!fs::exists(pathName, error))
        co_return;
    std::string bytes;
    std::string problem;
    if (!readSaveFile(pathName, bytes, problem)) {
        KeepAside(problem);
        co_return;
    }
    std::optional<LevelDataRead> read;
    // Catching std::exception covers more than format errors: an allocation that fails during
    // decoding also leads to KeepAside.
    try {
        read = readLevelData(bytes);
    } catch (const std::exception& unreadable) {
        KeepAside(unreadable.what());
        co_return;
    }
    // An array missing from the file arrives empty, so where Restore checks its length it is
    // reported as holding 0.
    Restore(read->data);
}

void StateSaverAndLoader::KeepAside(const std::string& problem) {
    const std::string unreadable = "Save file cannot be read (" + problem + "); ";
    for (int n = 1;; ++n) {
        const fs::path aside = pathName + ".unreadable-" + std::to_string(n);
        std::error_code error;
        // Takes the first free number: with -1 and -2 present the file becomes -3. symlink_status
        // looks at the link itself, so a dangling link also counts as taken.
        if (fs::exists(fs::symlink_status(aside, error)))
            continue;
        fs::rename(pathName, aside, error);
        log().info(unreadable +
                   (error ? "it stays, as it cannot be moved aside: " + error.message()
                          : "it is kept as " + aside.string()) +
                   "; the scene starts as on a first visit");
        break;
    }
    // Runs whether or not the rename worked, since no saved state will be applied in either case.
    RunFirstVisitSteps();
}

void StateSaverAndLoader::Restore(const MyLevelData& data) {
    Misfits misfits;
    CheckListLengths(*this, data, misfits);
    RestoreHierarchy(arrayOfAllObjects, data.arrayOfStructure, misfits);
    RestoreCameraX(myCamera.get(), data.CameraX, misfits);
    RestoreProps(*this, data, misfits);
    RestorePlacements(arrayOfObjectStateToSave, data, log(), misfits);
    RestoreItemStates(arrayOfObjectStateToSave, data, misfits);
    misfits.report(log());
    RefreshPlacingAreas();
}

} // namespace farm

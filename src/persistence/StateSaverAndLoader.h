#pragma once
// The scene's memory: on leaving, the listed items, props, parents and the camera's x go to the
// scene's save file; on entering again they come back after a second. Without a file (the first
// visit) the listed objects only get their height-based drawing order and the listed areas
// settle their items.

#include "core/Platform.h"
#include "platform/base/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

#include <string>
#include <vector>

namespace farm {

class Interactable;
class MyLevelData;
class ObjectGenerator;
class PlacingObjectData;
class StateChangerObject;
class SwitcherObject;

class StateSaverAndLoader final : public Component {
public:
    static Ref<StateSaverAndLoader> instance;

    // Item i of this list is entry i of the save's per-item arrays.
    std::vector<Ref<Interactable>> arrayOfObjectStateToSave;
    std::vector<Ref<PlacingObjectData>> arrayOfPlacingObjectsToRefresh;
    std::vector<Ref<ObjectGenerator>> arrayOfGeneratorsObjects;
    std::vector<Ref<SwitcherObject>> arrayOfSwitcherObjects;
    std::vector<Ref<StateChangerObject>> arrayOfStateChangerObjects;
    // Every object whose parent is saved; its indices name the objects of the saved hierarchy.
    std::vector<Ref<Transform>> arrayOfAllObjects;
    std::vector<Ref<Transform>> arrayOfInteractableForInitStoringOrder;
    std::string savingFileName;
    std::string pathName;
    Ref<Camera> myCamera;

    // Closes the character bar, locks every locker's items and replaces the save file. Until the
    // saved state is back, the file is left as it is.
    void SaveTheState();

    static void resetStatics();

protected:
    void awake() override;
    void start() override;

private:
    Routine LoadTheState();
    void ChangeMySortingOrder(Transform& item);

    // What a scene without a file does, and what it does when its file cannot be read.
    void RunFirstVisitSteps();
    void RefreshPlacingAreas();
    void Restore(const MyLevelData& data);
    // Moves the unreadable file aside, so that the next save does not destroy it.
    void KeepAside(const std::string& problem);
    void GatherTheState(MyLevelData& data) const;

    bool isRestorePending = false;
};

} // namespace farm

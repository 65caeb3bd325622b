// The crop field: a seed settling on a plot goes home and the plant its name calls for grows on
// the plot; the plant lets its vegetable out onto the plot, fades its dirt and goes.

#include "DragStage.h"

#include "activities/FarmManager.h"
#include "activities/VegetableController.h"
#include "core/Interactable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace drag_stage;
using farm::FarmManager;
using farm::HeightSortingOrder;
using farm::VegetableController;

const Vec2 shelfPoint{-3.0f, 2.0f};
// World position of Plot 0: the field at (0, -2.5) plus the plot's local (-1, 0).
const Vec2 plot{-1.0f, -2.5f};

Json fieldScene(const std::string& seedName, const Json& templates) {
    Json seed =
        itemObject(seedName, Vec2(0.0f), 50, {{"arrayOfAreasToCollideWith", {"#field:BoxCollider2D"}}});
    // A scale other than one makes the trip home testable: the seed must get 1.5 back, not just a
    // default of one.
    seed["transform"]["scale"] = {1.5, 1.5};
    // The ground spans x 1 to 5 and the field's trigger x -2 to 2, y -3.5 to -1.5. Something let
    // go at (3, 2) is therefore outside the field and above the ground.
    return Json::array({{{"name", "Ground"},
                         {"tag", "Ground"},
                         {"transform", {{"position", {3, -4}}}},
                         {"components", {{{"type", "BoxCollider2D"}, {"size", {4, 1}}}}}},
                        {{"name", "Shelf"},
                         {"children",
                          {{{"name", "Point"},
                            {"transform", {{"position", {shelfPoint.x, shelfPoint.y}}}},
                            {"children", {seed}}}}}},
                        {{"id", "field"},
                         {"name", "Field"},
                         {"transform", {{"position", {0, -2.5}}}},
                         {"components",
                          {{{"type", "BoxCollider2D"}, {"size", {4, 2}}, {"isTrigger", true}},
                           {{"type", "PlacingObjectData"}, {"arrayOfPoints", {"#plot-0", "#plot-1"}}},
                           {{"type", "FarmManager"}, {"arrayOfPlantsTemplates", templates}}}},
                         {"children",
                          {{{"id", "plot-0"}, {"name", "Plot 0"}, {"transform", {{"position", {-1, 0}}}}},
                           {{"id", "plot-1"}, {"name", "Plot 1"}, {"transform", {{"position", {1, 0}}}}}}}}});
}

const Json allPlants = {"templates/crop-field/cabbage-plant.json", "templates/crop-field/carrot-plant.json",
                        "templates/crop-field/corn-plant.json", "templates/crop-field/wheat-plant.json"};

// A plain class rather than a fixture, so that each test can choose the seed and the templates
// when it builds the scene.
class CropField {
public:
    explicit CropField(const std::string& seedName, const Json& templates = allPlants)
        : seedPath("Shelf/Point/" + seedName), stage({}, fieldScene(seedName, templates)) {}

    // The seed carried from the shelf onto plot 0; the placing move has ended.
    void plant() {
        // Both ends are raised by the same 0.3, so the seed is gripped a little above its origin
        // and that origin still ends up on the plot.
        stage.drag(shelfPoint + Vec2(0.0f, 0.3f), plot + Vec2(0.0f, 0.3f));
        stage.world.run(0.25f);
    }
    Transform& plotPoint() { return stage.transform("Field/Plot 0"); }

    std::string seedPath;
    DragStage stage;
};

struct SeedCase {
    const char* seed;
    const char* plant;
    const char* vegetable;
};

class SeedOnAPlot : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SeedOnAPlot, GoesHomeAndItsPlantGrowsOnThePlotAtItsHeightOrder) {
    CropField field(GetParam().seed);
    field.plant();

    // The lookup uses the path under the shelf, so it already relies on the seed having returned
    // there.
    Transform& seed = field.stage.transform(field.seedPath);
    EXPECT_EQ(pathOf(seed.parent()), "Shelf/Point");
    EXPECT_THAT(seed.localPosition(), IsNear(Vec3(0.0f)));
    EXPECT_THAT(seed.localScale(), IsNear(Vec3(1.5f, 1.5f, 1.0f)));
    EXPECT_EQ(field.stage.sprite(field.seedPath).sortingOrder, 50);
    EXPECT_TRUE(seed.gameObject().activeSelf());

    Transform& point = field.plotPoint();
    // Exactly one child means the seed has left the plot and a single plant has taken its place.
    // Asserting it first also protects the child(0) access that follows.
    ASSERT_EQ(point.childCount(), 1);
    GameObject& plant = point.child(0).gameObject();
    EXPECT_EQ(plant.name(), GetParam().plant);
    EXPECT_TRUE(plant.activeInHierarchy());
    EXPECT_THAT(plant.transform().localPosition(), IsNear(Vec3(0.0f)));
    const auto renderers = plant.getComponentsInChildren<SpriteRenderer>(true);
    // This has to stop the test on a mismatch, because the loop below indexes a four-entry table
    // by renderer position.
    ASSERT_EQ(renderers.size(), 4u);
    const int h = HeightSortingOrder(point.worldPosition().y);
    // Sprout, vegetable and the two patches keep their steps from the first.
    const int steps[] = {0, 1, 2, 2};
    // Each order is the plot's height order plus a step. With h as the base, the sprout is at h,
    // the vegetable at h + 1 and both dirt patches at h + 2, so the dirt covers the vegetable.
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        EXPECT_EQ(renderers[i]->sortingLayerName(), "Default") << i;
        EXPECT_EQ(renderers[i]->sortingOrder, h + steps[i]) << i;
    }
    EXPECT_EQ(plant.transform().child(1).name(), GetParam().vegetable);
}

// The last two rows pin the fallback: a name that matches no plant grows a cabbage, and matching
// is case sensitive, since "cornseed" gets a cabbage where "CornSeed" gets corn. The seed doubles
// as the test name suffix, so it must be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(Seeds, SeedOnAPlot,
                         ::testing::Values(SeedCase{"CabbageSeed", "CabbagePlant", "Cabbage"},
                                           SeedCase{"CarrotSeed", "CarrotPlant", "Carrot"},
                                           SeedCase{"CornSeed", "CornPlant", "Corn"},
                                           SeedCase{"WheatSeed", "WheatPlant", "Wheat"},
                                           SeedCase{"Pebble", "CabbagePlant", "Cabbage"},
                                           SeedCase{"cornseed", "CabbagePlant", "Cabbage"}),
                         [](const auto& row) { return std::string(row.param.seed); });

// The cabbage fallback is for unknown names, not for missing templates: CornSeed calls for corn,
// and with just the cabbage listed the plot stays empty.
TEST(CropFieldEdges, ASeedWithoutItsTemplateGoesHomeAndNothingGrows) {
    CropField field("CornSeed", Json::array({"templates/crop-field/cabbage-plant.json"}));
    field.plant();
    EXPECT_EQ(pathOf(field.stage.transform(field.seedPath).parent()), "Shelf/Point");
    EXPECT_EQ(field.plotPoint().childCount(), 0);
}

TEST(CropFieldEdges, APointWhoseFirstChildIsNoItemIsLeftAlone) {
    CropField field("CornSeed");
    field.stage.occupy("Field/Plot 1");
    Transform& point = field.stage.transform("Field/Plot 1");
    // The event is raised by hand, without a drag, so the manager meets a point whose first child
    // is the marker. It must neither remove the marker nor add a plant beside it.
    field.stage.area("Field").PlayObjectPlacedEvent(point);
    ASSERT_EQ(point.childCount(), 1);
    EXPECT_EQ(point.child(0).name(), "Marker");
}

TEST(CropFieldEdges, ASwitchedOffFieldManagerLeavesTheSeedOnThePlot) {
    CropField field("CornSeed");
    // Switched off before planting, because the manager acts when the seed settles. The placing
    // still works without it; sending the seed home and growing the plant do not happen.
    field.stage.get<FarmManager>("Field").setEnabled(false);
    field.plant();
    ASSERT_EQ(field.plotPoint().childCount(), 1);
    EXPECT_EQ(field.plotPoint().child(0).name(), "CornSeed");
}

class Harvest : public ::testing::Test {
protected:
    Harvest() { field.plant(); }

    // The plant is the plot's first child while it lives. Once it goes, child(0) is the vegetable
    // it let out, so tests take their references to the plant and its parts beforehand.
    GameObject& plant() { return field.plotPoint().child(0).gameObject(); }
    VegetableController& controller() { return *plant().getComponent<VegetableController>(); }

    CropField field{"CarrotSeed"};
};

TEST_F(Harvest, TheVegetableComesOutDraggableAtScaleOneTheDirtFadesAndThePlantGoes) {
    // This reference turns false when the plant is destroyed, which lets the test time its removal
    // without touching a dead object.
    Ref<GameObject> grown(plant());
    GameObject& carrot = *controller().VegetableObject;
    const Vec3 where = carrot.transform().worldPosition();
    // Plain pointers into the plant, so they may be read only while it exists; the last read comes
    // at 1.02 s, before it goes.
    auto* left = controller().arrayOfDirt[0].get();
    auto* right = controller().arrayOfDirt[1].get();

    controller().PickUpVegetable();
    EXPECT_EQ(carrot.transform().parent(), &field.plotPoint());
    // The vegetable changes parent without moving in the world, although its local scale becomes
    // one.
    EXPECT_THAT(carrot.transform().worldPosition(), IsNear(where));
    EXPECT_THAT(carrot.transform().localScale(), IsNear(Vec3(1.0f)));
    EXPECT_TRUE(carrot.getComponent<farm::Interactable>()->isAllowToDrag);

    field.stage.world.run(0.5f);
    EXPECT_GT(left->color.a, 0.0f);
    EXPECT_LT(left->color.a, 1.0f);
    // The times add up from the call: 0.5 s is mid-fade, 1.02 s is fully faded, 1.07 s still has
    // the plant and 1.12 s does not. Changing one run shifts all the later checks.
    field.stage.world.run(0.52f);
    for (const SpriteRenderer* dirt : {left, right})
        EXPECT_EQ(dirt->color, (Color{1.0f, 1.0f, 1.0f, 0.0f}));
    field.stage.world.run(0.05f);
    EXPECT_TRUE(grown) << "still there just before 1.1 s";
    field.stage.world.run(0.05f);
    EXPECT_FALSE(grown) << "gone just after 1.1 s";
    ASSERT_EQ(field.plotPoint().childCount(), 1);
    EXPECT_EQ(field.plotPoint().child(0).name(), "Carrot");
}

TEST_F(Harvest, TheGrowingLookLetsTheVegetableOutByItselfToBePulledOff) {
    Ref<GameObject> grown(plant());
    Ref<GameObject> carrot(controller().VegetableObject);
    // Nobody calls PickUpVegetable here; the growing look does it between 2.4 and 2.6 s after the
    // planting helper returns.
    field.stage.world.run(2.4f);
    EXPECT_EQ(carrot->transform().parent(), &grown->transform()) << "still growing";
    field.stage.world.run(0.2f);
    EXPECT_EQ(carrot->transform().parent(), &field.plotPoint());

    field.stage.drag(Vec2(carrot->transform().worldPosition()) + Vec2(0.0f, 0.5f), Vec2(3.0f, 2.0f));
    // Long enough for both the fall and the plant's own removal, about 1.1 s after the vegetable
    // came out. The resting height expected is the Ground object's own y of -4, not the top of its
    // collider at -3.5.
    field.stage.world.run(1.2f);
    EXPECT_NEAR(carrot->transform().worldPosition().y, -4.0f, 1e-3f) << "it fell onto the ground";
    EXPECT_EQ(field.plotPoint().childCount(), 0);
    EXPECT_FALSE(grown);
    EXPECT_TRUE(carrot);
}

TEST_F(Harvest, ASecondCallLeavesACarriedVegetableWhereItIs) {
    GameObject& carrot = *controller().VegetableObject;
    controller().PickUpVegetable();
    // Detaching stands in for a vegetable being carried. No time passes between the calls, so the
    // plant is still there to take the second one, which must not pull the carrot back onto the
    // plot.
    carrot.transform().setParent(nullptr);
    controller().PickUpVegetable();
    EXPECT_EQ(carrot.transform().parent(), nullptr);
}

} // namespace

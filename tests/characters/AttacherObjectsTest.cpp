// Threaded items on the drag stage: the thread from its post to the item's tip, drawn through the
// five points of templates/thread.json, and where the item goes when it is let go.

#include "CaseName.h"
#include "DragStage.h"

#include "characters/AttacherObjects.h"
#include "characters/ThreadRenderer.h"
#include "platform/render/PolylineRenderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace drag_stage;
using farm::AttacherObjects;
using farm::ThreadRenderer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// 0.25 s x 60 steps a second = 15. The tests below step this far before they expect a sliding item
// to have arrived.
constexpr int framesFor025s = 15; // at 60 frames a second

// The post and the peg repeat the positions written in threadScene, so a change to either place
// has to be made in both.
const Vec3 post{-6.0f, 3.0f, 0.0f};
const Vec3 peg{-4.0f, 0.0f, 0.0f};
const Vec3 tipOffset{0.0f, 0.5f, 0.0f};
// The board's position plus the hook's local one: (3, 0) + (0.5, 0.5) = (3.5, 0.5). Its z is 0, so
// an item hung here is expected to give up the -0.5 it has on its peg.
const Vec3 hook{3.5f, 0.5f, 0.0f};

// The kite hangs on its peg, tied to the post; the hook board has one hook, the mat no points and
// the grass is ground.
Json threadScene(const Json& kiteFields = Json::object()) {
    // Built apart from the scene text so that a test can change single fields of it before it is
    // added to the kite.
    Json attacher = {{"type", "AttacherObjects"},
                     {"startingStaticPoint", "#post"},
                     {"endingMovingPoint", "#tip"},
                     {"ThreadTemplate", "templates/thread.json"},
                     {"threadColor", {0.8, 0.2, 0.1, 1.0}},
                     {"threadWidth", 0.05},
                     {"arrayOfAreasToCollideWith", {"#board:BoxCollider2D", "#mat:BoxCollider2D"}}};
    // Replaces the fields of the same name and keeps the rest, so a row that gives just a
    // ThreadTemplate still has the post, tip, colour and areas from above. A null value is stored
    // as null and does not remove the field.
    attacher.update(kiteFields);
    Json objects = Json::parse(R"([
        {"id": "post", "name": "Post", "transform": {"position": [-6, 3]}},
        {"name": "Peg", "transform": {"position": [-4, 0]},
         "children": [{"name": "Kite", "transform": {"position": [0, 0, -0.5]},
                       "components": [{"type": "SpriteRenderer", "sprite": "art/items/apple.svg", "sortingOrder": 40},
                                      {"type": "BoxCollider2D", "size": [0.9, 0.96]}],
                       "children": [{"id": "tip", "name": "Tip", "transform": {"position": [0, 0.5]}}]}]},
        {"id": "board", "name": "Hook Board", "transform": {"position": [3, 0]},
         "components": [{"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true},
                        {"type": "PlacingObjectData", "isManualMode": true, "sortingOrderOfPlacingObject": 60,
                         "arrayOfPoints": ["#hook-0"], "arrayOfObjectPlacedSounds": ["sounds/place.wav"]}],
         "children": [{"id": "hook-0", "name": "Hook 0", "transform": {"position": [0.5, 0.5]}}]},
        {"id": "mat", "name": "Mat", "transform": {"position": [3, -3.5]},
         "components": [{"type": "BoxCollider2D", "size": [2, 1], "isTrigger": true},
                        {"type": "PlacingObjectData", "isManualMode": true, "sortingOrderOfPlacingObject": 70,
                         "arrayOfObjectPlacedSounds": ["sounds/pop.wav"]}]},
        {"name": "Grass", "tag": "Ground", "transform": {"position": [-1, -3.5]},
         "components": [{"type": "BoxCollider2D", "size": [2, 1], "isTrigger": true}]}
    ])");
    // Found by position: object 1 is the Peg and its child 0 is the Kite. Putting another object
    // before the Peg in the text would hang the component on the wrong thing.
    objects[1]["children"][0]["components"].push_back(attacher);
    return objects;
}

// Opens the scene on a drag stage for each test and gives short access to the kite, its tip and
// the drawn line. The kite and tip are looked up once, at the start, because a drop can give the
// kite another parent and "Peg/Kite" would then no longer be its path.
class ThreadTest : public ::testing::Test {
protected:
    Transform& kite() { return kite_; }
    Transform& tip() { return tip_; }
    AttacherObjects& attacher() { return *kite_.getComponent<AttacherObjects>(); }
    PolylineRenderer& line() { return stage.get<PolylineRenderer>("Thread"); }
    SpriteRenderer& kiteSprite() { return *kite_.getComponent<SpriteRenderer>(); }
    // Copies the line's points in drawing order, so front() is the post's end and back() the
    // item's. A copy taken before a step keeps the old places for comparison.
    std::vector<Vec3> vertices() {
        std::vector<Vec3> out;
        for (int i = 0; i < line().positionCount(); ++i)
            out.push_back(line().position(i));
        return out;
    }

    // Has to stay declared above the two references below: members are initialised in order of
    // declaration, and both are looked up in this stage.
    DragStage stage{{}, threadScene()};

private:
    Transform& kite_ = stage.transform("Peg/Kite");
    Transform& tip_ = stage.transform("Peg/Kite/Tip");
};

TEST_F(ThreadTest, FiveThreadPointsDrawFiveVerticesFromThePostToTheTip) {
    // (-4, 0, 0) + (0, 0, -0.5) + (0, 0.5, 0) = (-4, 0.5, -0.5). The -0.5 is the kite's own depth
    // on its peg.
    const Vec3 tip = peg + Vec3(0, 0, -0.5f) + tipOffset;
    // The knots keep the template's places; only the ends are the item's.
    EXPECT_THAT(vertices(), ElementsAre(IsNear(post), IsNear(Vec3(0, -0.5f, 0)), IsNear(Vec3(0, -1, 0)),
                                        IsNear(Vec3(0, -1.5f, 0)), IsNear(tip)));
    EXPECT_EQ(attacher().threadUsing.get(), stage.object("Thread").getComponent<ThreadRenderer>());
    EXPECT_EQ(attacher().endPoint.get(), &stage.transform("Thread/End"));
    EXPECT_EQ(stage.get<ThreadRenderer>("Thread").length, 5);
}

TEST_F(ThreadTest, ThreadTakesTheItemsColourAndWidth) {
    const Color red{0.8f, 0.2f, 0.1f, 1.0f};
    // One colour is expected as two equal keys, at 0 and at 1, with the alpha in keys of its own;
    // the colour is therefore even along the whole thread.
    EXPECT_THAT(line().colorGradient.colorKeys(),
                ElementsAre(farm::GradientColorKey{0.0f, red}, farm::GradientColorKey{1.0f, red}));
    EXPECT_THAT(line().colorGradient.alphaKeys(),
                ElementsAre(farm::GradientAlphaKey{0.0f, 1.0f}, farm::GradientAlphaKey{1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(line().startWidth, 0.05f);
    EXPECT_FLOAT_EQ(line().endWidth, 0.05f);
    EXPECT_EQ(line().material, nullptr);
}

TEST_F(ThreadTest, ThreadsEndFollowsTheTipWhileDraggedAndItsStartStaysAtThePost) {
    stage.press(Vec2(kite().worldPosition()));
    for (const Vec2 at : {Vec2(-2, 1), Vec2(0, 2), Vec2(1.5f, -1)}) {
        stage.moveTo(at);
        const std::vector<Vec3> now = vertices();
        ASSERT_EQ(now.size(), 5u);
        EXPECT_THAT(now.back(), IsNear(tip().worldPosition())) << "at " << at.x;
        // Rules out the tip's starting place. Without this, a kite that did not move at all would
        // pass the check above, as thread and tip would still agree.
        EXPECT_THAT(now.back(), ::testing::Not(IsNear(peg + Vec3(0, 0, -0.5f) + tipOffset)));
        EXPECT_THAT(now.front(), IsNear(post));
    }
    // Moving the post after the thread was tied leaves the thread's start where it was.
    stage.transform("Post").setWorldPosition({-7, 4, 0});
    // The thread gets a frame to be redrawn in; checked before it, the start would look unmoved
    // whatever the code does.
    stage.world.step();
    EXPECT_THAT(vertices().front(), IsNear(post));
}

// One drop of the kite and what is expected of it. The order tells who decided the drawing: 40 is
// the kite's own, 60 the board's and 70 the mat's.
struct ThreadDrop {
    const char* name;
    Vec2 at;
    bool boardTaken;
    std::string parent;
    // Where the item is 0.25 s after the drop.
    Vec3 settled;
    int order;
    // Counts the log's dropInside lines. A full board still gives one, because the drop was inside
    // its collider even though no hook was free.
    std::size_t insideLines;
    std::vector<std::string> heard;
    bool sharedSounds = false; // the scene's drop and home sounds are set
};

// GoogleTest finds this by its name and parameter types and prints the row's name in messages, not
// the bytes of the struct.
void PrintTo(const ThreadDrop& drop, std::ostream* out) {
    *out << drop.name;
}

const Vec3 home = peg + Vec3(0, 0, -0.5f);

// The places follow from the colliders: the board covers x 2 to 4 and y -1 to 1, the mat x 2 to 4
// and y -4 to -3, the grass x -2 to 0 and y -4 to -3. (0, 3) is outside all three.
const ThreadDrop threadDrops[] = {
    {.name = "nowhere springs back",
     .at = {0, 3},
     .boardTaken = false,
     .parent = "Peg",
     .settled = home,
     .order = 40,
     .insideLines = 0,
     .heard = {}},
    {.name = "with the scene's home sound, on the ground springs back with it",
     .at = {-1, -3.5f},
     .boardTaken = false,
     .parent = "Peg",
     .settled = home,
     .order = 40,
     .insideLines = 0,
     .heard = {"one-shot whoosh on Sound Manager"},
     .sharedSounds = true},
    {.name = "on the ground only springs back",
     .at = {-1, -3.5f},
     .boardTaken = false,
     .parent = "Peg",
     .settled = home,
     .order = 40,
     .insideLines = 0,
     .heard = {}},
    {.name = "on the board hangs on its hook",
     .at = {3, 0},
     .boardTaken = false,
     .parent = "Hook Board/Hook 0",
     .settled = hook,
     .order = 60,
     .insideLines = 1,
     .heard = {"one-shot place on Sound Manager"}},
    {.name = "on a full board springs back",
     .at = {3, 0},
     .boardTaken = true,
     .parent = "Peg",
     .settled = home,
     .order = 40,
     .insideLines = 1,
     .heard = {}},
    {.name = "on the mat stays where it was let go",
     .at = {2.5f, -3.5f},
     .boardTaken = false,
     .parent = "Mat",
     .settled = {2.5f, -3.5f, -0.5f},
     .order = 70,
     .insideLines = 1,
     .heard = {"one-shot pop on Sound Manager"}},
};

// ThreadTest is already a test fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ThreadDropTest : public ThreadTest, public ::testing::WithParamInterface<ThreadDrop> {};

TEST_P(ThreadDropTest, LandsOrSlidesHome) {
    const ThreadDrop& drop = GetParam();
    if (drop.boardTaken)
        stage.occupy("Hook Board/Hook 0");
    if (drop.sharedSounds)
        stage.giveSharedDropSounds();
    stage.press(Vec2(kite().worldPosition()));
    stage.moveTo(drop.at);
    stage.lift();
    // The mark is set two steps after the lift, so the sounds compared below are those of the
    // single step that follows, without anything heard on picking the kite up.
    stage.world.step(2);
    const std::size_t mark = stage.soundMark();
    stage.world.step();

    EXPECT_EQ(pathOf(kite().parent()), drop.parent);
    EXPECT_EQ(kiteSprite().sortingOrder, drop.order);
    EXPECT_EQ(kiteSprite().sortingLayerName(), "Default");
    EXPECT_THAT(stage.heardSince(mark), ::testing::ElementsAreArray(drop.heard));
    EXPECT_EQ(stage.world.log().count(dropInside), drop.insideLines);
    // Skipped for the mat, where the item is to stay at (2.5, -3.5, -0.5), exactly where it was
    // let go. In the other rows the item has to slide, and being there already would mean it
    // jumped.
    if (drop.settled != Vec3(drop.at, -0.5f)) {
        EXPECT_THAT(kite().worldPosition(), ::testing::Not(IsNear(drop.settled))) << "not there at once";
    }

    stage.world.step(framesFor025s);
    EXPECT_THAT(kite().worldPosition(), IsNear(drop.settled));
    // The slide moves the item after this frame's thread was drawn: the thread catches up next frame.
    stage.world.step();
    EXPECT_THAT(kite().localScale(), IsNear(Vec3(1.0f)));
    EXPECT_THAT(line().position(4), IsNear(tip().worldPosition()));
    // Inside this loop the name line means a log entry and hides the fixture's line(). A single
    // warning or error during the drop fails the row.
    for (const LogLine& line : stage.world.log().lines)
        EXPECT_EQ(line.level, LogLevel::Info) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Drops, ThreadDropTest, ::testing::ValuesIn(threadDrops), RowName());

} // namespace

namespace {

TEST_F(ThreadTest, EachEnablingTiesANewThreadAndTheOldOneIsLeftBehind) {
    // Taken before the kite is switched off and on, while there is one thread to find by name. The
    // new end is reached through the attacher instead.
    Transform& oldEnd = stage.transform("Thread/End");
    const Vec3 left = oldEnd.worldPosition();
    kite().gameObject().setActive(false);
    kite().gameObject().setActive(true);
    stage.world.step();
    ASSERT_NE(attacher().endPoint.get(), nullptr);
    EXPECT_NE(attacher().endPoint.get(), &oldEnd);

    // Both ends are at the tip's old place until the kite moves; moving it shows which of them
    // still follows.
    kite().setWorldPosition({1, 1, 0});
    stage.world.step();
    EXPECT_THAT(attacher().endPoint->worldPosition(), IsNear(tip().worldPosition()));
    EXPECT_THAT(oldEnd.worldPosition(), IsNear(left));
}

TEST_F(ThreadTest, APointTakenOffTheThreadAfterStartUpIsNoLongerDrawn) {
    const Vec3 lastDrawn = line().position(4);
    attacher().threadUsing->arrayOfThreadPoints.pop_back();
    // Moves the tip away from the last drawn place. The line keeps five vertices, and the fifth
    // stays where it was because no point feeds it any more.
    kite().setWorldPosition({1, 1, 0});
    stage.world.step();
    EXPECT_EQ(line().positionCount(), 5);
    EXPECT_THAT(line().position(4), IsNear(lastDrawn));
    EXPECT_THAT(line().position(0), IsNear(post));
}

TEST_F(ThreadTest, ResetSendsTheItemHomeFromAHookWithItsRotation) {
    kite().setParent(&stage.transform("Hook Board/Hook 0"));
    kite().setLocalEulerAngles({0, 0, 45});
    kite().setLocalScale(Vec3(2.0f));
    kiteSprite().sortingOrder = 90;
    // Parent, order, scale and rotation are checked without a step in between, so they have to be
    // back as soon as this returns. The position is checked after the slide's 15 frames.
    attacher().ResetAttacherObject();
    EXPECT_EQ(pathOf(kite().parent()), "Peg");
    EXPECT_EQ(kiteSprite().sortingOrder, 40);
    EXPECT_THAT(kite().localScale(), IsNear(Vec3(1.0f)));
    EXPECT_THAT(kite().localEulerAngles(), IsNear(Vec3(0.0f)));
    stage.world.step(framesFor025s);
    EXPECT_THAT(kite().worldPosition(), IsNear(home));
}

struct BadThread {
    const char* name;
    Json kiteFields;
    std::string error;
};

void PrintTo(const BadThread& bad, std::ostream* out) {
    *out << bad.name;
}

class BadThreadTest : public ::testing::TestWithParam<BadThread> {};

TEST_P(BadThreadTest, IsReportedAndTheItemStillDrops) {
    TemporaryFolder content;
    // The templates written below go into a copy, which leaves the shared content folder untouched
    // while the scene's sprites and sounds are still found.
    std::filesystem::copy(contentFolder(), content.path(), std::filesystem::copy_options::recursive);
    content.write("templates/bare.json", R"({"object": {"name": "Thread", "children": [{"name": "End"}]}})");
    // Has a ThreadRenderer with one point, so it gets past the check for points and fails on the
    // missing PolylineRenderer.
    content.write(
        "templates/lineless.json",
        R"({"object": {"name": "Thread", "components": [{"type": "ThreadRenderer", "arrayOfThreadPoints": ["#end"]}],
                                 "children": [{"id": "end", "name": "End"}]}})");
    content.write("templates/pointless.json",
                  R"({"object": {"name": "Thread", "components": [{"type": "PolylineRenderer"},
                                                                  {"type": "ThreadRenderer"}]}})");
    Json scene = readFixture("drag-rig.json");
    for (const Json& object : threadScene(GetParam().kiteFields))
        scene["objects"].push_back(object);
    TestWorld world(content.path());
    world.openSceneText(scene.dump());
    world.step();
    EXPECT_EQ(world.log().count(GetParam().error), 1u);
    auto* kite = world.find("Peg/Kite")->getComponent<AttacherObjects>();
    EXPECT_EQ(kite->endPoint.get(), nullptr);
    // Called directly, with no finger involved. The kite has no thread end here, so this also
    // shows that letting go copes with the null endPoint.
    kite->InteractedWith();
    world.step(framesFor025s);
    EXPECT_THAT(kite->transform().worldPosition(), IsNear(home));
}

// Shared by two rows: the bare template has neither component, and the pointless one has both but
// lists no points.
const std::string needs =
    "the thread of \"Kite\" needs a ThreadRenderer with at least one point and a PolylineRenderer";

INSTANTIATE_TEST_SUITE_P(
    Templates, BadThreadTest,
    ::testing::Values(BadThread{"no template",
                                {{"ThreadTemplate", nullptr}},
                                "\"Kite\" has no ThreadTemplate to tie it with"},
                      BadThread{"no thread renderer", {{"ThreadTemplate", "templates/bare.json"}}, needs},
                      BadThread{"no polyline renderer",
                                {{"ThreadTemplate", "templates/lineless.json"}},
                                "\"Thread\" has no PolylineRenderer to draw its thread"},
                      BadThread{"no points", {{"ThreadTemplate", "templates/pointless.json"}}, needs}),
    RowName());

} // namespace

// Keyboard or controller focus on a widget: a pointer press clears it, yet the touch code, which
// runs later in the frame of the press, must still see the selection the press came upon.

#include "TestWorld.h"

#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

TEST(UiSelectionTest, ASelectionHeldAtAPressCountsToTheEndOfItsFrame) {
    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "a mouse press" : "a touch");
        TestWorld world;
        Input& input = world.input();
        auto press = [&] { mouse ? input.mouseDown({1500, 800}) : input.touchDown(0, {1500, 800}); };
        auto lift = [&] { mouse ? input.mouseUp({1500, 800}) : input.touchUp(0, {1500, 800}); };
        UiSystem& ui = world.engine().uiSystem();
        auto& focusable = world.create("Focusable").addComponent<UiButton>();
        world.step();
        ui.select(&focusable);
        world.step();
        EXPECT_TRUE(ui.hasSelection()) << "frames without a press keep it";

        press();
        world.step();
        EXPECT_TRUE(ui.hasSelection()) << "the frame of the press";
        world.step();
        EXPECT_FALSE(ui.hasSelection()) << "the press cleared it";
        lift();
        world.step();
        EXPECT_FALSE(ui.hasSelection());

        // A press with nothing selected leaves nothing selected, even in its own frame.
        press();
        world.step();
        EXPECT_FALSE(ui.hasSelection());
    }
}

} // namespace

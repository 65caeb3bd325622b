// Deep files at the limits the loader sets: objects nested as deep as allowed build, live and
// go from templates too; one level more, or a chain of templates naming templates one too long,
// is one clear error instead of a run out of stack.

#include "TestWorld.h"

#include "platform/content/ContentError.h"
#include "platform/content/LoadContext.h"
#include "platform/content/SceneLoader.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using ::testing::HasSubstr;

// A link of a chain: its own template may name the next one, and it points at the deepest
// object of its copy.
class Link final : public Component {
public:
    std::shared_ptr<const Template> next;
    Ref<Transform> deepest;
};

void registerLink(ComponentRegistry& registry) {
    registry.add<Link>("Link").field("next", &Link::next).field("deepest", &Link::deepest);
}

// A template of objects nested `levels` deep whose root's Link points at the deepest one and
// names the template `next` (none when empty).
std::string deepTemplate(int levels, const std::string& next = {}) {
    std::string json;
    for (int level = 1; level <= levels; ++level) {
        json +=
            R"({"id": "n)" + std::to_string(level) + R"(", "name": "Level )" + std::to_string(level) + "\"";
        if (level == 1)
            json += R"(, "components": [{"type": "Link", "deepest": "#n)" + std::to_string(levels) + "\"" +
                    (next.empty() ? "" : R"(, "next": ")" + next + "\"") + "}]";
        json += level == levels ? "}" : R"(, "children": [)";
    }
    for (int level = 1; level < levels; ++level)
        json += "]}";
    return R"({"object": )" + json + "}";
}

// A content folder of the test's own with the project's settings.
const std::filesystem::path& withProject(const TemporaryFolder& content) {
    std::filesystem::copy_file(contentFolder() / "project.json", content.path() / "project.json");
    return content.path();
}

class NestingTest : public ::testing::Test {
protected:
    // Opens a scene whose one object's Link names this template.
    void openSceneNaming(const std::string& templatePath) {
        content.write("scenes/spawn.json", R"({"objects": [{"name": "Spawner",
            "components": [{"type": "Link", "next": ")" +
                                               templatePath + R"("}]}]})");
        world.engine().openScene((content.path() / "scenes/spawn.json").string());
    }

    std::string failureOfSceneNaming(const std::string& templatePath) {
        try {
            openSceneNaming(templatePath);
        } catch (const ContentError& error) {
            return error.what();
        }
        return {};
    }

    TemporaryFolder content;
    TestWorld world{withProject(content), registerLink};
};

TEST_F(NestingTest, ATemplateAsDeepAsAllowedIsCopiedWithItsReferencesAndGoesAgain) {
    content.write("templates/deep.json", deepTemplate(maximumObjectDepth));
    openSceneNaming("templates/deep.json");
    const Link* spawner = world.find("Spawner")->getComponent<Link>();
    ASSERT_NE(spawner->next, nullptr);

    GameObject& copy = world.engine().instantiate(*spawner->next);
    const Link* link = copy.getComponent<Link>();
    ASSERT_NE(link->deepest.get(), nullptr);
    EXPECT_EQ(link->deepest->name(), "Level 200");
    EXPECT_TRUE(link->deepest->gameObject().activeInHierarchy());
    EXPECT_EQ(&link->deepest->root(), &copy.transform());
    EXPECT_EQ(copy.fileId(), "") << "a copy made at run time keeps no file id";
    world.step();
    const std::size_t objects = world.scene().objectCount();
    world.engine().destroy(copy);
    world.step();
    EXPECT_EQ(world.scene().objectCount(), objects - maximumObjectDepth);
    EXPECT_TRUE(world.log().lines.empty());
}

TEST_F(NestingTest, ATemplateOneLevelTooDeepFailsTheSceneThatNamesIt) {
    content.write("templates/deep.json", deepTemplate(maximumObjectDepth + 1));
    const std::string message = failureOfSceneNaming("templates/deep.json");
    EXPECT_THAT(message, HasSubstr("templates/deep.json"));
    EXPECT_THAT(message, HasSubstr(R"(object "Level 201" (id "n201"))"));
    EXPECT_THAT(message, HasSubstr("at most 200"));
    EXPECT_EQ(world.find("Spawner"), nullptr);
}

// Templates 1 to `length`, each naming the next, each as deep as allowed.
void writeChain(const TemporaryFolder& content, int length) {
    for (int link = 1; link <= length; ++link)
        content.write(
            "templates/link" + std::to_string(link) + ".json",
            deepTemplate(maximumObjectDepth,
                         link < length ? "templates/link" + std::to_string(link + 1) + ".json" : ""));
}

TEST_F(NestingTest, TemplatesNamingTemplatesAsFarAsAllowedAreChecked) {
    writeChain(content, maximumTemplateNesting);
    openSceneNaming("templates/link1.json");
    ASSERT_NE(world.find("Spawner"), nullptr);
    for (int link = 1; link <= maximumTemplateNesting; ++link)
        EXPECT_TRUE(world.assets().isTemplateChecked("templates/link" + std::to_string(link) + ".json"))
            << link;
}

TEST_F(NestingTest, OneTemplateMoreInTheChainFailsNamingTheLastThatWasChecked) {
    writeChain(content, maximumTemplateNesting + 1);
    const std::string message = failureOfSceneNaming("templates/link1.json");
    EXPECT_THAT(message, HasSubstr("templates/link16.json"));
    EXPECT_THAT(message, HasSubstr(R"(object "Level 1" (id "n1"), Link, field "next")"));
    EXPECT_THAT(message, HasSubstr("more than 16 levels deep"));
    EXPECT_EQ(world.find("Spawner"), nullptr);
    EXPECT_FALSE(world.assets().isTemplateChecked("templates/link1.json"))
        << "a failed check is not remembered";
}

} // namespace

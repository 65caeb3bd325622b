/*
 * Checks a list that keeps its elements in the order they were added, by turning its contents into
 * a string of one-letter names and comparing that with an expected string. The fixture owns the
 * members 'a' to 'h' and one list, and its helpers apply a string of letters as adds or removals,
 * left to right. A table of edits feeds one parameterised test, and separate tests cover reads
 * between removals, a member of a second list, and emptiness. When the list is read between edits
 * is part of what is tested, so moving a read changes the case.
 */
#include "CaseName.h"

#include "platform/scene/OrderedList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using platform::ListSlot;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The slot lives inside the element, and the list type is told where to find it through the
// pointer to member given as its second template argument.
struct Member {
    char name;
    ListSlot slot;
};
using Members = platform::OrderedList<Member, &Member::slot>;

class OrderedListTest : public ::testing::Test {
protected:
    // Letter and index are tied here: members[0] is 'a' and members[7] is 'h'. The letter lookup
    // below relies on this.
    OrderedListTest() {
        for (std::size_t i = 0; i < members.size(); ++i)
            members[i].name = static_cast<char>('a' + i);
    }

    // Takes only 'a' to 'h'. For example 'd' gives index 3; a letter outside the range would index
    // past the array, as nothing checks it.
    Member& operator[](char name) { return members[static_cast<std::size_t>(name - 'a')]; }
    void add(const std::string& names) {
        for (char name : names)
            list.add((*this)[name]);
    }
    // Repeated letters and letters that were never added are passed on as they are, which the
    // "bbg" row depends on.
    void remove(const std::string& names) {
        for (char name : names)
            list.remove((*this)[name]);
    }
    std::string names() const {
        std::string out;
        for (const Member* member : list.items())
            out += member->name;
        return out;
    }
    // Every member's own idea of its place agrees with where it stands.
    void expectPlacesMatch() {
        // The list is not edited inside the loop, so this reference and the indices stay in step.
        // A mismatch is reported with the member's letter.
        const std::vector<Member*>& items = list.items();
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(list.indexOf(*items[i]), i) << items[i]->name;
    }

    // Declared before the list, so the members are destroyed after it and outlive it.
    std::array<Member, 8> members;
    Members list;
};

struct EditCase {
    const char* name;
    // The edit strings use the letters 'a' to 'h' and are applied in string order; an empty string
    // makes no edit.
    const char* added;
    const char* removed;
    const char* addedAfter; // before anything reads the list again
    const char* expected;
};

class OrderedListEditTest : public OrderedListTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(OrderedListEditTest, KeepsTheOrderOfWhatStays) {
    const EditCase& c = GetParam();
    add(c.added);
    // The result is dropped on purpose: this read separates the adds from the removals, so the
    // removals start from a list that has already been read. Without it, all three edits would run
    // with no read between them.
    list.items();
    remove(c.removed);
    add(c.addedAfter);
    // The size is asked for before names() reads the items, so it has to be right straight after
    // the edits. For "acdb" it must be 4.
    EXPECT_EQ(list.size(), std::string(c.expected).size());
    EXPECT_EQ(names(), c.expected);
    expectPlacesMatch();
    for (char name : std::string(c.removed))
        if (std::string(c.expected).find(name) == std::string::npos) {
            // Letters that were added back are skipped: in the row that removes "b" and adds it
            // again, 'b' is in "acdb" and so must still be contained.
            EXPECT_FALSE(list.contains((*this)[name])) << name;
        }
}

INSTANTIATE_TEST_SUITE_P(Edits, OrderedListEditTest,
                         ::testing::Values(EditCase{.name = "from the middle",
                                                    .added = "abcdef",
                                                    .removed = "bd",
                                                    .addedAfter = "",
                                                    .expected = "acef"},
                                           EditCase{.name = "from the front, one after another",
                                                    .added = "abcdef",
                                                    .removed = "abc",
                                                    .addedAfter = "",
                                                    .expected = "def"},
                                           EditCase{.name = "from the back",
                                                    .added = "abcdef",
                                                    .removed = "fe",
                                                    .addedAfter = "",
                                                    .expected = "abcd"},
                                           EditCase{.name = "everything",
                                                    .added = "abcdef",
                                                    .removed = "fadbec",
                                                    .addedAfter = "",
                                                    .expected = ""},
                                           EditCase{.name = "then more added while gaps are open",
                                                    .added = "abcdef",
                                                    .removed = "ace",
                                                    .addedAfter = "gh",
                                                    .expected = "bdfgh"},
                                           EditCase{.name = "one removed then added again goes last",
                                                    .added = "abcd",
                                                    .removed = "b",
                                                    .addedAfter = "b",
                                                    .expected = "acdb"},
                                           EditCase{.name = "a member twice, or one never added",
                                                    .added = "abc",
                                                    .removed = "bbg",
                                                    .addedAfter = "",
                                                    .expected = "ac"},
                                           EditCase{.name = "a member added twice is in once",
                                                    .added = "abca",
                                                    .removed = "",
                                                    .addedAfter = "",
                                                    .expected = "abc"}),
                         testing_support::RowName());

TEST_F(OrderedListTest, ReadsBetweenRemovalsSeeEachStep) {
    add("abcde");
    remove("b");
    EXPECT_EQ(names(), "acde");
    // In "abcde" 'd' stood at 3; with 'b' gone the list is "acde" and its index drops to 2.
    EXPECT_EQ(list.indexOf((*this)['d']), 2u);
    remove("a");
    EXPECT_EQ(names(), "cde");
    remove("e");
    EXPECT_EQ(list.items().back()->name, 'd');
    expectPlacesMatch();
}

TEST_F(OrderedListTest, MemberOfAnotherListIsNotRemovedFromThisOne) {
    Members other;
    add("ab");
    Member& stranger = (*this)['h'];
    // 'h' goes into the second list only, while 'a' and 'b' fill the first.
    other.add(stranger);
    // The stranger's place in its own list is 0, which in this list is "a".
    list.remove(stranger);
    EXPECT_EQ(names(), "ab");
    EXPECT_TRUE(other.contains(stranger));
    EXPECT_FALSE(list.contains(stranger));
    EXPECT_THAT(other.items(), ElementsAre(&stranger));
}

TEST_F(OrderedListTest, EmptyListHasNoMembers) {
    EXPECT_TRUE(list.empty());
    add("a");
    EXPECT_FALSE(list.empty());
    remove("a");
    // No items() call has come before this point, so the list must report itself empty from the
    // edits alone.
    EXPECT_TRUE(list.empty());
    EXPECT_THAT(list.items(), IsEmpty());
}

} // namespace

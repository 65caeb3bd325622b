// The hierarchy entries of a save read by member name whatever their class holds besides:
// compactly when all its members are fixed-size primitives, as objects otherwise.

#include "persistence/LevelDataFile.h"
#include "platform/storage/Nrbf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace nrbf = platform::nrbf;
using farm::serializationInfo;
using nrbf::BinaryType;
using nrbf::PrimitiveType;
using ::testing::HasSubstr;

// For a String member the type plays no part in the value, which is null in each entry.
struct EntryMember {
    const char* name;
    BinaryType kind;
    PrimitiveType type;
};

// A save of three entries whose class holds these members; childIndex and parentIndex hold the
// entry's, any other member 7 (or null for a string).
std::string saveWithEntries(const std::vector<EntryMember>& members) {
    // The second size is the number of hierarchy entries; the item arrays and the others stay
    // empty.
    farm::MyLevelData data(0, 3, 0, 0, 0);
    // No entry has equal indexes, so a reader that swapped the two members would be caught: {0,
    // -1} would come back as {-1, 0}.
    data.arrayOfStructure = {{0, -1}, {1, 0}, {2, 1}};
    // Starting from what the writer makes leaves the rest of the record as in an ordinary save;
    // just the entry class and its array are changed below.
    nrbf::Graph graph = nrbf::read(farm::writeLevelData(data));
    // Member 11, counted from zero, refers to the hierarchy array. std::get throws if the object
    // found there is not a StructArray, so a change in the record's layout stops the test here.
    const std::uint32_t arrayIndex = graph.members.at(11).index();
    auto& array = std::get<nrbf::StructArray>(graph.objects.at(arrayIndex).data);
    nrbf::ClassInfo& info = graph.classes.at(array.classIndex);
    // Names and types are parallel lists, the same position describing the same member, so both
    // are emptied and refilled together.
    info.memberNames.clear();
    info.memberTypes.clear();
    for (const EntryMember& member : members) {
        info.memberNames.emplace_back(member.name);
        info.memberTypes.push_back({member.kind, member.type, {}, {}});
    }
    info.valueType = true;
    // The entries become objects of their own, and this array holds references to them in the
    // order of the saved entries.
    nrbf::ValueArray entries{array.elementType, {}};
    for (const serializationInfo& entry : data.arrayOfStructure) {
        // Taken before the entry's values are appended, so it is the index of the first of them.
        // The values must follow in the order of memberNames; with three members, each entry
        // starts three places after the one before.
        const auto first = static_cast<std::uint32_t>(graph.members.size());
        for (const EntryMember& member : members) {
            const std::int64_t value = std::string_view(member.name) == "childIndex"    ? entry.childIndex
                                       : std::string_view(member.name) == "parentIndex" ? entry.parentIndex
                                                                                        : 7;
            // The value is held as 64 raw bits: a parentIndex of -1 becomes all ones, whose low 32
            // bits are again -1 as an Int32.
            graph.members.push_back(member.kind == BinaryType::String
                                        ? nrbf::Value::null()
                                        : nrbf::Value{nrbf::Value::Kind::Primitive, member.type,
                                                      static_cast<std::uint64_t>(value)});
        }
        graph.objects.emplace_back().data.emplace<nrbf::ClassObject>(
            nrbf::ClassObject{array.classIndex, first});
        entries.elements.push_back(nrbf::Value::object(static_cast<std::uint32_t>(graph.objects.size() - 1)));
    }
    // The array keeps its object index, so the record's member still refers to it and needs no
    // change.
    graph.objects.at(arrayIndex).data = std::move(entries);
    return nrbf::write(graph);
}

// Cases without the label cover the compact reading, those with it the reading as objects. A wrong
// childIndex width and a missing childIndex are tried both ways and must give the same message.
TEST(LevelDataFileTest, HierarchyEntriesAreFoundByMemberNameInAnyClassLayout) {
    constexpr auto primitive = BinaryType::Primitive;
    const EntryMember child{"childIndex", primitive, PrimitiveType::Int32};
    const EntryMember parent{"parentIndex", primitive, PrimitiveType::Int32};
    const EntryMember label{"label", BinaryType::String, PrimitiveType::Int32};
    const struct {
        const char* what;
        std::vector<EntryMember> members;
        const char* error; // nullptr: the entries read as saved
    } cases[] = {
        {"the game's own", {child, parent}, nullptr},
        {"reordered, with a short", {parent, {"depth", primitive, PrimitiveType::Int16}, child}, nullptr},
        {"with a string", {child, label, parent}, nullptr},
        {"a 64-bit child", {{"childIndex", primitive, PrimitiveType::Int64}, parent}, "no 32-bit childIndex"},
        {"a 64-bit child and a string",
         {{"childIndex", primitive, PrimitiveType::Int64}, label, parent},
         "no 32-bit childIndex"},
        {"a byte parent", {child, {"parentIndex", primitive, PrimitiveType::Byte}}, "no 32-bit parentIndex"},
        {"no child", {parent}, "has no childIndex"},
        {"no child, with a string", {label, parent}, "has no childIndex"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const std::string bytes = saveWithEntries(test.members);
        if (!test.error) {
            EXPECT_EQ(farm::readLevelData(bytes).data.arrayOfStructure,
                      (std::vector<serializationInfo>{{0, -1}, {1, 0}, {2, 1}}));
            continue;
        }
        // Only a FormatError is expected; another exception leaves the loop and fails the test.
        // ADD_FAILURE, unlike FAIL, lets the remaining cases run.
        try {
            farm::readLevelData(bytes);
            ADD_FAILURE() << "read entries " << test.what;
        } catch (const nrbf::FormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(test.error));
        }
    }
}

} // namespace

/*
 * Turns a MyLevelData into save bytes and back by way of an in-memory object graph. Both
 * directions pass through visitMembers: a GraphBuilder appends each member to a graph that is then
 * written out, and a RecordReader looks each member up by name in a graph read from the bytes. The
 * builder's first object is the root; the later ones are the arrays and strings that members and
 * elements refer to by index. The reader notes null or missing members and throws FormatError for
 * those of the wrong type.
 */
#include "persistence/LevelDataFile.h"

#include "platform/storage/Nrbf.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace farm {

namespace nrbf = platform::nrbf;
using nrbf::BinaryType;
using nrbf::PrimitiveType;

namespace {

constexpr std::string_view levelDataClass = "MyLevelData";
constexpr std::string_view entryClass = "serializationInfo";
// Equals the number of calls in visitMembers. It only sizes a reserve, so a stale count costs a
// reallocation and nothing else.
constexpr std::size_t levelDataMembers = 13;
constexpr std::size_t entrySize = 8; // childIndex and parentIndex, as the stream holds them

// One string object for each distinct text. A scene has a few sorting layers, so a short list
// is searched before a map takes over.
class StringObjects {
public:
    // Calls `add` only for a text not met before and hands out the same value for each repeat. The
    // keys are views, so the caller's strings must stay alive and unchanged as long as this object
    // is used.
    template <class Add> nrbf::Value of(std::string_view text, Add add) {
        for (const auto& [known, object] : few_)
            if (known == text)
                return object;
        // The first 16 distinct texts stay in the list; the 17th is the first to go into the map.
        if (few_.size() < fewLimit)
            return few_.emplace_back(text, add()).second;
        const auto [at, isNew] = many_.try_emplace(text);
        if (isNew)
            at->second = add();
        return at->second;
    }

private:
    static constexpr std::size_t fewLimit = 16;
    std::vector<std::pair<std::string_view, nrbf::Value>> few_;
    std::unordered_map<std::string_view, nrbf::Value> many_;
};

// The record's graph: the root's members fill members[0..13) in order.
class GraphBuilder {
public:
    GraphBuilder() {
        // Class 0 is the root's and starts without members, which member() adds one by one. Class
        // 1 is the hierarchy entry, and entries() refers to it by that number, so the order of
        // these two calls matters.
        graph_.classes.push_back({std::string(levelDataClass), std::string(levelDataLibrary), {}, {}, false});
        graph_.classes.push_back({std::string(entryClass),
                                  std::string(levelDataLibrary),
                                  {"childIndex", "parentIndex"},
                                  {int32Member(), int32Member()},
                                  true});
        // The root must be object 0 with its members starting at 0, because member() appends to
        // the shared member list from its beginning.
        graph_.objects.push_back({0, nrbf::ClassObject{0, 0}});
        graph_.members.reserve(levelDataMembers);
    }

    template <class T> void primitives(const char* name, PrimitiveType type, const std::vector<T>& values) {
        // The array becomes an object of its own, and the root's member holds just a reference to
        // it.
        member(name, {BinaryType::PrimitiveArray, type, {}, {}}, add(nrbf::primitiveArray(type, values)));
    }

    void strings(const char* name, const std::vector<std::optional<std::string>>& values) {
        nrbf::ValueArray array{{BinaryType::String, PrimitiveType::Int32, {}, {}}, {}};
        array.elements.reserve(values.size());
        // Lives for one call, so equal texts share an object within this array but not across
        // arrays.
        StringObjects known;
        // An item without a name becomes a null element, which strings() of the reader turns back
        // into an empty optional; an empty string stays a string.
        for (const auto& text : values)
            array.elements.push_back(text ? known.of(*text, [&] { return add(nrbf::StringObject{*text}); })
                                          : nrbf::Value::null());
        member(name, {BinaryType::StringArray, PrimitiveType::Int32, {}, {}}, add(std::move(array)));
    }

    void entries(const char* name, const std::vector<serializationInfo>& values) {
        // The entries are packed as raw bytes in a single object instead of one object each. The 1
        // is the index of the entry class set up in the constructor.
        nrbf::StructArray array{
            {BinaryType::Class, PrimitiveType::Int32, std::string(entryClass), std::string(levelDataLibrary)},
            1,
            static_cast<std::uint32_t>(values.size()),
            std::vector<std::uint8_t>(values.size() * entrySize)};
        std::uint8_t* at = array.bytes.data();
        for (const serializationInfo& entry : values) {
            // Entry k fills bytes 8k to 8k + 7, the child first: entry 2 has its childIndex at
            // byte 16 and its parentIndex at byte 20.
            std::memcpy(at, &entry.childIndex, 4);
            std::memcpy(at + 4, &entry.parentIndex, 4);
            at += entrySize;
        }
        member(name,
               {BinaryType::Class, PrimitiveType::Int32, std::string(entryClass) + "[]",
                std::string(levelDataLibrary)},
               add(std::move(array)));
    }

    void single(const char* name, float value) {
        member(name, {BinaryType::Primitive, PrimitiveType::Single, {}, {}},
               nrbf::Value::primitive(PrimitiveType::Single, value));
    }

    // Moves the graph out, so this is the last call made on a builder.
    nrbf::Graph finish() { return std::move(graph_); }

private:
    static nrbf::MemberType int32Member() { return {BinaryType::Primitive, PrimitiveType::Int32, {}, {}}; }

    template <class Data> nrbf::Value add(Data data) {
        // The new object's index is its place in the list. With the root at 0, the first array
        // added gets index 1.
        graph_.objects.emplace_back().data.template emplace<Data>(std::move(data));
        return nrbf::Value::object(static_cast<std::uint32_t>(graph_.objects.size() - 1));
    }

    void member(const char* name, nrbf::MemberType type, nrbf::Value value) {
        // Name, type and value are appended together, so position k means the same member in all
        // three lists.
        nrbf::ClassInfo& root = graph_.classes[0];
        root.memberNames.emplace_back(name);
        root.memberTypes.push_back(std::move(type));
        graph_.members.push_back(value);
    }

    nrbf::Graph graph_;
};

// The root's members by name, each checked against the type MyLevelData gives it.
class RecordReader {
public:
    // Keeps a reference to the graph, which must therefore outlive the reader. The root has to be
    // a class object of the right name; its library is not looked at.
    explicit RecordReader(const nrbf::Graph& graph) : graph_(graph) {
        const auto* root = std::get_if<nrbf::ClassObject>(&graph.objects[graph.root].data);
        if (!root || graph.classOf(*root).name != levelDataClass)
            throw nrbf::FormatError("the save holds no " + std::string(levelDataClass) + " at its root");
        root_ = *root;
    }

    template <class T> void primitives(const char* name, PrimitiveType type, std::vector<T>& out) {
        const nrbf::Object* object = present(name, out);
        // Three outcomes: an absent member leaves `out` empty, an array of another element type
        // throws, and a matching one is converted into `out`.
        const auto* array = object ? std::get_if<nrbf::PrimitiveArray>(&object->data) : nullptr;
        if (object && (!array || array->type != type))
            wrongType(name);
        if (array)
            out = nrbf::elementsAs<T>(*array);
    }

    void strings(const char* name, std::vector<std::optional<std::string>>& out) {
        const nrbf::ValueArray* array = valueArray(name, out);
        if (!array)
            return;
        out.reserve(array->elements.size());
        for (const nrbf::Value& element : array->elements) {
            if (element.kind == nrbf::Value::Kind::Null) {
                out.emplace_back();
                continue;
            }
            // Null elements were dealt with above, so anything that is not a string object here is
            // an error.
            const auto* text = objectAs<nrbf::StringObject>(element);
            if (!text)
                wrongType(name);
            out.emplace_back(text->text);
        }
    }

    void entries(const char* name, std::vector<serializationInfo>& out) {
        const nrbf::Object* object = present(name, out);
        // A hierarchy can arrive in two shapes: packed structs, handled by compactEntries, or a
        // list of references to separate entry objects, handled below.
        if (const auto* structs = object ? std::get_if<nrbf::StructArray>(&object->data) : nullptr)
            return compactEntries(*structs, name, out);
        const auto* array = object ? std::get_if<nrbf::ValueArray>(&object->data) : nullptr;
        if (object && !array)
            wrongType(name);
        if (!array)
            return;
        out.reserve(array->elements.size());
        EntryLayout layout;
        for (const nrbf::Value& element : array->elements) {
            // A null element has no object either, so it is rejected along with objects of other
            // kinds.
            const auto* entry = objectAs<nrbf::ClassObject>(element);
            if (!entry)
                wrongType(name);
            // The layout's initial class index matches no real class, so the first element looks
            // its layout up; later elements do so only when their class differs from the one
            // before.
            if (entry->classIndex != layout.classIndex)
                layout = entryLayout(entry->classIndex, name);
            out.push_back(
                {int32(*entry, layout.child, "childIndex"), int32(*entry, layout.parent, "parentIndex")});
        }
    }

    void single(const char* name, float& out) {
        const nrbf::Value* value = graph_.member(root_, name);
        if (!value || value->kind == nrbf::Value::Kind::Null) {
            absent.emplace_back(name);
            out = 0.0f;
            return;
        }
        if (value->kind != nrbf::Value::Kind::Primitive || value->type != PrimitiveType::Single)
            wrongType(name);
        // Copies the stored bit pattern of the float; a numeric conversion of `bits` would give a
        // different value.
        std::memcpy(&out, &value->bits, sizeof out);
    }

    std::vector<std::string> absent;

private:
    [[noreturn]] static void wrongType(const std::string& name) {
        throw nrbf::FormatError("the save's " + name + " is not of the type MyLevelData gives it");
    }

    template <class T> const T* objectAs(const nrbf::Value& value) const {
        return value.kind == nrbf::Value::Kind::Object ? std::get_if<T>(&graph_.objects[value.index()].data)
                                                       : nullptr;
    }

    // The member's object, or nullptr (and the member noted as absent, `out` emptied) for none.
    template <class Vector> const nrbf::Object* present(const char* name, Vector& out) {
        // Emptied before the lookup, so nothing from an earlier read survives when the member is
        // absent.
        out.clear();
        const nrbf::Value* value = graph_.member(root_, name);
        if (!value || value->kind == nrbf::Value::Kind::Null) {
            absent.emplace_back(name);
            return nullptr;
        }
        if (value->kind != nrbf::Value::Kind::Object)
            wrongType(name);
        return &graph_.objects[value->index()];
    }

    template <class Vector> const nrbf::ValueArray* valueArray(const char* name, Vector& out) {
        const nrbf::Object* object = present(name, out);
        const auto* array = object ? std::get_if<nrbf::ValueArray>(&object->data) : nullptr;
        if (object && !array)
            wrongType(name);
        return array;
    }

    void compactEntries(const nrbf::StructArray& array, const char* name,
                        std::vector<serializationInfo>& out) {
        const EntryLayout layout = entryLayout(array.classIndex, name);
        const nrbf::ClassInfo& info = graph_.classes[array.classIndex];
        // Both members are checked to be 32-bit integers before any bytes are copied, since the
        // loop below takes exactly four bytes for each.
        for (const std::size_t position : {layout.child, layout.parent})
            if (info.memberTypes[position].primitive != PrimitiveType::Int32)
                throw nrbf::FormatError("a hierarchy entry of the save has no 32-bit " +
                                        info.memberNames[position]);
        // Offsets and stride come from the class as the file describes it, so extra or reordered
        // members are stepped over. For the class the builder writes, the offsets are 0 and 4 and
        // the stride is 8.
        const auto offsets = nrbf::structLayout(info);
        const std::size_t size = offsets->back();
        const std::size_t child = (*offsets)[layout.child];
        const std::size_t parent = (*offsets)[layout.parent];
        out.resize(array.length);
        const std::uint8_t* at = array.bytes.data();
        for (serializationInfo& entry : out) {
            std::memcpy(&entry.childIndex, at + child, 4);
            std::memcpy(&entry.parentIndex, at + parent, 4);
            at += size;
        }
    }

    // Where a hierarchy entry's class keeps its two members; found once per class.
    struct EntryLayout {
        std::uint32_t classIndex = 0xffffffff;
        std::size_t child = 0;
        std::size_t parent = 0;
    };

    // Finds the two members by name, so their order is free: a class that lists parentIndex first
    // gives child 1 and parent 0.
    EntryLayout entryLayout(std::uint32_t classIndex, const char* name) const {
        const nrbf::ClassInfo& info = graph_.classes[classIndex];
        if (info.name != entryClass)
            wrongType(name);
        const auto position = [&](std::string_view member) {
            const auto at = std::find(info.memberNames.begin(), info.memberNames.end(), member);
            if (at == info.memberNames.end())
                throw nrbf::FormatError("a hierarchy entry of the save has no " + std::string(member));
            return static_cast<std::size_t>(at - info.memberNames.begin());
        };
        return {classIndex, position("childIndex"), position("parentIndex")};
    }

    std::int32_t int32(const nrbf::ClassObject& entry, std::size_t position, const char* name) const {
        // All objects' members lie in one list, each object's in a row from firstMember: with
        // firstMember 20, position 1 is members[21].
        const nrbf::Value& value = graph_.members[entry.firstMember + position];
        if (value.kind != nrbf::Value::Kind::Primitive || value.type != PrimitiveType::Int32)
            throw nrbf::FormatError("a hierarchy entry of the save has no 32-bit " + std::string(name));
        return static_cast<std::int32_t>(value.bits);
    }

    const nrbf::Graph& graph_;
    nrbf::ClassObject root_;
};

// Both directions walk the members in file order through the same calls.
template <class Visitor, class Data> void visitMembers(Visitor& visit, Data& data) {
    // When writing, this order becomes the member order of the file. When reading, members are
    // found by name, and the order only decides how absent ones are listed. A new member needs one
    // call here to be both written and read.
    visit.primitives("arrayOfPositionsX", PrimitiveType::Single, data.arrayOfPositionsX);
    visit.primitives("arrayOfPositionsY", PrimitiveType::Single, data.arrayOfPositionsY);
    visit.primitives("arrayOfPositionsZ", PrimitiveType::Single, data.arrayOfPositionsZ);
    visit.primitives("arrayOfLocalScaleX", PrimitiveType::Single, data.arrayOfLocalScaleX);
    visit.primitives("arrayOfBaseSortingOrder", PrimitiveType::Int32, data.arrayOfBaseSortingOrder);
    visit.strings("arrayOfSortingLayerName", data.arrayOfSortingLayerName);
    visit.primitives("arrayOfIsAllowToDrag", PrimitiveType::Boolean, data.arrayOfIsAllowToDrag);
    visit.primitives("arrayOfActiveStatus", PrimitiveType::Boolean, data.arrayOfActiveStatus);
    visit.primitives("arrayOfGeneratorObjectUsed", PrimitiveType::Int32, data.arrayOfGeneratorObjectUsed);
    visit.primitives("arrayOfSwitcherObjectsUsed", PrimitiveType::Boolean, data.arrayOfSwitcherObjectsUsed);
    visit.primitives("arrayOfStateChangerObjectsUsed", PrimitiveType::Int32,
                     data.arrayOfStateChangerObjectsUsed);
    visit.entries("arrayOfStructure", data.arrayOfStructure);
    visit.single("CameraX", data.CameraX);
}

} // namespace

std::string writeLevelData(const MyLevelData& data) {
    GraphBuilder builder;
    visitMembers(builder, data);
    return nrbf::write(builder.finish());
}

LevelDataRead readLevelData(std::string_view bytes) {
    const nrbf::Graph graph = nrbf::read(bytes);
    // The reader refers to `graph`, so the graph is a named local that lives until the return.
    RecordReader reader(graph);
    LevelDataRead result;
    visitMembers(reader, result.data);
    // Taken only after the visit, which is what fills the list.
    result.absentMembers = std::move(reader.absent);
    return result;
}

} // namespace farm

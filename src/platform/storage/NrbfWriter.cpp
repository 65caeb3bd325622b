/*
 * Serializes a Graph into one binary string, breadth-first from its root. Writer::run writes the
 * header, then takes objects from a queue until it is empty. A reference to an object not met
 * before writes only its id and queues the object, while structs, and strings at their first use,
 * are written on the spot. Ids gives out the ids from one shared counter, so the order in which
 * values, libraries and structs are visited decides the numbers in the stream, and moving a
 * look-up changes the output. Class metadata and library names are written once, and the tables in
 * Writer remember the ids that later records refer to.
 */
#include "platform/storage/Nrbf.h"
#include "platform/storage/NrbfRecords.h"

#include <deque>
#include <unordered_map>

namespace platform::nrbf {

namespace {

// Bounds the recursion from object through classObject and reference back to object, which a
// struct that contains itself would otherwise keep up without end.
constexpr int maxInlineDepth = 64;

// Hands out object ids as the .NET formatter does, so that our files match its files byte for
// byte: one counter for objects and libraries, bumped by every look-up except a repeat of the
// one just before, and negative ids for structs written inline.
class Ids {
public:
    // Objects are told apart by index and leave text empty. Strings and libraries are told apart
    // by text and leave index 0, so two string objects with equal text share one id.
    struct Key {
        int space = 0; // objects, strings, libraries
        std::uint32_t index = 0;
        std::string_view text;
        bool operator==(const Key&) const = default;
    };

    std::int32_t lookUp(const Key& key, bool& isNew) {
        if (key == previous_) {
            isNew = false;
            return previousId_;
        }
        // The number is used up even when the key turns out to be known, which leaves gaps.
        // Looking up A, B, A, C gives 1, 2, 1, 4: the second A takes 3 and drops it.
        const std::int32_t candidate = next_++;
        std::int32_t id;
        if (key.space == 0) {
            const auto [at, inserted] = objects_.emplace(key.index, candidate);
            id = at->second;
            isNew = inserted;
        } else {
            // Space 1 goes to the first table and space 2 to the second, so a string and a library
            // with the same text get different ids.
            auto& table = texts_[key.space - 1];
            const auto known = table.find(key.text);
            isNew = known == table.end();
            id = isNew ? table.emplace(key.text, candidate).first->second : known->second;
        }
        previous_ = key;
        previousId_ = id;
        return id;
    }

    // A key that lookUp gave `id` before, without looking it up again; the counter moves as it
    // would there.
    std::int32_t again(const Key& key, std::int32_t id) {
        // Ids differ between keys, so comparing ids tells as much as comparing keys, without
        // touching the text. A repeat of the latest look-up leaves the counter alone; anything
        // else uses up one number.
        if (id != previousId_) {
            ++next_;
            previous_ = key;
            previousId_ = id;
        }
        return id;
    }

    // Shares the counter with lookUp: with next_ at 7 it returns -7, and the next new object gets
    // 8. It leaves previous_ as it is, so a look-up repeated across an inline struct still counts
    // as a repeat.
    std::int32_t inlineValue() { return -next_++; }

private:
    std::int32_t next_ = 1;
    // No real key has space -1, so the first look-up can't pass for a repeat.
    Key previous_{-1, 0, {}};
    std::int32_t previousId_ = 0;
    std::unordered_map<std::uint32_t, std::int32_t> objects_;
    // The keys are views of text held by the graph, which must stay alive and unchanged while the
    // writer runs.
    std::unordered_map<std::string_view, std::int32_t> texts_[2];
};

// Good for one run: the tables fill up as the stream is written, and run moves the output away at
// the end.
class Writer {
public:
    explicit Writer(const Graph& graph)
        : graph_(graph), metadataIds_(graph.classes.size(), 0), stringIds_(graph.objects.size(), 0) {}

    std::string run() {
        const std::uint32_t root = checkedIndex(graph_.root);
        bool isNew = false;
        // The root is looked up before anything else and so gets id 1. This also makes it known,
        // so a reference back to it is not queued again.
        const std::int32_t rootId = ids_.lookUp({0, root, {}}, isNew);
        out_.reserve(expectedSize());
        record(Record::SerializedStreamHeader);
        i32(rootId);
        i32(-1);
        i32(1);
        i32(0);
        queue_.push_back({root, rootId});
        // Writing an object can append to the queue. The entry is copied out and popped first, so
        // nothing here points into the queue while it changes.
        while (!queue_.empty()) {
            const auto [index, id] = queue_.front();
            queue_.pop_front();
            object(index, id, 0);
        }
        record(Record::MessageEnd);
        return std::move(out_);
    }

private:
    [[noreturn]] static void fail(const std::string& what) {
        throw std::invalid_argument("nrbf::write: " + what);
    }

    std::uint32_t checkedIndex(std::uint32_t index) const {
        if (index >= graph_.objects.size())
            fail("object index " + std::to_string(index) + " out of range");
        return index;
    }

    // Enough room that the output rarely grows: every record's fixed part and its bytes.
    std::size_t expectedSize() const {
        // An estimate only; when it falls short the string just reallocates. The 5 per array
        // element below is the size of one MemberReference: a record byte and a four-byte id.
        std::size_t size = 64 + 16 * graph_.members.size();
        for (const Object& object : graph_.objects) {
            size += 24;
            if (const auto* text = std::get_if<StringObject>(&object.data))
                size += text->text.size();
            else if (const auto* primitives = std::get_if<PrimitiveArray>(&object.data))
                size += primitives->bytes.size();
            else if (const auto* values = std::get_if<ValueArray>(&object.data))
                size += 5 * values->elements.size();
            else if (const auto* structs = std::get_if<StructArray>(&object.data))
                size += classWithIdSize * structs->length + structs->bytes.size();
        }
        for (const ClassInfo& info : graph_.classes)
            for (const std::string& name : info.memberNames)
                size += name.size() + 16;
        return size;
    }

    template <std::size_t size> void bytes(const void* data) { std::memcpy(grow(size), data, size); }

    void record(Record type) { out_.push_back(static_cast<char>(type)); }
    void u8(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
    void i32(std::int32_t value) { bytes<4>(&value); }

    // The length counts bytes, not characters, and goes out seven bits at a time, lowest first,
    // with the top bit set on every byte but the last. A length of 300 becomes AC 02: the low
    // seven bits are 2C, plus 80, and 300 >> 7 is 2.
    void lengthPrefixedString(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            u8(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        u8(static_cast<std::uint8_t>(length));
        out_.append(text);
    }

    // Writes a whole BinaryLibrary record on first use, so it must be called before the record
    // that needs the id has begun, or it would land in the middle of it. A name already in
    // libraryIds_ returns early and does not move the id counter.
    std::int32_t library(const std::string& name) {
        const auto known = libraryIds_.find(name);
        if (known != libraryIds_.end())
            return known->second;
        bool isNew = false;
        const std::int32_t id = ids_.lookUp({2, 0, name}, isNew);
        libraryIds_.emplace(name, id);
        record(Record::BinaryLibrary);
        i32(id);
        lengthPrefixedString(name);
        return id;
    }

    void declareLibraryOf(const MemberType& type) {
        if (type.kind == BinaryType::Class)
            library(type.library);
    }

    void typeKind(const MemberType& type) { u8(static_cast<std::uint8_t>(type.kind)); }

    // For a Class the library must have been declared already, since at() throws on an unknown
    // name. Kinds that fall to the default have nothing to add beyond the byte typeKind wrote.
    void typeInfo(const MemberType& type) {
        switch (type.kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            u8(static_cast<std::uint8_t>(type.primitive));
            break;
        case BinaryType::SystemClass:
            lengthPrefixedString(type.typeName);
            break;
        case BinaryType::Class:
            lengthPrefixedString(type.typeName);
            i32(libraryIds_.at(type.library));
            break;
        default:
            break;
        }
    }

    // Copies the first bytes of bits as they lie in memory, which relies on the little-endian
    // assertion in NrbfRecords.h. Char and Decimal have size 0 and end in the failure.
    void primitiveBits(const Value& value) {
        switch (primitiveSize(value.type)) {
        case 1:
            return bytes<1>(&value.bits);
        case 2:
            return bytes<2>(&value.bits);
        case 4:
            return bytes<4>(&value.bits);
        case 8:
            return bytes<8>(&value.bits);
        default:
            fail("primitive type " + std::to_string(static_cast<int>(value.type)) + " cannot be written");
        }
    }

    // The index must have been checked by the caller. depth counts the inline structs around this
    // object and is 0 for one from the queue; primitive and struct arrays don't need it because
    // they hold no references.
    void object(std::uint32_t index, std::int32_t id, int depth) {
        const Object& object = graph_.objects[index];
        if (const auto* instance = std::get_if<ClassObject>(&object.data))
            classObject(*instance, id, depth);
        else if (const auto* text = std::get_if<StringObject>(&object.data))
            string(id, text->text);
        else if (const auto* primitives = std::get_if<PrimitiveArray>(&object.data))
            primitiveArray(*primitives, id);
        else if (const auto* structs = std::get_if<StructArray>(&object.data))
            structArray(*structs, id);
        else
            valueArray(std::get<ValueArray>(object.data), id, depth);
    }

    const ClassInfo& classAt(std::uint32_t classIndex) const {
        if (classIndex >= graph_.classes.size())
            fail("class index " + std::to_string(classIndex) + " out of range");
        const ClassInfo& info = graph_.classes[classIndex];
        // classObject walks names and types with one index, so the two lists must be equally long.
        if (info.memberTypes.size() != info.memberNames.size())
            fail("class " + info.name + " has no member types for its members");
        return info;
    }

    // The member values are a slice of graph_.members: member i of the class lies at firstMember +
    // i.
    void classObject(const ClassObject& instance, std::int32_t id, int depth) {
        const ClassInfo& info = classAt(instance.classIndex);
        const std::size_t members = info.memberNames.size();
        if (instance.firstMember + members > graph_.members.size())
            fail("the members of a " + info.name + " are out of range");
        classRecord(instance.classIndex, id);
        for (std::size_t i = 0; i < members; ++i) {
            const Value& value = graph_.members[instance.firstMember + i];
            const MemberType& type = info.memberTypes[i];
            // A member declared primitive is written as bare bits, because the metadata already
            // gives its type. Any other member starts with a record, and a primitive held there
            // carries its own type byte.
            if (type.kind != BinaryType::Primitive) {
                reference(value, depth);
            } else if (value.kind != Value::Kind::Primitive || value.type != type.primitive) {
                fail(info.name + "." + info.memberNames[i] + " does not hold its primitive type");
            } else {
                primitiveBits(value);
            }
        }
    }

    // The record that begins an object of the class: its metadata the first time, after that a
    // reference to the object that gave it.
    void classRecord(std::uint32_t classIndex, std::int32_t id) {
        // The index is used unchecked here; both callers have passed it through classAt.
        const ClassInfo& info = graph_.classes[classIndex];
        if (const std::int32_t metadataId = metadataIds_[classIndex]) {
            classWithId(grow(classWithIdSize), id, metadataId);
        } else {
            // The libraries come out before the class record begins: the class's own first, then
            // those of its members in order. That order fixes their ids.
            const std::int32_t libraryId = info.library.empty() ? 0 : library(info.library);
            for (const MemberType& type : info.memberTypes)
                declareLibraryOf(type);
            // Set before the members are written, so an object of the same class nested inside
            // this one already refers to this metadata. If the first object has id 5, a later one
            // with id 8 begins with just ClassWithId, 8, 5. The id is negative when an inline
            // struct came first.
            metadataIds_[classIndex] = id;
            record(info.library.empty() ? Record::SystemClassWithMembersAndTypes
                                        : Record::ClassWithMembersAndTypes);
            i32(id);
            lengthPrefixedString(info.name);
            i32(static_cast<std::int32_t>(info.memberNames.size()));
            for (const std::string& name : info.memberNames)
                lengthPrefixedString(name);
            // All the kinds come first and then all the extra type data, so the two loops can't be
            // merged.
            for (const MemberType& type : info.memberTypes)
                typeKind(type);
            for (const MemberType& type : info.memberTypes)
                typeInfo(type);
            if (!info.library.empty())
                i32(libraryId);
        }
    }

    void string(std::int32_t id, std::string_view text) {
        record(Record::BinaryObjectString);
        i32(id);
        lengthPrefixedString(text);
    }

    // A value where a reference belongs: strings at their first use and structs go inline,
    // everything else is a reference to an object written later.
    void reference(const Value& value, int depth) {
        switch (value.kind) {
        case Value::Kind::Null:
            record(Record::ObjectNull);
            return;
        case Value::Kind::Primitive:
            record(Record::MemberPrimitiveTyped);
            u8(static_cast<std::uint8_t>(value.type));
            primitiveBits(value);
            return;
        case Value::Kind::Object:
            break;
        }
        const std::uint32_t index = checkedIndex(value.index());
        const Object& target = graph_.objects[index];
        bool isNew = false;
        if (const auto* text = std::get_if<StringObject>(&target.data)) {
            std::int32_t& id = stringIds_[index];
            // This very string object was written or referenced before. again skips hashing the
            // text but moves the counter as a look-up would, which keeps later ids the same.
            if (id != 0)
                return memberReference(ids_.again({1, 0, text->text}, id));
            // The text may still be known from another string object with equal content; then only
            // a reference is written, and the id is remembered for this index too.
            id = ids_.lookUp({1, 0, text->text}, isNew);
            if (isNew)
                string(id, text->text);
            else
                memberReference(id);
            return;
        }
        const auto* instance = std::get_if<ClassObject>(&target.data);
        // A class index out of range is not reported here: the object is queued like any other,
        // and classAt fails when its turn comes.
        if (instance && instance->classIndex < graph_.classes.size() &&
            graph_.classes[instance->classIndex].valueType) {
            if (depth >= maxInlineDepth)
                fail("structs nested deeper than " + std::to_string(maxInlineDepth));
            // Structs have no identity in the stream: one that is referenced twice is written out
            // twice, each time with a fresh negative id.
            object(index, ids_.inlineValue(), depth + 1);
            return;
        }
        const std::int32_t id = ids_.lookUp({0, index, {}}, isNew);
        memberReference(id);
        // Only the first reference queues the object, so shared objects are written once and
        // cycles come to an end.
        if (isNew)
            queue_.push_back({index, id});
    }

    void memberReference(std::int32_t id) {
        record(Record::MemberReference);
        i32(id);
    }

    void primitiveArray(const PrimitiveArray& array, std::int32_t id) {
        // The test for size 0 is needed as well: an empty Char array would pass the length
        // comparison, as 0 equals 0.
        if (array.bytes.size() != array.length * primitiveSize(array.type) || primitiveSize(array.type) == 0)
            fail("a primitive array whose bytes do not match its length and type");
        record(Record::ArraySinglePrimitive);
        i32(id);
        i32(static_cast<std::int32_t>(array.length));
        u8(static_cast<std::uint8_t>(array.type));
        out_.append(reinterpret_cast<const char*>(array.bytes.data()), array.bytes.size());
    }

    void binaryArray(const MemberType& elementType, std::int32_t id, std::int32_t length) {
        declareLibraryOf(elementType);
        record(Record::BinaryArray);
        i32(id);
        u8(static_cast<std::uint8_t>(BinaryArrayType::Single));
        i32(1);
        i32(length);
        typeKind(elementType);
        typeInfo(elementType);
    }

    void structArray(const StructArray& array, std::int32_t id) {
        const auto layout = structLayout(classAt(array.classIndex));
        if (!layout)
            fail("an array of structs of " + graph_.classes[array.classIndex].name +
                 ", which has members other than fixed-size primitives");
        // The last entry of the layout is taken as the size of one element in array.bytes.
        const std::size_t size = layout->back();
        if (array.elementType.kind != BinaryType::Class && array.elementType.kind != BinaryType::SystemClass)
            fail("an array of structs whose element type is no class");
        if (array.bytes.size() != array.length * size)
            fail("an array of structs whose bytes do not match its length and class");
        binaryArray(array.elementType, id, static_cast<std::int32_t>(array.length));
        // Without elements no metadata is written, so the class stays unannounced for its next
        // user. It also keeps length - 1 below from wrapping around.
        if (array.length == 0)
            return;
        const auto* members = reinterpret_cast<const char*>(array.bytes.data());
        // Writes full metadata or, if the class is known, a short record. Either way metadataIds_
        // is set afterwards, which the elements after this one depend on.
        classRecord(array.classIndex, ids_.inlineValue());
        out_.append(members, size);
        // The other elements refer to the first one's metadata: records of one size, written in place.
        const std::int32_t metadataId = metadataIds_[array.classIndex];
        // With 3 elements of 8 bytes this makes room for 2 * (9 + 8) = 34 bytes. The pointer holds
        // only while out_ doesn't grow, so nothing in the loop may append.
        char* at = grow((array.length - 1) * (classWithIdSize + size));
        for (std::uint32_t i = 1; i < array.length; ++i) {
            members += size;
            classWithId(at, ids_.inlineValue(), metadataId);
            std::memcpy(at + classWithIdSize, members, size);
            at += classWithIdSize + size;
        }
    }

    // One record byte and two four-byte ids.
    static constexpr std::size_t classWithIdSize = 9;

    static void classWithId(char* at, std::int32_t id, std::int32_t metadataId) {
        at[0] = static_cast<char>(Record::ClassWithId);
        // memcpy because the ids follow a single byte and are generally not aligned.
        std::memcpy(at + 1, &id, 4);
        std::memcpy(at + 5, &metadataId, 4);
    }

    // Makes room for `size` more bytes; returns where they begin.
    char* grow(std::size_t size) {
        // Kept as an offset because resize may move the buffer. For the same reason the returned
        // pointer is valid only until the next append.
        const std::size_t at = out_.size();
        out_.resize(at + size);
        return out_.data() + at;
    }

    void valueArray(const ValueArray& array, std::int32_t id, int depth) {
        const auto length = static_cast<std::int32_t>(array.elements.size());
        if (array.elementType.kind == BinaryType::String || array.elementType.kind == BinaryType::Object) {
            record(array.elementType.kind == BinaryType::String ? Record::ArraySingleString
                                                                : Record::ArraySingleObject);
            i32(id);
            i32(length);
        } else {
            binaryArray(array.elementType, id, length);
        }
        // Nulls are held back and written as one run before the next other element, or after the
        // last one. The elements null, null, A, null become a run of 2, A and a single ObjectNull.
        std::size_t nulls = 0;
        for (const Value& element : array.elements) {
            if (element.kind == Value::Kind::Null) {
                ++nulls;
                continue;
            }
            nullRun(nulls);
            nulls = 0;
            reference(element, depth);
        }
        nullRun(nulls);
    }

    // Picks the shortest form for the count: one null takes 1 byte, 2 to 255 take 2 bytes, and
    // from 256 on, where the count no longer fits a byte, 5 bytes.
    void nullRun(std::size_t nulls) {
        if (nulls == 0)
            return;
        if (nulls == 1) {
            record(Record::ObjectNull);
        } else if (nulls < 256) {
            record(Record::ObjectNullMultiple256);
            u8(static_cast<std::uint8_t>(nulls));
        } else {
            record(Record::ObjectNullMultiple);
            i32(static_cast<std::int32_t>(nulls));
        }
    }

    // An object whose id is already in the stream but whose own record is still to come.
    struct Pending {
        std::uint32_t index;
        std::int32_t id;
    };

    const Graph& graph_;
    std::string out_;
    Ids ids_;
    std::deque<Pending> queue_;
    std::unordered_map<std::string, std::int32_t> libraryIds_;
    std::vector<std::int32_t> metadataIds_; // by class index; 0 until its metadata is written
    std::vector<std::int32_t> stringIds_;   // by object index; 0 until the string is written
};

} // namespace

// Reads the graph without changing it. Inconsistencies found on the way throw
// std::invalid_argument, and the caller then gets no partial output.
std::string write(const Graph& graph) {
    return Writer(graph).run();
}

} // namespace platform::nrbf

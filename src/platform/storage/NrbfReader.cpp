/*
 * Turns one serialization stream into a Graph in a single forward pass over the records, followed
 * by one walk over the values. While records are read, an object value holds a stream id, and
 * IdTable notes the index each id was given; resolve() swaps ids for indices after the message
 * end, so a value's bits are no index before that. Lengths and counts are checked against the
 * bytes left or a shared budget before memory is set aside for them. Arrays of plain structs take
 * a compact path that falls back to ordinary objects when another kind of element turns up.
 * Malformed input ends in a FormatError, and the half-built graph goes with the Reader.
 */
#include "platform/storage/Nrbf.h"
#include "platform/storage/NrbfRecords.h"

#include <unordered_map>

namespace platform::nrbf {

// Searches the class's names in order and uses the position found as an offset from firstMember,
// so names and values must stay in step. The pointer goes into Graph::members and is lost when
// that vector grows.
const Value* Graph::member(const ClassObject& object, std::string_view name) const {
    const ClassInfo& info = classOf(object);
    for (std::size_t i = 0; i < info.memberNames.size(); ++i)
        if (info.memberNames[i] == name)
            return &members[object.firstMember + i];
    return nullptr;
}

// Adds up the member sizes in order: an Int32 followed by a Double gives 0, 4 and the total 12. A
// class with no members gives the single entry 0.
std::optional<std::vector<std::size_t>> structLayout(const ClassInfo& info) {
    // A class read without member types has names but no types, so the counts differ and no layout
    // can be given.
    if (info.memberTypes.size() != info.memberNames.size())
        return std::nullopt;
    std::vector<std::size_t> offsets;
    offsets.reserve(info.memberTypes.size() + 1);
    std::size_t size = 0;
    for (const MemberType& type : info.memberTypes) {
        const std::size_t bytes = type.kind == BinaryType::Primitive ? primitiveSize(type.primitive) : 0;
        if (bytes == 0)
            return std::nullopt;
        offsets.push_back(size);
        size += bytes;
    }
    offsets.push_back(size);
    return offsets;
}

namespace {

// These markers share the value range of real object indices, so code that takes an index from
// IdTable must test for them before using it.
constexpr std::uint32_t noObject = 0xffffffff;
constexpr std::uint32_t inStructArray = 0xfffffffe; // an id taken by an element of a StructArray

// Object index by stream id. Writers hand out ids from a counter, so most fit in two dense
// tables (positive and negative ids); their size is bounded by the stream's, whatever its ids.
class IdTable {
public:
    explicit IdTable(std::size_t streamBytes) : denseLimit_(streamBytes) {}

    bool insert(std::int32_t id, std::uint32_t index) {
        std::uint32_t* slot = denseSlot(id, true);
        if (!slot)
            return sparse_.emplace(id, index).second;
        // An id held by a struct array element counts as taken too, since its marker differs from
        // noObject.
        if (*slot != noObject)
            return false;
        *slot = index;
        return true;
    }

    // Gives an id that insert() took another index.
    void replace(std::int32_t id, std::uint32_t index) {
        std::uint32_t* slot = denseSlot(id, false);
        // The slot for an absent id is the shared missing_; writing to it would make every other
        // absent id look present.
        if (slot && slot != &missing_)
            *slot = index;
        else
            sparse_[id] = index;
    }

    std::uint32_t find(std::int32_t id) {
        if (const std::uint32_t* slot = denseSlot(id, false))
            return *slot;
        const auto found = sparse_.find(id);
        return found == sparse_.end() ? noObject : found->second;
    }

private:
    // Picks the table slot for an id, or nullptr when the id belongs in the sparse map. The limit
    // never changes, so insert, replace and find agree on where an id lives. The pointer holds
    // only until the table next grows.
    std::uint32_t* denseSlot(std::int32_t id, bool grow) {
        // Widened first, because negating the smallest 32-bit id would overflow.
        const std::int64_t wide = id;
        const auto magnitude = static_cast<std::size_t>(wide < 0 ? -wide : wide);
        if (magnitude > denseLimit_)
            return nullptr;
        std::vector<std::uint32_t>& table = wide < 0 ? negative_ : positive_;
        if (magnitude >= table.size()) {
            if (!grow)
                return &missing_;
            // Doubles the table, but goes at least as far as the id and never past the limit. With
            // a limit of 1000 and 600 slots, id 700 asks for 1200 and gets 1001, enough for
            // magnitudes 0 to 1000.
            table.resize(std::min(denseLimit_ + 1, std::max(magnitude + 1, 2 * table.size())), noObject);
        }
        return &table[magnitude];
    }

    std::size_t denseLimit_;
    std::vector<std::uint32_t> positive_;
    std::vector<std::uint32_t> negative_;
    std::unordered_map<std::int32_t, std::uint32_t> sparse_;
    std::uint32_t missing_ = noObject;
};

// One pass over the bytes. Object references are kept as stream ids until the message end,
// then resolved to indices, so forward references and cycles need nothing special.
class Reader {
public:
    // With the default limits a stream of 1000 bytes gets a budget of 65536 + 8 * 1000 = 73536
    // elements and members. The size is capped at maxBytes here because run() refuses a longer
    // stream only later.
    Reader(std::string_view bytes, const ReadLimits& limits)
        : bytes_(bytes), limits_(limits),
          budget_(limits.extraElements + limits.elementsPerByte * std::min(bytes.size(), limits.maxBytes)),
          indexOfId_(std::min(bytes.size(), limits.maxBytes)) {}

    // Works once per Reader, as it moves the graph out at the end.
    Graph run() {
        if (bytes_.size() > limits_.maxBytes)
            fail("the stream is " + std::to_string(bytes_.size()) + " bytes, more than the " +
                 std::to_string(limits_.maxBytes) + " allowed");
        if (bytes_.empty() || static_cast<Record>(u8()) != Record::SerializedStreamHeader)
            fail("not a serialization stream: it does not begin with a header record");
        const std::int32_t rootId = i32();
        i32(); // header id, unused by the binary formatter
        const std::int32_t major = i32();
        const std::int32_t minor = i32();
        if (major != 1 || minor != 0)
            fail("stream version " + std::to_string(major) + "." + std::to_string(minor) + ", not 1.0");
        // Each round takes one top-level object with everything nested in it. Only a message end
        // leaves the loop; a stream that stops sooner fails in take().
        for (;;) {
            const Record record = nextRecord();
            if (record == Record::MessageEnd)
                break;
            if (!isObjectRecord(record))
                fail("record type " + std::to_string(static_cast<int>(record)) + " outside an object");
            objectRecord(record, 0);
        }
        if (position_ != bytes_.size())
            fail(std::to_string(bytes_.size() - position_) + " bytes after the message end");
        // Must wait until all records are read, because a reference may name an object that comes
        // later in the stream.
        resolve();
        graph_.root = indexOfId_.find(rootId);
        // An element of a struct array has an id but no entry in Graph::objects, so it cannot be
        // the root either.
        if (graph_.root == noObject || graph_.root == inStructArray)
            fail("the root object " + std::to_string(rootId) + " is not in the stream");
        return std::move(graph_);
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw FormatError("at byte " + std::to_string(position_) + ": " + what);
    }

    std::size_t remaining() const { return bytes_.size() - position_; }

    // The one place that moves the position. The count is compared with what remains, not added to
    // the position, so a huge count cannot wrap round. On failure the position stays at the start
    // of the read, and the message names that byte.
    const char* take(std::size_t count) {
        if (count > remaining())
            fail("the stream ends " + std::to_string(count - remaining()) + " bytes early");
        const char* at = bytes_.data() + position_;
        position_ += count;
        return at;
    }

    std::uint8_t u8() { return static_cast<std::uint8_t>(*take(1)); }

    std::int32_t i32() {
        std::int32_t value;
        // Copied because the stream gives no alignment. The bytes are taken in the host's order,
        // so this relies on a little-endian machine, as the copies into Value::bits do.
        std::memcpy(&value, take(4), 4);
        return value;
    }

    std::int32_t count(const char* what) {
        const std::int32_t value = i32();
        if (value < 0)
            fail("negative " + std::string(what) + " " + std::to_string(value));
        return value;
    }

    // Called before the elements are made, since a short run of nulls can claim a huge length. The
    // budget covers the whole stream, not each array, so many small claims add up as well.
    void spend(std::size_t elements) {
        if (elements > budget_)
            fail("more array elements and members than " + std::to_string(bytes_.size()) + " bytes can hold");
        budget_ -= elements;
    }

    // The length comes in groups of seven bits, lowest first, with the top bit saying that more
    // follow: 0xAC 0x02 is 44 + (2 << 7) = 300.
    std::string lengthPrefixedString() {
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t byte = u8();
            // The fifth byte may add only bits 28 to 30. The test also refuses a continuation bit
            // there, so the loop ends after five bytes at the latest.
            if (shift == 28 && byte > 0x07)
                fail("a string length that does not fit 31 bits");
            length |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0)
                break;
        }
        const char* text = take(length);
        return std::string(text, length);
    }

    // Library declarations may come before any record, so they are taken in here and callers don't
    // meet them. The byte is cast unchecked; callers must be ready for a value that is no Record.
    Record nextRecord() {
        for (;;) {
            const auto record = static_cast<Record>(u8());
            if (record != Record::BinaryLibrary)
                return record;
            const std::int32_t id = i32();
            std::string name = lengthPrefixedString();
            if (!libraries_.emplace(id, std::move(name)).second)
                fail("library id " + std::to_string(id) + " given twice");
        }
    }

    static bool isClassRecord(Record record) {
        // Relies on the class records being one unbroken range of Record values.
        return record >= Record::ClassWithId && record <= Record::ClassWithMembersAndTypes;
    }

    // Nulls, references and typed primitives are left out: they bring no object id of their own
    // and may stand only inside an object.
    static bool isObjectRecord(Record record) {
        switch (record) {
        case Record::ClassWithId:
        case Record::SystemClassWithMembers:
        case Record::ClassWithMembers:
        case Record::SystemClassWithMembersAndTypes:
        case Record::ClassWithMembersAndTypes:
        case Record::BinaryObjectString:
        case Record::BinaryArray:
        case Record::ArraySinglePrimitive:
        case Record::ArraySingleObject:
        case Record::ArraySingleString:
            return true;
        default:
            return false;
        }
    }

    const std::string& library(std::int32_t id) {
        const auto found = libraries_.find(id);
        if (found == libraries_.end())
            fail("library id " + std::to_string(id) + " was not declared");
        return found->second;
    }

    PrimitiveType primitiveType() {
        const std::uint8_t code = u8();
        // Code 4 is a gap in PrimitiveType, so a range check alone would let it through.
        if (code < 1 || code > 16 || code == 4)
            fail("primitive type " + std::to_string(code) + " is not one");
        return static_cast<PrimitiveType>(code);
    }

    // Arrays must pass their element type through here first, as primitiveElements divides by the
    // size.
    PrimitiveType fixedSizeType(PrimitiveType type) {
        if (primitiveSize(type) == 0)
            fail("values of primitive type " + std::to_string(static_cast<int>(type)) + " are not supported");
        return type;
    }

    Value primitive(PrimitiveType type) {
        Value value{Value::Kind::Primitive, type, 0};
        // A character is stored as UTF-8 and takes a varying number of bytes, so it cannot go
        // through the fixed-size copy below.
        if (type == PrimitiveType::Char) {
            value.bits = utf8Char();
            return value;
        }
        const std::size_t size = primitiveSize(fixedSizeType(type));
        // Fills only the low bytes of the zeroed bits, so an Int16 of -1 becomes 0xFFFF and is not
        // sign-extended.
        std::memcpy(&value.bits, take(size), size);
        return value;
    }

    std::uint32_t utf8Char() {
        const std::uint8_t lead = u8();
        const int extra = lead < 0x80 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : -1;
        if (extra < 0 || lead >= 0xf8)
            fail("a character that is not UTF-8");
        // The mask keeps the payload and the zero bit that ends the lead's prefix. For E2 82 AC,
        // extra is 2 and the mask 0x1F, so the code goes from 0x02 to 0x82 to 0x20AC.
        std::uint32_t code = lead & (0x7f >> extra);
        for (int i = 0; i < extra; ++i) {
            const std::uint8_t next = u8();
            if ((next & 0xc0) != 0x80)
                fail("a character that is not UTF-8");
            code = code << 6 | (next & 0x3f);
        }
        return code;
    }

    // Reads what follows the kind byte, which differs by kind; String, Object and their arrays
    // have nothing more. A Class names its library by id, which must have been declared already.
    MemberType typeInfo(BinaryType kind) {
        MemberType type;
        type.kind = kind;
        switch (kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            type.primitive = primitiveType();
            break;
        case BinaryType::SystemClass:
            type.typeName = lengthPrefixedString();
            break;
        case BinaryType::Class:
            type.typeName = lengthPrefixedString();
            type.library = library(i32());
            break;
        default:
            break;
        }
        return type;
    }

    BinaryType binaryType() {
        const std::uint8_t code = u8();
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
            fail("member type " + std::to_string(code) + " is not one");
        return static_cast<BinaryType>(code);
    }

    void takeId(std::int32_t id, std::uint32_t index) {
        // Zero is kept free because lastMetadata_ uses it to mean that no class has been looked up
        // yet.
        if (id == 0)
            fail("object id 0");
        if (!indexOfId_.insert(id, index))
            fail("object id " + std::to_string(id) + " given twice");
    }

    void addObject(std::int32_t id, Object object) {
        // The id gets the index the object is about to have, so nothing may be added to the
        // objects between this line and the push.
        takeId(id, static_cast<std::uint32_t>(graph_.objects.size()));
        object.id = id;
        graph_.objects.push_back(std::move(object));
    }

    // Nested records are read by recursion, so this bounds the call stack. Top-level objects are
    // at depth 0, and depth maxDepth itself is still allowed.
    void checkDepth(int depth) const {
        if (depth > limits_.maxDepth)
            fail("objects nested deeper than " + std::to_string(limits_.maxDepth));
    }

    // The class of a class record whose type byte and object id have been read.
    std::uint32_t classOfRecord(Record record, std::int32_t id) {
        if (record != Record::ClassWithId)
            return classInfo(id, record);
        const std::int32_t metadataId = i32();
        // A ClassWithId names an earlier object whose own record carried the class. The last
        // answer is kept, as runs of objects tend to repeat it; the test for 0 keeps the empty
        // starting entry from matching.
        if (metadataId == 0 || metadataId != lastMetadata_.first) {
            const auto found = classOfObject_.find(metadataId);
            if (found == classOfObject_.end())
                fail("class metadata of object " + std::to_string(metadataId) + ", which came before none");
            lastMetadata_ = *found;
        }
        return lastMetadata_.second;
    }

    // An object record whose type byte has been read; returns the object's id.
    std::int32_t objectRecord(Record record, int depth) {
        checkDepth(depth);
        const std::int32_t id = i32();
        switch (record) {
        case Record::ClassWithId:
        case Record::SystemClassWithMembers:
        case Record::ClassWithMembers:
        case Record::SystemClassWithMembersAndTypes:
        case Record::ClassWithMembersAndTypes:
            classMembers(id, classOfRecord(record, id), depth);
            break;
        case Record::BinaryObjectString:
            addObject(id, Object{0, StringObject{lengthPrefixedString()}});
            break;
        case Record::ArraySinglePrimitive: {
            const std::int32_t length = count("array length");
            addObject(id, Object{0, primitiveElements(fixedSizeType(primitiveType()), length)});
            break;
        }
        case Record::ArraySingleObject:
        case Record::ArraySingleString: {
            const std::int32_t length = count("array length");
            MemberType type;
            type.kind = record == Record::ArraySingleString ? BinaryType::String : BinaryType::Object;
            addObject(id, Object{0, valueElements(std::move(type), length, depth)});
            break;
        }
        case Record::BinaryArray: {
            // The fields come in a fixed order: array type, rank, length, element type. The length
            // is therefore known before the type that decides how the elements are stored.
            if (u8() != static_cast<std::uint8_t>(BinaryArrayType::Single))
                fail("only single-dimensional arrays with no offset are supported");
            const std::int32_t rank = i32();
            if (rank != 1)
                fail("an array of rank " + std::to_string(rank) + " with a single dimension");
            const std::int32_t length = count("array length");
            MemberType type = typeInfo(binaryType());
            if (type.kind == BinaryType::Primitive)
                addObject(id, Object{0, primitiveElements(fixedSizeType(type.primitive), length)});
            else if (type.kind == BinaryType::Class || type.kind == BinaryType::SystemClass)
                addObject(id, classElements(std::move(type), length, depth));
            else
                addObject(id, Object{0, valueElements(std::move(type), length, depth)});
            break;
        }
        default:
            fail("record type " + std::to_string(static_cast<int>(record)) + " where an object belongs");
        }
        return id;
    }

    std::uint32_t classInfo(std::int32_t id, Record record) {
        ClassInfo info;
        info.name = lengthPrefixedString();
        const std::int32_t members = count("member count");
        // Each member name takes at least its length byte, so a count above the bytes left cannot
        // be true; it is refused before anything is reserved for it.
        if (static_cast<std::size_t>(members) > remaining())
            fail(std::to_string(members) + " members in " + std::to_string(remaining()) + " bytes");
        info.memberNames.reserve(static_cast<std::size_t>(members));
        for (std::int32_t i = 0; i < members; ++i)
            info.memberNames.push_back(lengthPrefixedString());
        if (record == Record::ClassWithMembersAndTypes || record == Record::SystemClassWithMembersAndTypes) {
            // All the kind bytes come first and the details of each kind after them, hence two
            // passes.
            std::vector<BinaryType> kinds(static_cast<std::size_t>(members));
            for (BinaryType& kind : kinds)
                kind = binaryType();
            info.memberTypes.reserve(static_cast<std::size_t>(members));
            for (BinaryType kind : kinds)
                info.memberTypes.push_back(typeInfo(kind));
        }
        if (record == Record::ClassWithMembers || record == Record::ClassWithMembersAndTypes)
            info.library = library(i32());
        const auto index = static_cast<std::uint32_t>(graph_.classes.size());
        graph_.classes.push_back(std::move(info));
        // Entered before the object's members are read, so a member of the same class can already
        // refer to this metadata by id.
        classOfObject_[id] = index;
        return index;
    }

    void classMembers(std::int32_t id, std::uint32_t classIndex, int depth) {
        const std::size_t members = graph_.classes[classIndex].memberNames.size();
        spend(members);
        const auto first = static_cast<std::uint32_t>(graph_.members.size());
        // The whole block is set aside first, so members of nested objects go after it and this
        // object's own stay side by side.
        graph_.members.resize(first + members);
        for (std::size_t i = 0; i < members; ++i) {
            // Fetched anew each round, because reading a nested object can add a class and move
            // the vector. The value is likewise read before the member slot is indexed, as members
            // may move too.
            const ClassInfo& info = graph_.classes[classIndex];
            const Value value = info.memberTypes.empty() || info.memberTypes[i].kind != BinaryType::Primitive
                                    ? recordValue(nextRecord(), depth)
                                    : primitive(info.memberTypes[i].primitive);
            graph_.members[first + i] = value;
        }
        // Added only after its members, so objects nested in it get lower indices. A member that
        // refers back to this object is no trouble, since it holds just the id until resolve().
        addObject(id, Object{0, ClassObject{classIndex, first}});
    }

    PrimitiveArray primitiveElements(PrimitiveType type, std::int32_t length) {
        const std::size_t size = primitiveSize(type);
        // Dividing what is left, instead of multiplying the length, cannot overflow. No budget is
        // spent here, as the bytes themselves pay for each element.
        if (static_cast<std::size_t>(length) > remaining() / size)
            fail("an array of " + std::to_string(length) + " elements in " + std::to_string(remaining()) +
                 " bytes");
        PrimitiveArray array{type, static_cast<std::uint32_t>(length),
                             std::vector<std::uint8_t>(static_cast<std::size_t>(length) * size)};
        if (length != 0)
            std::memcpy(array.bytes.data(), take(array.bytes.size()), array.bytes.size());
        return array;
    }

    ValueArray valueElements(MemberType type, std::int32_t length, int depth) {
        ValueArray array{std::move(type), {}};
        const auto wanted = static_cast<std::size_t>(length);
        spend(wanted);
        // An element with a record of its own takes at least one byte; only runs of nulls can go
        // beyond this reserve, and they grow the vector when they come.
        array.elements.reserve(std::min(wanted, remaining()));
        return restOfElements(std::move(array), wanted, depth);
    }

    // Each record adds at least one element, as empty runs are refused, so the loop ends.
    ValueArray restOfElements(ValueArray array, std::size_t wanted, int depth) {
        while (array.elements.size() < wanted)
            element(array, nextRecord(), wanted, depth);
        return array;
    }

    // The element, or the run of nulls, that a record stands for at the end of the array.
    void element(ValueArray& array, Record record, std::size_t wanted, int depth) {
        if (record == Record::ObjectNullMultiple256 || record == Record::ObjectNullMultiple) {
            const std::int64_t nulls = record == Record::ObjectNullMultiple256 ? u8() : i32();
            // With 3 of 10 elements read, a run may hold 1 to 7 nulls. The test also catches a
            // negative count before it is cast to an unsigned size.
            if (nulls < 1 || static_cast<std::size_t>(nulls) > wanted - array.elements.size())
                fail("a run of " + std::to_string(nulls) + " nulls where " +
                     std::to_string(wanted - array.elements.size()) + " elements are left");
            array.elements.resize(array.elements.size() + static_cast<std::size_t>(nulls));
        } else if (record == Record::MemberReference) {
            array.elements.push_back(Value::object(static_cast<std::uint32_t>(i32())));
        } else {
            array.elements.push_back(recordValue(record, depth));
        }
    }

    // The elements of an array of a class. The formatter writes an array of structs as inline
    // records of one class, which stay compact for as long as they come; anything else among
    // them turns the elements read so far into objects and reads the rest record by record.
    Object classElements(MemberType type, std::int32_t length, int depth) {
        const auto wanted = static_cast<std::size_t>(length);
        // With no element there is no class record to take a classIndex from, so an empty array
        // cannot be a StructArray.
        if (wanted == 0)
            return Object{0, ValueArray{std::move(type), {}}};
        spend(wanted);
        StructArray array{std::move(type), 0, 0, {}};
        std::size_t size = 0;
        bool compact = true;
        // One list is enough even with nested arrays: the outer array has been turned into
        // objects, and is done with its ids, before any nested record is read.
        elementIds_.clear();
        while (array.length < wanted) {
            // The first element has to go the long way below, as it sets the class and size this
            // test needs.
            if (array.length != 0 && nextIsClassWithId(array.classIndex, size)) {
                // Most elements: a record of one size that refers to the class of the one before.
                const char* at = take(classWithIdSize + size);
                std::int32_t id;
                std::memcpy(&id, at + 1, 4);
                structElement(array, id, at + classWithIdSize, size);
                continue;
            }
            const Record record = nextRecord();
            // A null, a reference or another record without class data ends the compact form. This
            // record has been read already, so it goes straight to element().
            if (!isClassRecord(record)) {
                ValueArray objects = asObjects(std::move(array), wanted);
                element(objects, record, wanted, depth);
                return Object{0, restOfElements(std::move(objects), wanted, depth)};
            }
            // This path doesn't go through objectRecord, so the depth is checked here for the
            // element one level down.
            checkDepth(depth + 1);
            const std::int32_t id = i32();
            const std::uint32_t classIndex = classOfRecord(record, id);
            if (array.length == 0) {
                const auto layout = structLayout(graph_.classes[classIndex]);
                compact = layout.has_value();
                size = compact ? layout->back() : 0;
                array.classIndex = classIndex;
                // Room for as many elements as the rest of the stream can hold, filled in place.
                const std::size_t room =
                    remaining() < size ? 0 : (remaining() - size) / (classWithIdSize + size) + 1;
                // With 96 bytes left and elements of 12, the first takes 12 and each further one 9
                // + 12, so room is 84 / 21 + 1 = 5. A claimed length of 1000 then sets aside only
                // 60 bytes.
                array.bytes.resize(std::min(wanted, room) * size);
            }
            // Classes are compared by index, so the same class described twice counts as two. The
            // members are still unread here, and classMembers carries on from the id and class
            // already taken.
            if (!compact || classIndex != array.classIndex) {
                ValueArray objects = asObjects(std::move(array), wanted);
                classMembers(id, classIndex, depth + 1);
                objects.elements.push_back(Value::object(static_cast<std::uint32_t>(id)));
                return Object{0, restOfElements(std::move(objects), wanted, depth)};
            }
            structElement(array, id, take(size), size);
        }
        // The room was an upper bound, so this cuts the bytes back to the elements really read.
        array.bytes.resize(array.length * size);
        return Object{0, std::move(array)};
    }

    // One type byte, the object id at offset 1 and the metadata id at offset 5.
    static constexpr std::size_t classWithIdSize = 9;

    // Whether a ClassWithId record of the class of the last one read comes next, with room for
    // its members.
    bool nextIsClassWithId(std::uint32_t classIndex, std::size_t size) const {
        // Only looks ahead and consumes nothing; on false the slower path reads the record and
        // reports what is wrong. If the first element brings the class itself, the second still
        // goes that way to fill lastMetadata_, and the short path starts with the third.
        if (remaining() < classWithIdSize + size ||
            static_cast<Record>(bytes_[position_]) != Record::ClassWithId || lastMetadata_.first == 0 ||
            lastMetadata_.second != classIndex)
            return false;
        std::int32_t metadataId;
        std::memcpy(&metadataId, bytes_.data() + position_ + 5, 4);
        return metadataId == lastMetadata_.first;
    }

    void structElement(StructArray& array, std::int32_t id, const char* members, std::size_t size) {
        // The marker makes a repeated id fail as usual and lets resolve() tell a reference to an
        // element from one to an unknown object.
        takeId(id, inStructArray);
        elementIds_.push_back(id);
        const std::size_t at = array.length * size;
        if (at + size > array.bytes.size())
            array.bytes.resize(at + size);
        if (size != 0)
            std::memcpy(array.bytes.data() + at, members, size);
        ++array.length;
    }

    // The elements of a StructArray as objects of their own, members and all, for an array that
    // turned out to hold other elements too.
    ValueArray asObjects(StructArray array, std::size_t wanted) {
        // Ids already given out keep their meaning: each is moved from the marker to a real index,
        // so references to these elements become valid.
        ValueArray objects{std::move(array.elementType), {}};
        objects.elements.reserve(std::min(wanted, array.length + remaining()));
        if (array.length == 0)
            return objects;
        const ClassInfo& info = graph_.classes[array.classIndex];
        // Compact elements were charged as elements only; their members are charged now that each
        // becomes a Value of its own.
        spend(info.memberTypes.size() * array.length);
        const std::uint8_t* at = array.bytes.data();
        for (std::uint32_t i = 0; i < array.length; ++i) {
            const auto first = static_cast<std::uint32_t>(graph_.members.size());
            for (const MemberType& type : info.memberTypes) {
                Value value{Value::Kind::Primitive, type.primitive, 0};
                const std::size_t size = primitiveSize(type.primitive);
                std::memcpy(&value.bits, at, size);
                at += size;
                graph_.members.push_back(value);
            }
            // Must come before the object is added, while the size is still the index it will get.
            indexOfId_.replace(elementIds_[i], static_cast<std::uint32_t>(graph_.objects.size()));
            Object& object = graph_.objects.emplace_back();
            object.id = elementIds_[i];
            object.data.emplace<ClassObject>(ClassObject{array.classIndex, first});
            objects.elements.push_back(Value::object(static_cast<std::uint32_t>(elementIds_[i])));
        }
        return objects;
    }

    // The value a record stands for where a member or an element belongs.
    Value recordValue(Record record, int depth) {
        switch (record) {
        case Record::ObjectNull:
            return Value::null();
        case Record::MemberReference: {
            const std::int32_t id = i32();
            return Value::object(static_cast<std::uint32_t>(id));
        }
        case Record::MemberPrimitiveTyped:
            // Here the value brings its own type, for places whose declared type does not say
            // which primitive to expect.
            return primitive(primitiveType());
        default:
            // Runs of nulls are refused here as well: they stand for several elements, and only
            // element() can place those.
            if (!isObjectRecord(record))
                fail("record type " + std::to_string(static_cast<int>(record)) + " where a value belongs");
            return Value::object(static_cast<std::uint32_t>(objectRecord(record, depth + 1)));
        }
    }

    void resolveValue(Value& value) {
        if (value.kind != Value::Kind::Object)
            return;
        // Cast back to signed to regain negative ids: -3 was kept as 0xFFFFFFFD. The bits are then
        // overwritten, so a value may be resolved only once.
        const auto id = static_cast<std::int32_t>(value.index());
        value.bits = indexOfId_.find(id);
        if (value.bits == noObject)
            fail("a reference to object " + std::to_string(id) + ", which the stream does not hold");
        if (value.bits == inStructArray)
            fail("a reference to object " + std::to_string(id) + ", an element of an array of structs");
    }

    // Values live in two places, the members and the elements of ValueArrays. Any new holder of
    // values must be walked here too, or it would keep stream ids in place of indices.
    void resolve() {
        for (Value& value : graph_.members)
            resolveValue(value);
        for (Object& object : graph_.objects)
            if (auto* array = std::get_if<ValueArray>(&object.data))
                for (Value& value : array->elements)
                    resolveValue(value);
    }

    std::string_view bytes_;
    ReadLimits limits_;
    std::size_t position_ = 0;
    std::size_t budget_;
    Graph graph_;
    IdTable indexOfId_;
    // Holds only ids of objects whose records described a class, not those of ClassWithId objects,
    // so metadata ids must name the former.
    std::unordered_map<std::int32_t, std::uint32_t> classOfObject_;
    std::pair<std::int32_t, std::uint32_t> lastMetadata_{0, 0}; // structs in an array share one
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::vector<std::int32_t> elementIds_; // of the StructArray being read
};

} // namespace

// The graph holds its own copies of strings and array bytes, so the input need only last for the
// call.
Graph read(std::string_view bytes, const ReadLimits& limits) {
    return Reader(bytes, limits).run();
}

} // namespace platform::nrbf

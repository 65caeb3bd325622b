#pragma once
// Object graphs in the .NET Remoting Binary Format ([MS-NRBF]), the format of the .NET binary
// formatter: a graph of class objects, strings and arrays, written as the formatter writes it
// and read from whatever a real writer of the format emits.

#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::nrbf {

// Bytes that are not a stream we can read; the message says what is wrong and at which byte.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// The declared type of a member or of an array's elements. `typeName` names the class of
// SystemClass and Class ("serializationInfo[]" for an array of that class); `library` is the
// library of a Class.
struct MemberType {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;
    std::string typeName;
    std::string library;
};

// A class's metadata, shared by all its objects. A class read from a stream without member
// types (ClassWithMembers) has `memberTypes` empty. `valueType` marks a .NET struct, which the
// writer writes inline where it is used instead of by reference; the reader leaves it false.
struct ClassInfo {
    std::string name;
    std::string library; // empty for a system class
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;
    bool valueType = false;
};

// A member or array element: null, a primitive (its bits, little-endian, zero-extended), or
// one of the graph's objects by index.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Object };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::Int32;
    std::uint64_t bits = 0;

    static Value null() { return {}; }
    static Value object(std::uint32_t index) { return {Kind::Object, PrimitiveType::Int32, index}; }
    template <class T> static Value primitive(PrimitiveType type, T value) {
        Value v{Kind::Primitive, type, 0};
        std::memcpy(&v.bits, &value, sizeof value);
        return v;
    }
    std::uint32_t index() const { return static_cast<std::uint32_t>(bits); }
};

struct ClassObject {
    std::uint32_t classIndex = 0;  // into Graph::classes
    std::uint32_t firstMember = 0; // its members are Graph::members[firstMember...], in class order
};

struct StringObject {
    std::string text; // UTF-8
};

// A one-dimensional array of a primitive type, its elements as they lie in the stream.
struct PrimitiveArray {
    PrimitiveType type = PrimitiveType::Int32;
    std::uint32_t length = 0;
    std::vector<std::uint8_t> bytes;
};

// A one-dimensional array of strings, objects or class instances.
struct ValueArray {
    MemberType elementType;
    std::vector<Value> elements;
};

// A one-dimensional array of one struct class whose members are all primitives of fixed size,
// which is how the formatter writes an array of such structs: the class once, then each
// element's members inline. `bytes` holds the elements one after another, each its members in
// class order as they lie in the stream (structLayout). The elements are not objects of the
// graph: nothing may refer to them, and the writer gives them ids of its own.
struct StructArray {
    MemberType elementType;
    std::uint32_t classIndex = 0; // into Graph::classes
    std::uint32_t length = 0;
    std::vector<std::uint8_t> bytes;
};

struct Object {
    std::int32_t id = 0; // the id the stream gave it; the writer assigns its own
    std::variant<ClassObject, StringObject, PrimitiveArray, ValueArray, StructArray> data;
};

struct Graph {
    std::vector<ClassInfo> classes;
    std::vector<Object> objects;
    std::vector<Value> members;
    std::uint32_t root = 0;

    const ClassInfo& classOf(const ClassObject& object) const { return classes[object.classIndex]; }
    // The member of that name, or nullptr when the class has none.
    const Value* member(const ClassObject& object, std::string_view name) const;
};

// Where each member of a struct of fixed-size primitives lies within one element of a
// StructArray, and the element's size as the last entry; nothing for a class with another member
// or without member types.
std::optional<std::vector<std::size_t>> structLayout(const ClassInfo& info);

struct ReadLimits {
    std::size_t maxBytes = 256u << 20;
    int maxDepth = 64;
    // Array elements and members in all, beyond what the bytes themselves hold: a run of nulls
    // is five bytes for any length, so runs may not add more than this per byte of the stream.
    std::size_t elementsPerByte = 8;
    std::size_t extraElements = 65536;
};

// Reads one stream: header, records, message end. Throws FormatError for anything else. An array
// of a class whose elements are all inline records of one class of fixed-size primitives reads
// as a StructArray, any other as a ValueArray.
Graph read(std::string_view bytes, const ReadLimits& limits = {});

// Writes the graph from its root as the .NET binary formatter does: records in its order, its
// object ids, class metadata written once per class, repeated strings as references, runs of
// nulls in arrays as one record. Throws std::invalid_argument for a graph that does not hold
// together (a member that does not fit its declared type, an index out of range).
std::string write(const Graph& graph);

// Little-endian elements of a primitive array as T (bool for Boolean: any non-zero byte).
template <class T> std::vector<T> elementsAs(const PrimitiveArray& array) {
    std::vector<T> out(array.length);
    if constexpr (std::is_same_v<T, bool>) {
        for (std::uint32_t i = 0; i < array.length; ++i)
            out[i] = array.bytes[i] != 0;
    } else if (array.length != 0) {
        std::memcpy(out.data(), array.bytes.data(), out.size() * sizeof(T));
    }
    return out;
}

template <class T> PrimitiveArray primitiveArray(PrimitiveType type, const std::vector<T>& values) {
    PrimitiveArray array{type, static_cast<std::uint32_t>(values.size()), {}};
    if constexpr (std::is_same_v<T, bool>) {
        array.bytes.assign(values.begin(), values.end());
    } else {
        array.bytes.resize(values.size() * sizeof(T));
        if (!values.empty())
            std::memcpy(array.bytes.data(), values.data(), array.bytes.size());
    }
    return array;
}

} // namespace platform::nrbf

// The binary object serialiser on graphs of its own: what it writes reads back to the same
// graph, and bytes that are cut short, oversized or made up get a FormatError that says why,
// never a crash, a hang or an allocation the bytes cannot justify.

#include "platform/storage/Nrbf.h"

#include <cstring>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// A namespace of its own, so that these names stay apart from the platform names other test files
// bring in.
namespace nrbf_test {

using platform::nrbf::BinaryType;
using platform::nrbf::ClassInfo;
using platform::nrbf::ClassObject;
using platform::nrbf::elementsAs;
using platform::nrbf::FormatError;
using platform::nrbf::Graph;
using platform::nrbf::MemberType;
using platform::nrbf::Object;
using platform::nrbf::PrimitiveArray;
using platform::nrbf::primitiveArray;
using platform::nrbf::PrimitiveType;
using platform::nrbf::read;
using platform::nrbf::ReadLimits;
using platform::nrbf::StringObject;
using platform::nrbf::StructArray;
using platform::nrbf::structLayout;
using platform::nrbf::Value;
using platform::nrbf::ValueArray;
using platform::nrbf::write;
using ::testing::HasSubstr;

// Primitive members need no class name or library, so those two stay empty.
MemberType primitiveMember(PrimitiveType type) {
    return {BinaryType::Primitive, type, {}, {}};
}

// A root "Barn" with a float array, a string array with repeats and nulls, an array of "Stall"
// structs, a reference to a second "Barn" and an int; "Stall" is a struct of two ints.
Graph sampleGraph() {
    Graph graph;
    const std::string library = "Sample, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    graph.classes.push_back({"Barn",
                             library,
                             {"heights", "names", "stalls", "next", "cows"},
                             {{BinaryType::PrimitiveArray, PrimitiveType::Single, {}, {}},
                              {BinaryType::StringArray, PrimitiveType::Int32, {}, {}},
                              {BinaryType::Class, PrimitiveType::Int32, "Stall[]", library},
                              {BinaryType::Class, PrimitiveType::Int32, "Barn", library},
                              primitiveMember(PrimitiveType::Int32)},
                             false});
    graph.classes.push_back({"Stall",
                             library,
                             {"number", "width"},
                             {primitiveMember(PrimitiveType::Int32), primitiveMember(PrimitiveType::Int32)},
                             true});
    // Appends an object and returns a reference to it by index, so an object has to be added
    // before the values that point to it can be built.
    auto add = [&]<class Data>(Data data) {
        graph.objects.emplace_back().data.emplace<Data>(std::move(data));
        return Value::object(static_cast<std::uint32_t>(graph.objects.size() - 1));
    };
    // Class 0, with its members from position 0 of graph.members. Nothing here sets graph.root, so
    // the root Barn has to be the first object added.
    add(ClassObject{0, 0});
    // Negative zero and 1e30 are there to show that the bits survive, not just an approximate
    // value.
    const Value heights = add(primitiveArray(PrimitiveType::Single, std::vector<float>{1.5f, -0.0f, 1e30f}));
    const Value hay = add(StringObject{"hay"});
    const Value oats = add(StringObject{"oats"});
    // The same hay reference is used twice, which makes the repeat one object. The nulls stand
    // both as a pair and alone, so runs of either length get written.
    const Value names = add(ValueArray{{BinaryType::String, PrimitiveType::Int32, {}, {}},
                                       {hay, Value::null(), Value::null(), oats, hay, Value::null()}});
    // Class 1, with members from position 10; the second stall follows at 12, as a Stall has two.
    const Value stallA = add(ClassObject{1, 10});
    const Value stallB = add(ClassObject{1, 12});
    const Value stalls =
        add(ValueArray{{BinaryType::Class, PrimitiveType::Int32, "Stall", library}, {stallA, stallB}});
    const Value next = add(ClassObject{0, 5});
    const Value noArray = Value::null();
    // The members of all class objects lie in one flat list, and each object knows only where its
    // own begin. Positions 0 to 4 are the root's, 5 to 9 those of the next Barn, 10 and 11 the
    // first stall's, 12 and 13 the second's. Adding a member to Barn or Stall shifts these, and
    // the starting positions given above must follow. Other tests rely on position 2 being the
    // stalls.
    graph.members = {heights,
                     names,
                     stalls,
                     next,
                     Value::primitive(PrimitiveType::Int32, std::int32_t{3}),
                     noArray,
                     noArray,
                     noArray,
                     Value::null(),
                     Value::primitive(PrimitiveType::Int32, std::int32_t{-7}),
                     Value::primitive(PrimitiveType::Int32, std::int32_t{1}),
                     Value::primitive(PrimitiveType::Int32, std::int32_t{2}),
                     Value::primitive(PrimitiveType::Int32, std::int32_t{3}),
                     Value::primitive(PrimitiveType::Int32, std::int32_t{4})};
    return graph;
}

// Throws when the index is out of range or the object is not a ClassObject, which fails the
// calling test. The reference is good only as long as the graph lives.
const ClassObject& classAt(const Graph& graph, const Value& value) {
    return std::get<ClassObject>(graph.objects.at(value.index()).data);
}

// Takes the low 32 bits, which gives negative numbers back with their sign. The pointer must not
// be null, so this is for names that the class is known to have.
std::int32_t int32Of(const Value* value) {
    return static_cast<std::int32_t>(value->bits);
}

TEST(NrbfTest, AWrittenGraphReadsBackMemberByMemberByName) {
    const Graph graph = read(write(sampleGraph()));
    const ClassObject& barn = std::get<ClassObject>(graph.objects.at(graph.root).data);
    EXPECT_EQ(graph.classOf(barn).name, "Barn");
    EXPECT_EQ(graph.classOf(barn).library, "Sample, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(int32Of(graph.member(barn, "cows")), 3);
    // A name the class does not have gives a null pointer, unlike a member that is present and
    // holds null, which is checked at the end.
    EXPECT_EQ(graph.member(barn, "horses"), nullptr);

    const auto& heights =
        std::get<PrimitiveArray>(graph.objects.at(graph.member(barn, "heights")->index()).data);
    const std::vector<float> values = elementsAs<float>(heights);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], 1.5f);
    // -0.0f compares equal to 0.0f, so only the sign bit tells that it was kept.
    EXPECT_TRUE(std::signbit(values[1]));
    EXPECT_EQ(values[2], 1e30f);

    const auto& names = std::get<ValueArray>(graph.objects.at(graph.member(barn, "names")->index()).data);
    ASSERT_EQ(names.elements.size(), 6u);
    const auto text = [&](std::size_t i) {
        const Value& element = names.elements[i];
        return element.kind == Value::Kind::Null
                   ? std::string("null")
                   : std::get<StringObject>(graph.objects.at(element.index()).data).text;
    };
    EXPECT_EQ(text(0) + " " + text(1) + " " + text(2) + " " + text(3) + " " + text(4) + " " + text(5),
              "hay null null oats hay null");
    EXPECT_EQ(names.elements[0].index(), names.elements[4].index()) << "a repeated string is one object";

    // The stalls were written from a ValueArray of separate objects and come back as one
    // StructArray. Its bytes are the members of both stalls end to end: 2 stalls of two 4-byte
    // ints, 16 bytes, holding 1, 2, 3, 4.
    const auto& stalls = std::get<StructArray>(graph.objects.at(graph.member(barn, "stalls")->index()).data);
    EXPECT_EQ(graph.classes.at(stalls.classIndex).name, "Stall");
    EXPECT_EQ(graph.classes.at(stalls.classIndex).memberNames, (std::vector<std::string>{"number", "width"}));
    ASSERT_EQ(stalls.length, 2u);
    EXPECT_EQ(stalls.bytes,
              primitiveArray(PrimitiveType::Int32, std::vector<std::int32_t>{1, 2, 3, 4}).bytes);

    const ClassObject& next = classAt(graph, *graph.member(barn, "next"));
    EXPECT_EQ(int32Of(graph.member(next, "cows")), -7);
    EXPECT_EQ(graph.member(next, "heights")->kind, Value::Kind::Null);
}

TEST(NrbfTest, AnArrayOfStructsIsWrittenAsItsStructObjectsWouldBe) {
    Graph graph = sampleGraph();
    const std::uint32_t stalls = graph.members[2].index();
    // The new array is complete before the assignment drops the old ValueArray, whose elementType
    // it still needs. The two Stall objects stay in graph.objects with nothing pointing to them,
    // so equal output also shows that write() leaves out objects it cannot reach.
    graph.objects[stalls].data =
        StructArray{std::get<ValueArray>(graph.objects[stalls].data).elementType, 1, 2,
                    primitiveArray(PrimitiveType::Int32, std::vector<std::int32_t>{1, 2, 3, 4}).bytes};
    EXPECT_EQ(write(graph), write(sampleGraph()));
}

TEST(NrbfTest, StructArraysThatDoNotHoldTogetherAreNotWritten) {
    // Puts a broken array in the place of the sample's stalls and leaves the rest valid, so the
    // exception can only be about that array.
    const auto withStalls = [](StructArray stalls) {
        Graph graph = sampleGraph();
        graph.objects[graph.members[2].index()].data = std::move(stalls);
        return graph;
    };
    const MemberType stall{BinaryType::Class, PrimitiveType::Int32, "Stall", "Sample"};
    // A Stall takes 8 bytes, so a length of 2 needs 16 and not 12. The other cases have bytes that
    // fit their length and fail on the class or the element type instead.
    EXPECT_THROW(write(withStalls({stall, 1, 2, std::vector<std::uint8_t>(12)})), std::invalid_argument)
        << "bytes for one and a half stalls";
    EXPECT_THROW(write(withStalls({stall, 0, 1, std::vector<std::uint8_t>(8)})), std::invalid_argument)
        << "a Barn has more than primitives";
    EXPECT_THROW(write(withStalls({stall, 9, 1, std::vector<std::uint8_t>(8)})), std::invalid_argument)
        << "no class 9";
    EXPECT_THROW(
        write(withStalls(
            {{BinaryType::StringArray, PrimitiveType::Int32, {}, {}}, 1, 1, std::vector<std::uint8_t>(8)})),
        std::invalid_argument)
        << "an element type that is no class";
}

TEST(NrbfTest, RepeatsAreWrittenOnce) {
    const std::string bytes = write(sampleGraph());
    const auto count = [&](std::string_view what) {
        std::size_t n = 0;
        // Moving on by one character, not by the length of the match, counts overlapping matches
        // too.
        for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1))
            ++n;
        return n;
    };
    // Two elements refer to "hay", but its text must be in the stream once, with a reference for
    // the second.
    EXPECT_EQ(count("hay"), 1u);
    EXPECT_EQ(count("childIndex"), 0u);
    EXPECT_EQ(count("width"), 1u) << "the second stall reuses the first one's class metadata";
    EXPECT_EQ(count("heights"), 1u) << "the second barn reuses the first one's class metadata";
    EXPECT_EQ(count("Sample, Version"), 1u);
}

TEST(NrbfTest, EveryCutOfAValidStreamIsAnError) {
    const std::string bytes = write(sampleGraph());
    // Tries every length from 0 to one byte short of the whole, so the stream breaks off inside
    // each kind of record the sample uses, and last of all just before the message end.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        try {
            read(std::string_view(bytes).substr(0, length));
            ADD_FAILURE() << "read a stream cut to " << length << " of " << bytes.size() << " bytes";
        } catch (const FormatError& error) {
            // Each message must also give the position at which reading stopped.
            EXPECT_THAT(error.what(), HasSubstr("at byte"));
        }
    }
    EXPECT_NO_THROW(read(bytes));
}

// Streams made by hand, record by record.
class Bytes {
public:
    // These methods return the object itself so that a record can be written as one chain. The
    // numbers passed in are record types, ids and values in the order the stream has them.
    Bytes& u8(std::uint8_t value) {
        text.push_back(static_cast<char>(value));
        return *this;
    }
    Bytes& i32(std::int32_t value) {
        // Copies the int as it lies in memory, which matches the format's byte order on a
        // little-endian machine.
        text.append(reinterpret_cast<const char*>(&value), 4);
        return *this;
    }
    // The length goes into one byte. The format keeps 7 bits of a length per byte and uses the
    // eighth to say that more follow, so the text must be shorter than 128 bytes.
    Bytes& str(std::string_view value) {
        u8(static_cast<std::uint8_t>(value.size()));
        text.append(value);
        return *this;
    }
    // Record type 0, the id of the root object, a header id, then the major and minor version, 1
    // and 0.
    Bytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    Bytes& library(std::int32_t id) { return u8(12).i32(id).str("Lib"); }
    // A class record of one member of the given binary type (no extra type information).
    Bytes& oneMemberClass(std::int32_t id, std::uint8_t binaryType, std::int32_t library = 2) {
        // The caller has to add the member's value next, as a record of its own. Library 2 is the
        // one that most streams here declare, and it must come before this record.
        return u8(5).i32(id).str("Thing").i32(1).str("value").u8(binaryType).i32(library);
    }
    // An array of three "Stall" structs (two ints), and one of its elements, the first of the
    // class with its metadata, later ones by the id of the first.
    Bytes& stallArray(std::int32_t id, std::int32_t length = 3) {
        // After the id come the kind of array (0 for single-dimensional), the rank, the length and
        // the element type, 4 for a class with its name and library. The elements are not part of
        // this and must follow.
        return u8(7).i32(id).u8(0).i32(1).i32(length).u8(4).str("Stall").i32(2);
    }
    // With no metadataId the record is type 5 and carries the names and types of both members,
    // then the library. With one it is type 1 and refers to an earlier stall for all of that. Both
    // forms end with the two bare ints, as their types are known by then.
    Bytes& stall(std::int32_t id, std::int32_t number, std::int32_t width, std::int32_t metadataId = 0) {
        if (metadataId == 0)
            u8(5).i32(id).str("Stall").i32(2).str("number").str("width").u8(0).u8(0).u8(8).u8(8).i32(2);
        else
            u8(1).i32(id).i32(metadataId);
        return i32(number).i32(width);
    }
    Bytes& end() { return u8(11); }
    std::string text;
};

// One broken stream with a fragment of the message it must produce; what is only for the failure
// output.
struct BadStream {
    const char* what;
    std::string bytes;
    const char* error;
};

// Each stream is right up to the one thing its name tells. The huge counts, such as 0x7fffffff =
// 2147483647, have only a few bytes behind them and must be refused before memory is set aside. A
// text length of 0xff four times and then 0x7f is 35 one bits, more than 31. The length c0 84 3d
// is 64 + 4 * 128 + 61 * 16384 = 1000000, with only "abc" and its length byte following. Struct
// elements use negative ids, which may not be given twice, referred to or named as the root.
std::vector<BadStream> badStreams() {
    // Gives the usual beginning, with library 2 declared. Streams whose fault lies in the header
    // or the library itself are built without it.
    const auto start = [] { return Bytes().header().library(2); };
    return {
        {"nothing", "", "does not begin with a header"},
        {"another format", "PK\x03\x04 a zip file", "does not begin with a header"},
        {"a later version", Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0).end().text, "version 2.0"},
        {"an unknown record", start().u8(0x30).text, "record type 48"},
        {"a method call", start().u8(21).i32(1).text, "record type 21"},
        {"a null outside an object", start().u8(10).end().text, "record type 10 outside an object"},
        {"a huge primitive array", start().u8(15).i32(1).i32(0x7fffffff).u8(8).end().text,
         "an array of 2147483647 elements in"},
        {"a huge string array", start().u8(17).i32(1).i32(0x7fffffff).u8(13).u8(255).end().text,
         "more array elements and members than"},
        {"a negative array length", start().u8(17).i32(1).i32(-5).end().text, "negative array length -5"},
        {"a run of nulls longer than its array", start().u8(17).i32(1).i32(3).u8(14).i32(1000000).end().text,
         "a run of 1000000 nulls where 3 elements are left"},
        {"an empty run of nulls", start().u8(17).i32(1).i32(3).u8(13).u8(0).end().text, "a run of 0 nulls"},
        {"a run of nulls as a member", start().oneMemberClass(1, 2).u8(13).u8(2).end().text,
         "record type 13 where a value belongs"},
        {"a string length past 31 bits",
         start().u8(6).i32(1).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x7f).text, "does not fit 31 bits"},
        {"a string longer than the stream", start().u8(6).i32(1).u8(0xc0).u8(0x84).u8(0x3d).str("abc").text,
         "bytes early"},
        {"a huge member count", start().u8(5).i32(1).str("Thing").i32(0x7ffffff0).str("a").text,
         "members in"},
        {"an unknown member type", start().u8(5).i32(1).str("Thing").i32(1).str("a").u8(9).i32(2).end().text,
         "member type 9 is not one"},
        {"an unknown primitive type", start().u8(15).i32(1).i32(1).u8(4).u8(0).end().text,
         "primitive type 4 is not one"},
        {"an array of decimals", start().u8(15).i32(1).i32(1).u8(5).str("1.5").end().text,
         "primitive type 5 are not supported"},
        {"a library never declared", Bytes().header().oneMemberClass(1, 2, 7).u8(10).end().text,
         "library id 7 was not declared"},
        {"a library declared twice", start().library(2).text, "library id 2 given twice"},
        {"a reference to a missing object", start().oneMemberClass(1, 2).u8(9).i32(99).end().text,
         "a reference to object 99, which the stream does not hold"},
        {"class metadata never given", start().u8(1).i32(1).i32(42).u8(10).end().text,
         "class metadata of object 42"},
        {"an object id given twice", start().u8(6).i32(3).str("a").u8(6).i32(3).str("b").end().text,
         "object id 3 given twice"},
        {"object id 0", start().u8(6).i32(0).str("a").end().text, "object id 0"},
        {"a root that is not there", start().u8(6).i32(3).str("a").end().text, "the root object 1 is not"},
        {"bytes after the end", start().u8(6).i32(1).str("a").end().u8(0).text,
         "1 bytes after the message end"},
        {"an array of two dimensions", start().u8(7).i32(1).u8(2).i32(2).i32(1).i32(1).u8(0).u8(8).end().text,
         "only single-dimensional arrays"},
        {"a single dimension of rank 2",
         start().u8(7).i32(1).u8(0).i32(2).i32(1).i32(1).u8(0).u8(8).end().text, "an array of rank 2"},
        {"no message end", start().u8(6).i32(1).str("a").text, "the stream ends 1 bytes early"},
        {"a reference to an element of an array of structs",
         start().oneMemberClass(1, 2).u8(9).i32(-3).stallArray(4, 1).stall(-3, 1, 2).end().text,
         "a reference to object -3, an element of an array of structs"},
        {"a root inside an array of structs",
         Bytes().header(-3).library(2).stallArray(4, 1).stall(-3, 1, 2).end().text,
         "the root object -3 is not in the stream"},
        {"a struct element's id given twice",
         start().stallArray(1, 2).stall(-3, 1, 2).stall(-3, 3, 4, -3).end().text, "object id -3 given twice"},
        {"a struct element of id 0", start().stallArray(1, 1).stall(0, 1, 2).end().text, "object id 0"},
        {"an array of structs cut short",
         start().stallArray(1, 2).stall(-3, 1, 2).u8(1).i32(-4).i32(-3).i32(3).text, "bytes early"},
    };
}

TEST(NrbfTest, BadStreamsAreErrorsThatSayWhy) {
    for (const BadStream& bad : badStreams()) {
        SCOPED_TRACE(bad.what);
        try {
            // Only FormatError is caught below, so a failed allocation or an exception from a
            // container ends the test as a failure.
            read(bad.bytes);
            ADD_FAILURE() << "read " << bad.what;
        } catch (const FormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(bad.error));
        }
    }
}

// The elements of an array of a class as text: "Stall(1,2)" for a struct, "null" for none.
std::string elementsOf(const Graph& graph, const Object& array) {
    std::string text;
    // Shared by both kinds of array: memberBits(i) hides whether the value comes from packed bytes
    // or from graph.members. The bits are shown as a 32-bit int, so this fits only classes whose
    // members are ints.
    const auto add = [&](const ClassInfo& info, const auto& memberBits) {
        text += (text.empty() ? "" : " ") + info.name + "(";
        for (std::size_t i = 0; i < info.memberNames.size(); ++i)
            text += (i ? "," : "") + std::to_string(static_cast<std::int32_t>(memberBits(i)));
        text += ")";
    };
    if (const auto* structs = std::get_if<StructArray>(&array.data)) {
        const ClassInfo& info = graph.classes.at(structs->classIndex);
        // The offsets of the members, then the size of the whole struct at the end. A Stall gives
        // 0, 4, 8, so the next offset minus its own is a member's width. Reading through the
        // result needs a class that has such a layout, which the class of a StructArray does.
        const std::vector<std::size_t> layout = *structLayout(info);
        for (std::uint32_t element = 0; element < structs->length; ++element)
            add(info, [&](std::size_t member) {
                // Starts at zero because fewer than 8 bytes may be copied over it. For the second
                // stall's width the copy begins at 1 * 8 + 4 = 12 and takes 4 bytes.
                std::uint64_t bits = 0;
                std::memcpy(&bits, structs->bytes.data() + element * layout.back() + layout[member],
                            layout[member + 1] - layout[member]);
                return bits;
            });
        // The word in front tells which form the reader chose, so a test notices a change of form
        // even when the elements are the same.
        return "structs: " + text;
    }
    for (const Value& element : std::get<ValueArray>(array.data).elements) {
        if (element.kind == Value::Kind::Null) {
            text += text.empty() ? "null" : " null";
            continue;
        }
        const ClassObject& object = classAt(graph, element);
        add(graph.classOf(object),
            [&](std::size_t member) { return graph.members.at(object.firstMember + member).bits; });
    }
    return "objects: " + text;
}

TEST(NrbfTest, AnArrayOfOneStructClassReadsCompactAnyOtherAsObjects) {
    // The array is object 1, the header's default root, and claims 3 elements, so each case must
    // supply exactly three, counting nulls.
    const auto array = [](const std::function<void(Bytes&)>& elements) {
        Bytes bytes;
        bytes.header().library(2).stallArray(1);
        elements(bytes);
        return bytes.end().text;
    };
    // The compact form is kept only when all elements are of one class with known primitive
    // members. A null or another class, even after some stalls have been read, must turn the array
    // into objects without losing those before it.
    const struct {
        const char* what;
        std::string bytes;
        const char* elements;
    } cases[] = {
        {"three stalls", array([](Bytes& b) { b.stall(-2, 1, 2).stall(-3, 3, 4, -2).stall(-4, 5, 6, -2); }),
         "structs: Stall(1,2) Stall(3,4) Stall(5,6)"},
        {"a library among them", array([](Bytes& b) {
             // The library record between two elements is not an element itself and must not break
             // the compact form.
             b.stall(-2, 1, 2).u8(12).i32(7).str("Other").stall(-3, 3, 4, -2).stall(-4, 5, 6, -2);
         }),
         "structs: Stall(1,2) Stall(3,4) Stall(5,6)"},
        {"a null last", array([](Bytes& b) { b.stall(-2, 1, 2).stall(-3, 3, 4, -2).u8(10); }),
         "objects: Stall(1,2) Stall(3,4) null"},
        {"a null between", array([](Bytes& b) { b.stall(-2, 1, 2).u8(10).stall(-3, 3, 4, -2); }),
         "objects: Stall(1,2) null Stall(3,4)"},
        {"nulls only", array([](Bytes& b) { b.u8(13).u8(3); }), "objects: null null null"},
        {"another class between", array([](Bytes& b) {
             // A full class record for a Pen with a single int, whose value is the 9 at the end.
             // The stall after it still refers to the metadata of -2.
             b.stall(-2, 1, 2).u8(5).i32(-3).str("Pen").i32(1).str("size").u8(0).u8(8).i32(2).i32(9);
             b.stall(-4, 3, 4, -2);
         }),
         "objects: Stall(1,2) Pen(9) Stall(3,4)"},
        {"a struct without member types", array([](Bytes& b) {
             // Record type 3 gives member names but no types. Each value therefore comes as a
             // record of its own: 8 for a primitive, 8 again for Int32, then the number.
             b.u8(3)
                 .i32(-2)
                 .str("Stall")
                 .i32(2)
                 .str("number")
                 .str("width")
                 .i32(2)
                 .u8(8)
                 .u8(8)
                 .i32(1)
                 .u8(8)
                 .u8(8)
                 .i32(2);
             // Reusing metadata without types means that these values need their own records as
             // well. The last byte is the null that fills the third place.
             b.u8(1).i32(-3).i32(-2).u8(8).u8(8).i32(3).u8(8).u8(8).i32(4).u8(10);
         }),
         "objects: Stall(1,2) Stall(3,4) null"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const Graph graph = read(test.bytes);
        EXPECT_EQ(elementsOf(graph, graph.objects.at(graph.root)), test.elements);
    }
}

TEST(NrbfTest, NestingDeeperThanTheLimitIsAnError) {
    // Each object is the only member of the one before it, and the null closes the innermost.
    const auto nested = [](int depth) {
        Bytes bytes;
        bytes.header().library(2);
        for (int i = 1; i <= depth; ++i)
            bytes.oneMemberClass(i, 2);
        bytes.u8(10).end();
        return bytes.text;
    };
    EXPECT_NO_THROW(read(nested(60)));
    try {
        // A reader that calls itself for each level without a limit could run out of stack here,
        // so the error has to come from counting the depth.
        read(nested(100000));
        ADD_FAILURE() << "read 100000 nested objects";
    } catch (const FormatError& error) {
        EXPECT_THAT(error.what(), HasSubstr("objects nested deeper than 64"));
    }
}

TEST(NrbfTest, ForwardReferencesAndCyclesResolve) {
    // The root refers to itself and to a string that comes after it.
    Bytes bytes;
    // Two members: type 2, an object, for "self", and type 1, a string, for "label".
    bytes.header().library(2).u8(5).i32(1).str("Loop").i32(2).str("self").str("label").u8(2).u8(1).i32(2);
    // Object 1 is still being read when the first reference names it, and object 5 has not been
    // seen when the second does. Both can be turned into indexes only once their objects are
    // known. The string stands after the root as a record of its own.
    bytes.u8(9).i32(1).u8(9).i32(5).u8(6).i32(5).str("later").end();
    const Graph graph = read(bytes.text);
    const ClassObject& root = std::get<ClassObject>(graph.objects.at(graph.root).data);
    EXPECT_EQ(graph.member(root, "self")->index(), graph.root);
    EXPECT_EQ(std::get<StringObject>(graph.objects.at(graph.member(root, "label")->index()).data).text,
              "later");
}

TEST(NrbfTest, ClassesWithoutMemberTypesReadTheirValuesFromRecords) {
    Bytes bytes;
    // Record type 3 again, now for the root: two member names and the library, with nothing about
    // types.
    bytes.header().library(2).u8(3).i32(1).str("Plain").i32(2).str("count").str("name").i32(2);
    bytes.u8(8).u8(8).i32(-42).u8(6).i32(3).str("Daisy").end();
    const Graph graph = read(bytes.text);
    const ClassObject& root = std::get<ClassObject>(graph.objects.at(graph.root).data);
    EXPECT_TRUE(graph.classOf(root).memberTypes.empty());
    // The class knows no types, so the type is taken from the value, which got it from its record.
    EXPECT_EQ(graph.member(root, "count")->type, PrimitiveType::Int32);
    EXPECT_EQ(int32Of(graph.member(root, "count")), -42);
    // Reading accepts such a graph but writing does not, so not everything read can be written
    // back. The exception is invalid_argument because the graph is at fault, not a stream.
    EXPECT_THROW(write(graph), std::invalid_argument) << "no member types to write it with";
}

TEST(NrbfTest, LimitsBoundTheStreamAndTheElementsItMayClaim) {
    const std::string bytes = write(sampleGraph());
    ReadLimits small;
    // One byte under the real size, so the limit is tested right at its edge on a stream that is
    // otherwise valid.
    small.maxBytes = bytes.size() - 1;
    EXPECT_THROW(read(bytes, small), FormatError);

    // 4,000 nulls from a run record of 5 bytes: within the default allowance, not within none.
    Bytes nulls;
    nulls.header().library(2).u8(17).i32(1).i32(4000).u8(14).i32(4000).end();
    // The array is the only object in the stream, hence index 0. Each null in the run still
    // becomes an element, so 41 bytes of stream turn into 4,000 values.
    EXPECT_EQ(std::get<ValueArray>(read(nulls.text).objects.at(0).data).elements.size(), 4000u);
    ReadLimits strict;
    // With no extra allowance, the number of elements has to be justified by the bytes of the
    // stream alone.
    strict.extraElements = 0;
    EXPECT_THROW(read(nulls.text, strict), FormatError);
}

} // namespace nrbf_test

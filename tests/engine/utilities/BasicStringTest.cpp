/*
 * Exercises BasicString<char> through gtest cases on construction and capacity, copy and move
 * ownership, range-checked access and searches, trimming, comparison and splitting. Expected
 * failures are matched against the first line of the thrown dun::Util::Exception message, taken by
 * messageOf, and split results are compared as std::string vectors built by plain. Each test
 * builds its own strings, so the cases share no state and can run in any order.
 */
#include "utilities/BasicString.h"

#include "Utilities/Exception.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using dun::Util::BasicString;
using String = BasicString<char>;

namespace {

// Runs the action and returns only the text before the first newline of a dun::Util::Exception's
// what(), so expectations match the one-line reason; other exception types propagate, and a normal
// return yields "<no exception>".
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const dun::Util::Exception& e) {
        const std::string text = e.what();
        // With no newline, find gives npos and substr keeps the whole message.
        return text.substr(0, text.find('\n'));
    }
    return "<no exception>";
}

// Converts pieces to std::string so gtest can compare the vectors and print them on failure.
std::vector<std::string> plain(const std::vector<String>& pieces) {
    std::vector<std::string> out;
    for (const auto& p : pieces) {
        out.push_back(p.toStdString());
    }
    return out;
}

} // namespace

// Every string keeps one byte more than its length for the terminator, so the empty string has
// capacity 1 and index 0 reads '\0'.
TEST(BasicString, ConstructionKeepsCapacityOneAboveLength) {
    const String empty;
    EXPECT_EQ(empty.getCapacity(), 1u);
    EXPECT_EQ(empty.getLength(), 0u);
    EXPECT_EQ(empty[0], '\0');

    const String literal("a\0b"); // a literal keeps every byte but its terminator
    EXPECT_EQ(literal.getLength(), 3u);
    EXPECT_EQ(literal.getCapacity(), 4u);

    const char* pointer = "a\0b"; // a pointer stops at the first terminator
    EXPECT_EQ(String(pointer).getLength(), 1u);
    // The pointer-and-length form copies exactly the given count, here the first 3 of 6 bytes.
    EXPECT_EQ(String("abcdef", 3).toStdString(), "abc");

    char buffer[16] = "hi"; // a partly filled buffer is not read past its terminator
    EXPECT_EQ(String(buffer).getLength(), 2u);

    // Mixing a String with a literal and a char still leaves capacity at length + 1, here 5 + 1 =
    // 6.
    const String joined = String("ab") + "cd" + 'e';
    EXPECT_EQ(joined.toStdString(), "abcde");
    EXPECT_EQ(joined.getCapacity(), joined.getLength() + 1);
    EXPECT_EQ(("x" + String("y")).toStdString(), "xy");
    char number[16] = "42"; // joined as constructed: up to the terminator
    EXPECT_EQ((String("n=") + number).toStdString(), "n=42");
    EXPECT_EQ((number + String("!")).toStdString(), "42!");
}

// Each copy must own a separate buffer, so writing to b leaves a unchanged.
TEST(BasicString, CopiesAndMovesOwnTheirBuffers) {
    String a("hello");
    String b(a);
    b[0] = 'j';
    EXPECT_EQ(a.toStdString(), "hello");

    String c("short"); // equal capacity: the target's buffer is kept
    c = b;
    EXPECT_EQ(c.toStdString(), "jello");
    // Assigning from a shorter source resizes: the 19-byte capacity of the longer text becomes the
    // source's 6.
    String d("a much longer text");
    d = a;
    EXPECT_EQ(d.toStdString(), "hello");
    EXPECT_EQ(d.getCapacity(), 6u);

    String e(std::move(d));
    EXPECT_EQ(e.toStdString(), "hello");
    String f;
    f = std::move(e);
    EXPECT_EQ(f.toStdString(), "hello");
    // Self-assignment must leave the contents intact.
    f = f;
    EXPECT_EQ(f.toStdString(), "hello");
}

TEST(BasicString, AMovedFromStringCopiesAsTheTerminatedEmptyString) {
    String source("moved away");
    const String taken(std::move(source));
    EXPECT_EQ(taken.toStdString(), "moved away");

    // A copy of a moved-from string must still be the terminated empty string with capacity 1, not
    // an empty buffer.
    const String copied(source);
    ASSERT_EQ(copied.getCapacity(), 1u);
    EXPECT_EQ(copied.getLength(), 0u);
    EXPECT_EQ(copied[0], '\0');
    // Targets of the same capacity as the empty string and of another.
    for (const char* before : {"", "x", "a longer text"}) {
        String target(before);
        target = source;
        ASSERT_EQ(target.getCapacity(), 1u) << before;
        EXPECT_EQ(target.getLength(), 0u) << before;
        EXPECT_EQ(target[0], '\0') << before;
    }
    // c_str on a moved-from string still yields a readable empty string.
    EXPECT_STREQ(source.c_str(), "");
    // A moved-from operand adds nothing on either side: "" + "x" + "" gives "x".
    EXPECT_EQ((source + "x" + source).toStdString(), "x");
}

// Both the pointer and the pointer-and-length constructors refuse nullptr with the same message
// naming the parameter.
TEST(BasicString, NullPointerIsRefused) {
    const char* none = nullptr;
    EXPECT_EQ(messageOf([&] { String s(none); }), "Null pointer passed! [pointer=string]");
    EXPECT_EQ(messageOf([&] { String s(none, 3); }), "Null pointer passed! [pointer=string]");
}

TEST(BasicString, RangeChecksReportPositions) {
    const String s("abc");
    EXPECT_EQ(s[3], '\0'); // the terminator may be read
    // operator[] checks against capacity, so with capacity 4 index 3 reads the terminator and
    // index 4 throws.
    EXPECT_EQ(messageOf([&] { s[4]; }), "Index out of range! [index=4, capacity=4]");
    // Character searches need a start below the length, so even an empty string refuses start 0,
    // as the next check shows.
    EXPECT_EQ(messageOf([&] { s.indexOf('a', 3); }), "Index out of range! [index=3, length=3]");
    EXPECT_EQ(messageOf([&] { String().indexOf('x', 0); }), "Index out of range! [index=0, length=0]");
    EXPECT_EQ(messageOf([&] { s.lastIndexOf('a', 3); }), "Index out of range! [index=3, length=3]");
    // A substring search needs start + needle length <= text length; here 2 + 2 = 4 > 3.
    EXPECT_EQ(messageOf([&] { s.indexOf(String("bc"), 2); }),
              "Index out of range! [index=2, length=3, tofind::length=2]");
    EXPECT_EQ(messageOf([&] { s.lastIndexOf(String("abcd"), 0); }),
              "Index out of range! [index=0, length=3, tofind::length=4]");
    // substring(start, count) needs start + count <= length: 2 + 2 = 4 > 3, and the message also
    // reports the string's own length.
    EXPECT_EQ(messageOf([&] { s.substring(2, 2); }),
              "Index out of range! [index=2, length=2, this::length=3]");
    // The one-argument substring needs a start below the length, so an empty tail at 3 is refused.
    EXPECT_EQ(messageOf([&] { s.substring(3); }), "Index out of range! [index=3, length=3]");
}

TEST(BasicString, Searches) {
    const String s("abcabc");
    EXPECT_EQ(s.indexOf('c', 0), 2);
    EXPECT_EQ(s.indexOf('c', 3), 5);
    EXPECT_EQ(s.indexOf('x', 0), -1);
    // lastIndexOf scans backwards from the given index inclusive: from 5 the last 'a' is at 3,
    // from 2 it is at 0.
    EXPECT_EQ(s.lastIndexOf('a', 5), 3);
    EXPECT_EQ(s.lastIndexOf('a', 2), 0);
    EXPECT_EQ(s.lastIndexOf('x', 5), -1);
    EXPECT_EQ(s.indexOf(String("abcabc"), 0), 0);
    EXPECT_EQ(s.indexOf(String("bc"), 4), 4); // from + length == text length is allowed
    EXPECT_EQ(s.indexOf(String("ca"), 0), 2);
    // For a string needle the index is the latest start considered: from 4 "bc" matches at 4, from
    // 3 the match is at 1.
    EXPECT_EQ(s.lastIndexOf(String("bc"), 4), 4);
    EXPECT_EQ(s.lastIndexOf(String("bc"), 3), 1);
    EXPECT_EQ(s.substring(0, 6).toStdString(), "abcabc");
    EXPECT_EQ(s.substring(4).toStdString(), "bc");
}

TEST(BasicString, Trim) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"  a b  ", "a b"},
        {"\t\r\n", ""},
        {"\xC8x", "x"}, // bytes from 128 up count as blanks
        {"x", "x"},
        {" ", ""},
        {"\x7F"
         "a\x01",
         "a"},
        {"ab", "ab"},
    };
    // The pointer-and-length constructor keeps every byte of the case, including control and high
    // bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(String(c.in.c_str(), static_cast<uint32_t>(c.in.size())).trim().toStdString(), c.out)
            << "input '" << c.in << "'";
    }
}

TEST(BasicString, EqualityAndOrdering) {
    EXPECT_TRUE(String("abc") == String("abc"));
    EXPECT_FALSE(String("abc") == String("abd"));
    EXPECT_FALSE(String("ab") == String("abc"));
    EXPECT_TRUE(String("a\0x") == String("a\0y")); // a shared zero byte ends the comparison as equal

    // Ordering is by byte and not by number: '1' < '2', so "Floor10" sorts before "Floor2".
    EXPECT_TRUE(String("Floor10") < String("Floor2"));
    EXPECT_TRUE(String("ab") < String("abc")); // a prefix first
    EXPECT_TRUE(String("B") < String("a"));    // case-sensitive by byte value
    EXPECT_TRUE(String("\xC8") < String("a")); // bytes are signed: 200 sorts before ASCII
    EXPECT_FALSE(String("abc") < String("abc"));

    // std::map orders its keys with operator<, so they iterate as "", "a", "b".
    std::map<String, int> keyed{{String("b"), 2}, {String(""), 0}, {String("a"), 1}};
    std::vector<std::string> order;
    for (const auto& entry : keyed) {
        order.push_back(entry.first.toStdString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"", "a", "b"}));
}

// The cases show empty pieces at either end are dropped while inner ones are kept, so "," gives no
// pieces and "a,,b" keeps its middle "".
TEST(BasicString, SplitByCharacterAndString) {
    const struct {
        std::string text;
        std::string separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"a"}},
        {"a,", ",", {"a"}},
        {",", ",", {}},
        {"abc", ",", {"abc"}},
        {"{ 800, 600 }", ",", {"{ 800", " 600 }"}},
        {"a::b", "::", {"a", "b"}},
        {"a::b::", "::", {"a", "b"}},
        {"::a", "::", {"a"}},
        {"a::::b", "::", {"a", "", "b"}},
        {"ab", "::", {"ab"}},
        {"map=x=y", "=", {"map", "x", "y"}},
    };
    for (const auto& c : cases) {
        const String text(c.text.c_str());
        // One-byte separators go through the char overload, longer ones through the String
        // overload.
        const auto pieces = c.separator.size() == 1 ? dun::Util::split(text, c.separator[0])
                                                    : dun::Util::split(text, String(c.separator.c_str()));
        EXPECT_EQ(plain(pieces), c.pieces) << "'" << c.text << "' split by '" << c.separator << "'";
    }
}

// Split begins with a search from index 0, so an empty text, or a text shorter than the separator,
// throws that search's range error instead of returning pieces.
TEST(BasicString, SplitRefusesTextsTheFirstSearchCannotStart) {
    EXPECT_EQ(messageOf([] { dun::Util::split(String(), ','); }), "Index out of range! [index=0, length=0]");
    EXPECT_EQ(messageOf([] { dun::Util::split(String("a"), String("::")); }),
              "Index out of range! [index=0, length=1, tofind::length=2]");
}

/*
 * Checks the dun::Util conversions between BasicString<char> and numbers (toIntegral, toDecimal
 * and toString in several bases), as well as Vector's parsing of its brace-and-comma text form and
 * its arithmetic. Error cases compare the first line of the thrown message through
 * test::firstLine.
 */
#include "utilities/StringConvert.h"

#include "Utilities/Exception.h"
#include "support/FirstLine.h"
#include "utilities/BasicVector.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace dun::Util;
using String = BasicString<char>;

using test::firstLine;

namespace {} // namespace

// Leading whitespace and a sign are accepted, and anything after the digits is ignored, so "
// 42abc" gives 42; the largest long long still parses.
TEST(StringConvert, ToIntegral) {
    const struct {
        const char* text;
        long long value;
    } cases[] = {{"42", 42}, {" 42abc", 42}, {"-7", -7},
                 {"+3", 3},  {"\t 0", 0},    {"9223372036854775807", 9223372036854775807LL}};
    for (const auto& c : cases) {
        EXPECT_EQ(toIntegral<long long>(String(c.text)), c.value) << c.text;
    }
    EXPECT_EQ(toIntegral<int>(String("12")), 12);
    // Text with no digits, a lone sign, and a value past int's range all give the same "Invalid
    // argument" message quoting the input.
    for (const char* bad : {"abc", "", " ", "-", "9223372036854775808"}) {
        EXPECT_EQ(firstLine([&] { toIntegral<int>(String(bad)); }),
                  "Failed to convert string to integral! Invalid argument. [string=" + std::string(bad) +
                      "]");
    }
}

// Exponents, a leading dot, surrounding spaces and trailing junk are all accepted.
TEST(StringConvert, ToDecimal) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"1e2", 100}, {"3.5", 3.5}, {" 7 ", 7}, {"12abc", 12}, {"-0.25", -0.25}, {".5", 0.5}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(toDecimal<double>(String(c.text)), c.value) << c.text;
    }
    EXPECT_FLOAT_EQ(toDecimal<float>(String("16.666")), 16.666f);
    // "1e999" overflows float and is refused with the same message as text that is not a number.
    for (const char* bad : {"abc", "", "1e999"}) {
        EXPECT_EQ(firstLine([&] { toDecimal<float>(String(bad)); }),
                  "Failed to convert string to decimal! Invalid argument. [string=" + std::string(bad) + "]");
    }
}

// Hexadecimal digits are lowercase, and the minimum long long prints in full.
TEST(StringConvert, ToStringInEveryBase) {
    EXPECT_EQ(toString(5u, IntegralBase::Binary).toStdString(), "101");
    EXPECT_EQ(toString(255u, IntegralBase::Hexadecimal).toStdString(), "ff");
    EXPECT_EQ(toString(8u, IntegralBase::Octal).toStdString(), "10");
    EXPECT_EQ(toString(0u).toStdString(), "0");
    EXPECT_EQ(toString(4294967295u).toStdString(), "4294967295");
    EXPECT_EQ(toString(-42).toStdString(), "-42");
    EXPECT_EQ(toString(std::numeric_limits<long long>::min()).toStdString(), "-9223372036854775808");
    EXPECT_EQ(toString(2.5f).toStdString(), "2.5");
    // A value outside the IntegralBase members throws instead of picking a base.
    EXPECT_EQ(firstLine([] { toString(1u, static_cast<IntegralBase>(4)); }),
              "Failed to convert integral to string! Invalid base.");
}

// Braces are optional, missing components become zero, extra ones are ignored, and decimals are
// truncated toward zero for int components.
TEST(Vector, ParsesTheFileForm) {
    EXPECT_EQ((Vector<int, 2>(String("{ 800, 600 }"))), (Vector<int, 2>(800, 600)));
    EXPECT_EQ((Vector<int, 2>(String("800,600"))), (Vector<int, 2>(800, 600)));
    EXPECT_EQ((Vector<float, 2>(String("{ 1.5 }"))), (Vector<float, 2>(1.5f, 0.f)));
    EXPECT_EQ((Vector<int, 2>(String("{ 1, 2, 3 }"))), (Vector<int, 2>(1, 2)));
    EXPECT_EQ((Vector<int, 2>(String("{ 1.9, -1.9 }"))), (Vector<int, 2>(1, -1)));
    EXPECT_EQ((Vector<float, 4>(String("{ 0.5, 0.5, 1, 1 }"))), (Vector<float, 4>(0.5f, 0.5f, 1.f, 1.f)));
    // As expected here, "1e5" reads as 1 and "x7" as 7.
    EXPECT_EQ((Vector<float, 3>(String("{1e5,x7,-2}"))), (Vector<float, 3>(1.f, 7.f, -2.f)));
    EXPECT_EQ((Vector<int, 2>(String("{ 1e30, -1e30 }"))), (Vector<int, 2>(1, -1)));
    // Integers beyond int's range clamp to its maximum and minimum.
    EXPECT_EQ((Vector<int, 2>(String("{ 99999999999, -99999999999 }"))),
              (Vector<int, 2>(std::numeric_limits<int>::max(), std::numeric_limits<int>::min())));
}

// The message quotes the whole text and the rejected piece; for "abc" the piece shown is empty.
TEST(Vector, BadNumbersNameTheTextAndTheValue) {
    EXPECT_EQ(firstLine([] { Vector<int, 2>(String("{ abc, 1 }")); }),
              "Could not convert String to Vector, invalid number value! [String={ abc, 1 }][value=]");
    EXPECT_EQ(firstLine([] { Vector<float, 2>(String("{ 1, -.- }")); }),
              "Could not convert String to Vector, invalid number value! [String={ 1, -.- }][value=-.-]");
}

// Vector<int> converts to Vector<float>; multiplying by a vector works per component, and (3, 4)
// has length 5.
TEST(Vector, Arithmetic) {
    using V2 = Vector<float, 2>;
    const Vector<int, 2> i(3, 4);
    const Vector<float, 2> f = i;
    EXPECT_EQ(f, (Vector<float, 2>(3.f, 4.f)));
    EXPECT_EQ(f + V2(1.f, 1.f), V2(4.f, 5.f));
    EXPECT_EQ(f - V2(1.f, 2.f), V2(2.f, 2.f));
    EXPECT_EQ(f * 2.f, (Vector<float, 2>(6.f, 8.f)));
    EXPECT_EQ(f / 2.f, (Vector<float, 2>(1.5f, 2.f)));
    EXPECT_EQ(f * V2(2.f, 0.5f), V2(6.f, 2.f));
    EXPECT_FLOAT_EQ(f.length(), 5.f);
    EXPECT_EQ((Vector<int, 2>()), (Vector<int, 2>(0, 0)));
    EXPECT_EQ(f.x(), 3.f);
    EXPECT_EQ(f[1], 4.f);
}

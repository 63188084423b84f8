/*
 * Tests the typed reads and writes of SaveSection on one named section of a Config. Floats and
 * pairs written and read back must match bit for bit. Malformed or out-of-range values must raise
 * an error naming the section, the key and the value. checkAllRead must refuse a key that was
 * never read, and reading a missing key must name it.
 */
#include "SaveSection.h"

#include "Media/Config.h"
#include "utilities/StringConvert.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// The message of a failure without the place it was raised.
std::string firstLine(const std::exception& failure) {
    // Messages carry the place they were raised after the first newline, so only the first line is
    // compared.
    const std::string text = failure.what();
    return text.substr(0, text.find('\n'));
}

} // namespace

// A save read and written again must be the same text: every float reads back bit for bit, the ones
// whose shortest decimal needs an exponent, the smallest and largest, and negative zero among them.
TEST(SaveSection, NumbersAndPairsReadBackBitForBit) {
    // Among the values: 0.1 has no exact binary form, -0.0 differs from 0.0 only in its sign bit,
    // and 16777217.0f is rounded to 16777216 before it is stored. The list also includes the
    // smallest denormal, the largest float and the negative smallest normal.
    const std::vector<float> values{0.1f,
                                    -0.0f,
                                    1.0f / 3.0f,
                                    16777217.0f,
                                    1e-30f,
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::max(),
                                    -std::numeric_limits<float>::min(),
                                    12345.678f};
    dun::Media::Config save;
    // Writing and reading go through separate SaveSection objects on the same Config, so the
    // reader's record of keys read starts empty.
    SaveSection writer(save, "Entity 4");
    for (std::size_t i = 0; i < values.size(); ++i) {
        writer.putNumber("n" + dun::Util::toString(i), values[i]);
        writer.putVector("v" + dun::Util::toString(i), {values[i], -values[i]});
    }
    SaveSection reader(save, "Entity 4");
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i]);
        // Bit patterns are compared because a float comparison would call -0.0 equal to 0.0.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(reader.getNumber("n" + dun::Util::toString(i))),
                  std::bit_cast<std::uint32_t>(values[i]));
        const dun::Util::Vec2f pair = reader.getVector("v" + dun::Util::toString(i));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(pair[0]), std::bit_cast<std::uint32_t>(values[i]));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(pair[1]), std::bit_cast<std::uint32_t>(-values[i]));
    }
    // Every n and v key was read above, so nothing is left over.
    reader.checkAllRead();
}

// Values a save never holds are refused with the section, the key and the value, never read as the
// nearest thing that parses.
TEST(SaveSection, MalformedValuesAreRefusedNamingTheSectionKeyAndValue) {
    struct Case {
        const char* value;
        char kind;
        const char* message;
    };
    // kind chooses the getter: 'w' for a whole number in [-5, 5], 'n' for a number, 'f' for a
    // flag, 'v' for a pair, and anything else for a whole-number list. 4294967296, which is 2 to
    // the 32nd, is reported as out of range rather than as not whole. In the list cases the empty
    // element is what is named, hence "value=" with nothing after it.
    const std::vector<Case> cases{
        {"12abc", 'w', "Save has a value that is not a whole number! [section=S][key=k][value=12abc]"},
        {"+5", 'w', "Save has a value that is not a whole number! [section=S][key=k][value=+5]"},
        {"0x10", 'w', "Save has a value that is not a whole number! [section=S][key=k][value=0x10]"},
        {"", 'w', "Save has a value that is not a whole number! [section=S][key=k][value=]"},
        {"4294967296", 'w',
         "Save has a number out of its range [-5, 5]! [section=S][key=k][value=4294967296]"},
        {"-6", 'w', "Save has a number out of its range [-5, 5]! [section=S][key=k][value=-6]"},
        {"inf", 'n', "Save has a value that is not a finite number! [section=S][key=k][value=inf]"},
        {"1e40", 'n', "Save has a value that is not a finite number! [section=S][key=k][value=1e40]"},
        {"1.5.2", 'n', "Save has a value that is not a finite number! [section=S][key=k][value=1.5.2]"},
        {"2", 'f', "Save has a flag that is neither 0 nor 1! [section=S][key=k][value=2]"},
        {"{ 1, 2, 3 }", 'v',
         "Save has a value that is not a pair { x, y }! [section=S][key=k][value={ 1, 2, 3 }]"},
        {"{}", 'v', "Save has a value that is not a pair { x, y }! [section=S][key=k][value={}]"},
        {"1, , 2", 'l', "Save has a value that is not a whole number! [section=S][key=k][value=]"},
        {"1, 2,", 'l', "Save has a value that is not a whole number! [section=S][key=k][value=]"},
        {",1", 'l', "Save has a value that is not a whole number! [section=S][key=k][value=]"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.value);
        dun::Media::Config save;
        save["S"]["k"] = test.value;
        SaveSection section(save, "S");
        // "<read>" stays only when no exception was thrown, so a case that wrongly passes shows up
        // in the comparison.
        std::string message = "<read>";
        try {
            switch (test.kind) {
            case 'w':
                section.getWhole("k", -5, 5);
                break;
            case 'n':
                section.getNumber("k");
                break;
            case 'f':
                section.getFlag("k");
                break;
            case 'v':
                section.getVector("k");
                break;
            default:
                section.getWholeList("k");
                break;
            }
        } catch (const std::exception& failure) {
            message = firstLine(failure);
        }
        EXPECT_EQ(message, test.message);
    }
}

// A key the reader never asked for is a save of another build or an edited one.
TEST(SaveSection, AKeyNothingReadsIsRefusedAndAMissingOneNamed) {
    dun::Media::Config save;
    save["S"]["known"] = "1";
    save["S"]["stray"] = "2";
    SaveSection section(save, "S");
    // getWhole is also called without bounds.
    EXPECT_EQ(section.getWhole("known"), 1);
    try {
        // "stray" was never asked for, so checkAllRead must throw.
        section.checkAllRead();
        ADD_FAILURE() << "the stray key was taken";
    } catch (const std::exception& failure) {
        EXPECT_EQ(firstLine(failure), "Save has a key nothing reads! [section=S][key=stray]");
    }
    try {
        // A key that is absent throws instead of reading as empty text.
        section.getText("absent");
        ADD_FAILURE() << "the absent key was found";
    } catch (const std::exception& failure) {
        EXPECT_EQ(firstLine(failure), "Save is missing a key! [section=S][key=absent]");
    }
}

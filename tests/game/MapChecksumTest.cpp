/*
 * Checks `MapChecksum`, which turns a parsed map configuration into canonical text and hashes that
 * text. In the canonical text the empty-named section comes first, the other sections and their
 * keys follow in sorted order, and there are no spaces around '='. The text is hashed with MD5 and
 * written as hex with each byte's leading zero dropped. Before hashing, "Settings"/"checksum" is
 * set to a fixed placeholder, so the stored value never changes the digest; this happens on a
 * copy, so `compute` leaves the configuration unchanged. `stamp` writes the digest into the
 * configuration, `matches` compares the stored value with a fresh digest, and `verify` throws when
 * they differ.
 */
#include "MapChecksum.h"

#include "Utilities/Exception.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::Media::Config;
using String = dun::Util::BasicString<char>;

namespace {

// Parses the text as if it were a file's bytes.
Config configOf(const std::string& text) {
    Config config;
    config.dataToConfig(std::vector<std::uint8_t>(text.begin(), text.end()));
    return config;
}

std::string checksumOf(const std::string& text) {
    return MapChecksum::compute(configOf(text)).toStdString();
}

// The digests below were worked out outside the program: the serialised text written out by hand (with the
// placeholder in "Settings"/"checksum"), run through md5sum, and each byte's leading zero dropped.
const std::string hall = "top = 1\n[Settings]\nname = Hall\nchecksum = anything\n";
// The stored value "anything" does not affect the digest, because the placeholder replaces it
// before hashing.
const std::string hallDigest = "4c47b9828dce69fd34dd4ba538d693b1";

std::string floorMap(const std::string& floorName) {
    return "[" + floorName + "]\ndimensions = { 3, 2 }\nfloorBinary = floor.txt\n[Settings]\nname = Hall\n";
}

} // namespace

TEST(MapChecksum, SerialisesSortedSectionsEmptyNameFirst) {
    const Config config = configOf("b = 2\na = 1\n[Z]\nk = v\n[A]\n");
    // The keys a and b come out sorted inside the empty section's braces, then sections A and Z
    // follow in order; the empty section A gives "A{}".
    EXPECT_EQ(MapChecksum::serialise(config), "{a=1\nb=2\n}A{}Z{k=v\n}");
}

TEST(MapChecksum, DigestsWorkedOutByHand) {
    struct Case {
        std::string text;
        std::string digest;
    };
    const std::vector<Case> cases = {
        // {top=1\n}Settings{checksum=<placeholder>\nname=Hall\n}
        {hall, hallDigest},
        // No "Settings" at all: {}Settings{checksum=<placeholder>\n}
        {"", "e5cc72865362d07c84c585db1f82eaff"},
        // {}Floor1{dimensions={ 3, 2 }\nfloorBinary=floor.txt\n}Settings{...}: digest byte 0x00 written "0".
        {floorMap("Floor1"), "909edacbbe9bdd89fe5af50bfcecc38"},
        // Bytes 0x08, 0x0c, 0x0a, 0x0e written with one digit each: 29 characters.
        {floorMap("Floor3"), "c79c5f4c7bfb99347a5e6acb6ef4e"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checksumOf(c.text), c.digest) << c.text;
    }
}

TEST(MapChecksum, ParsedContentNotFileLayoutCounts) {
    // Each of these texts parses to top = 1 and a "Settings" section with name = Hall; the third
    // has no checksum key, and it still matches because the placeholder is always inserted.
    const std::vector<std::string> sameMap = {
        "[Settings]\nchecksum = 0\nname = Hall\n[]\ntop = 1\n",       // reordered lines and sections
        "top=1\r\n[Settings]\r\nname=Hall\r\nchecksum=whatever\r\n",  // CR LF, no blanks around '='
        "; a comment\ntop = 1   \n\n[ Settings ]\n\tname = Hall\n",   // comments, blank lines, no checksum
        "top = 1\n[Settings]\nname = Hall\nchecksum = " + hallDigest, // the right value already stored
    };
    for (const std::string& text : sameMap) {
        EXPECT_EQ(checksumOf(text), hallDigest) << text;
    }
}

TEST(MapChecksum, AnyChangeAnywhereChangesIt) {
    const std::string base = checksumOf(floorMap("Floor1"));
    // The edits are: another section name, a change of case only, an added key with an empty
    // value, another dimension, another name, and an added key in the root section.
    const std::vector<std::string> edits = {
        floorMap("Floor2"),
        floorMap("floor1"),
        floorMap("Floor1") + "extra = \n",
        "[Floor1]\ndimensions = { 3, 3 }\nfloorBinary = floor.txt\n[Settings]\nname = Hall\n",
        "[Floor1]\ndimensions = { 3, 2 }\nfloorBinary = floor.txt\n[Settings]\nname = Hall!\n",
        "x = 1\n" + floorMap("Floor1"),
    };
    for (const std::string& text : edits) {
        EXPECT_NE(checksumOf(text), base) << text;
    }
}

TEST(MapChecksum, ComputeLeavesTheConfigurationAlone) {
    const Config config = configOf("top = 1\n");
    MapChecksum::compute(config);
    // `compute` takes a const configuration, and no "Settings" section appears in it afterwards.
    EXPECT_FALSE(config.hasSection(String("Settings")));
}

TEST(MapChecksum, StampedConfigurationVerifies) {
    // The appended key lands in "Settings" because that is the last section of `floorMap`.
    Config config = configOf(floorMap("Floor3") + "checksum = placeholder\n");
    EXPECT_FALSE(MapChecksum::matches(config));
    MapChecksum::stamp(config);
    // `stamp` writes the same 29-character digest that the hand-worked cases give for Floor3.
    EXPECT_EQ(config[String("Settings")][String("checksum")].toStdString(), "c79c5f4c7bfb99347a5e6acb6ef4e");
    EXPECT_TRUE(MapChecksum::matches(config));
    EXPECT_NO_THROW(MapChecksum::verify(config, String("Hall")));
}

TEST(MapChecksum, MismatchesThrowTheCorruptionMessage) {
    const std::vector<std::string> wrong = {
        floorMap("Floor3") + "checksum = 0c79c5f4c7bfb99347a5e60acb6ef40e\n", // two-digit bytes
        floorMap("Floor3") + "checksum = C79C5F4C7BFB99347A5E6ACB6EF4E\n",    // upper case
        floorMap("Floor3") + "checksum = c79c5f4c7bfb99347a5e6acb6ef4\n",     // cut short
        floorMap("Floor3"),                                                   // no checksum key
    };
    for (const std::string& text : wrong) {
        const Config config = configOf(text);
        EXPECT_FALSE(MapChecksum::matches(config)) << text;
        try {
            MapChecksum::verify(config, String("Hall"));
            ADD_FAILURE() << "no exception for " << text;
        } catch (const dun::Util::Exception& e) {
            const std::string message = e.what();
            // Only the first line is compared; the lines after it carry the "[File=...]" trail.
            EXPECT_EQ(message.substr(0, message.find('\n')),
                      "Map may be corrupted! Invalid checksum [map=Hall]");
        }
    }
}

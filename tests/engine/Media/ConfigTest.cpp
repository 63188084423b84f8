/*
 * Checks the config parser by feeding it bytes through dataToConfig or files through fileToConfig,
 * then reading every section and key back through getSectionNames, getKeyNames and operator[].
 * Results are compared as nested std::maps, so only the final value of each section and key
 * matters, not the order they were read in. Further tests cover the list of lines that set
 * nothing, merging across files, the exception for an unopenable file, and which accessors create
 * missing entries. Every expected result holds a root section "", which exists even when nothing
 * was parsed.
 */
#include "Media/Config.h"

#include "Utilities/Exception.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using dun::Media::Config;
using String = dun::Util::BasicString<char>;
using Entries = std::map<std::string, std::map<std::string, std::string>>;

namespace {

// Reads go through a non-const copy, because operator[] can create missing entries (see the last
// test) and the caller's Config must stay as it was.
Entries entriesOf(const Config& constConfig) {
    Config config = constConfig;
    Entries out;
    for (const auto& section : config.getSectionNames()) {
        // out[...] adds the section even when it has no keys, so headers with nothing under them
        // still show as an empty map.
        auto& keys = out[section.toStdString()];
        for (const auto& key : config.getKeyNames(section)) {
            keys[key.toStdString()] = config[section][key].toStdString();
        }
    }
    return out;
}

Entries parse(const std::string& bytes) {
    Config config;
    // std::string keeps embedded NULs, so the "NUL ends a line" case reaches the parser with all 7
    // bytes.
    config.dataToConfig(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return entriesOf(config);
}

} // namespace

// As an example, "a=1\rb=2" expects key "" with value "2": the 'b' after a lone CR is lost, while
// CR LF splits lines cleanly.
TEST(ConfigParser, LinesFromMemory) {
    const struct {
        const char* name;
        std::string bytes;
        Entries expected;
    } cases[] = {
        {"empty input", "", {{"", {}}}},
        {"the five-line example",
         "; colours\ntop = 1\n[Skins]\nwalk = { 0, 1 }  ; not a comment\n[Skins] note = ignored",
         {{"", {{"top", "1"}}}, {"Skins", {{"walk", "{ 0, 1 }  ; not a comment"}}}}},
        {"later value of repeated key wins", "a=1\na=2", {{"", {{"a", "2"}}}}},
        {"repeated header merges",
         "[S]\na=1\n[T]\nb=2\n[S]\nc=3\na=4",
         {{"", {}}, {"S", {{"a", "4"}, {"c", "3"}}}, {"T", {{"b", "2"}}}}},
        {"comment after equals is value", "key = value ; text", {{"", {{"key", "value ; text"}}}}},
        {"comment lines store nothing", "; key = value\nkey ; = value", {{"", {}}}},
        {"padded header", "  [ Sec ]  \nk=v", {{"", {}}, {"Sec", {{"k", "v"}}}}},
        {"nothing after a header counts", "[Sec] key = 1", {{"", {}}, {"Sec", {}}}},
        {"empty value and empty key", "key =    \n   = x", {{"", {{"key", ""}, {"", "x"}}}}},
        {"CR LF", "a=1\r\nb=2", {{"", {{"a", "1"}, {"b", "2"}}}}},
        {"lone CR swallows the next byte", "a=1\rb=2", {{"", {{"a", "1"}, {"", "2"}}}}},
        {"NUL ends a line", std::string("a=1\0b=2", 7), {{"", {{"a", "1"}, {"b", "2"}}}}},
        {"one-byte final line", "x=1\n=", {{"", {{"x", "1"}, {"", ""}}}}},
        {"CR as last byte", "a=1\r", {{"", {{"a", "1"}}}}},
        {"case-sensitive sections",
         "[Skins]\na=1\n[skins]\nb=2",
         {{"", {}}, {"Skins", {{"a", "1"}}}, {"skins", {{"b", "2"}}}}},
        {"first ']' names the section", "[a]b]\nk=v", {{"", {}}, {"a", {{"k", "v"}}}}},
        {"unclosed header keeps the section", "[A]\n[B\nk=v", {{"", {}}, {"A", {{"k", "v"}}}}},
        {"bracket before equals makes no key", "a[b = c", {{"", {}}}},
        {"only the first equals splits", "k = a = b", {{"", {{"k", "a = b"}}}}},
        {"tabs trimmed, other bytes kept", "\tk\t=\tv \x01", {{"", {{"k", "v \x01"}}}}},
        {"stray text ignored", "hello\n\n   \n", {{"", {}}}},
    };
    // The case name is streamed so that a failure shows which input broke.
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.bytes), c.expected) << c.name;
    }
}

// What a map maker meant as a setting but wrote without "=" reads as nothing; the parser lists those lines
// (not blanks, comments or headers) so that a check of the map can warn of them.
TEST(ConfigParser, LinesThatSetNothingAreListedWithTheirNumbers) {
    const std::string text = "; comment\n\n  \t\n[S]\nname Cellar\nkey ; = value\n[Broken\nk = v\n"
                             "[S] trailing\n   ; indented comment\na[b = c\r\nlast";
    Config config;
    config.dataToConfig(std::vector<std::uint8_t>(text.begin(), text.end()));
    const std::vector<std::pair<std::uint32_t, String>> expected{
        {5, "name Cellar"}, {6, "key ; = value"}, {7, "[Broken"}, {11, "a[b = c"}, {12, "last"}};
    EXPECT_EQ(config.getIgnoredLines(), expected);
}

// The trailing CR with no LF after it stays in the file value "last line without LF\r", unlike
// "a=1\r" read from memory. b = 3 from the second file replaces b = 2, and both [S] blocks land in
// one section.
TEST(ConfigParser, FilesMergeAndReadCrLfAlike) {
    test::TempDir dir;
    const auto first = dir.write("first.txt", "a = 1\r\nb = 2\r\n[S]\r\nx = { 1, 2 }");
    const auto second = dir.write("second.txt", "b = 3\n[S]\ny = last line without LF\r");
    Config config;
    config.fileToConfig(String(first.c_str()));
    config.fileToConfig(String(second.c_str()));
    const Entries expected{{"", {{"a", "1"}, {"b", "3"}}},
                           {"S", {{"x", "{ 1, 2 }"}, {"y", "last line without LF\r"}}}};
    EXPECT_EQ(entriesOf(config), expected);
}

TEST(ConfigParser, UnopenableFileThrowsAndChangesNothing) {
    test::TempDir dir;
    Config config;
    // A key set beforehand shows that a failed open leaves existing entries in place.
    config["Kept"]["k"] = String("v");
    // Both a missing path and a path that is a directory must fail the same way.
    for (const std::string& path : {(dir.path() / "missing.txt").string(), dir.path().string()}) {
        try {
            config.fileToConfig(String(path.c_str()));
            ADD_FAILURE() << path;
        } catch (const dun::Util::Exception& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.substr(0, text.find('\n')),
                      "Config error, could not open file! [file=" + path + "]");
            // The message also carries the source file that raised it.
            EXPECT_NE(text.find("[File=src/Media/Config.cpp]"), std::string::npos);
        }
    }
    EXPECT_EQ(entriesOf(config), (Entries{{"", {}}, {"Kept", {{"k", "v"}}}}));
}

TEST(ConfigParser, AccessorsCreateWhereTheyShould) {
    Config config;
    EXPECT_FALSE(config.hasSection(String("A")));
    // Asking twice proves the first query did not add "A", which the name list below confirms.
    EXPECT_FALSE(config.hasSection(String("A"))); // asking does not create
    EXPECT_FALSE(config.hasKey(String("B"), String("k")));
    // hasKey leaves the key absent but creates its section.
    EXPECT_TRUE(config.hasSection(String("B"))); // hasKey reaches the section with the creating access
    config[String("C")][String("k")];
    EXPECT_TRUE(config.hasKey(String("C"), String("k")));
    // A key created by operator[] holds an empty value.
    EXPECT_EQ(config[String("C")][String("k")].toStdString(), "");

    std::vector<std::string> names;
    for (const auto& n : config.getSectionNames()) {
        names.push_back(n.toStdString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"", "B", "C"}));
}

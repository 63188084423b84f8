/*
 * Checks loading zip archives into a Zip, which maps each folder path (ending in '/', or "" for
 * the root) to a ZipDirectory that maps bare file names to their bytes. Archives are built in
 * temporary directories with test::writeZip. The tests cover how entries land in folders, repeated
 * loads, creating access, and the exceptions raised for unreadable archives, damaged entries and
 * bad names. They also cover the static fileFromFileZip, which pulls a single entry out by its
 * full path.
 */
#include "Media/Zip.h"

#include "Utilities/Exception.h"
#include "support/FirstLine.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>

using dun::Media::Zip;
using dun::Media::ZipDirectory;
using String = dun::Util::BasicString<char>;
using Listing = std::map<std::string, std::map<std::string, std::string>>;

namespace {

std::string firstLine(const std::function<void()>& action) {
    return test::firstLine(action, "[File=src/Media/Zip");
}

// Flattening into std::maps makes the comparison ignore the order in which the Zip and its
// directories are iterated.
Listing listingOf(const Zip& zip) {
    Listing out;
    for (const auto& [path, directory] : zip) {
        auto& files = out[path.toStdString()];
        for (const auto& [name, bytes] : directory) {
            files[name.toStdString()] = std::string(bytes.begin(), bytes.end());
        }
    }
    return out;
}

String str(const std::filesystem::path& path) {
    return String(path.c_str());
}

std::string text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(Zip, ReadsEveryEntryIntoItsDirectory) {
    const struct {
        const char* name;
        test::ZipEntries entries;
        Listing expected;
    } cases[] = {
        {"empty archive", {}, {}},
        {"root files",
         {{"Map.txt", "m"}, {"b.bin", std::string("\0\1\2", 3)}},
         {{"", {{"Map.txt", "m"}, {"b.bin", std::string("\0\1\2", 3)}}}}},
        {"nested folders",
         {{"sprites/walls/a.png", "A"}, {"sprites/b.png", "B"}, {"x.txt", "X"}},
         {{"", {{"x.txt", "X"}}}, {"sprites/", {{"b.png", "B"}}}, {"sprites/walls/", {{"a.png", "A"}}}}},
        {"file only in a/b/ adds no a/", {{"a/b/c.txt", "C"}}, {{"a/b/", {{"c.txt", "C"}}}}},
        {"explicit directory entries",
         {{"empty/", ""}, {"a/", ""}, {"a/b/", ""}, {"a/b/c", "c"}},
         {{"empty/", {}}, {"a/", {}}, {"a/b/", {{"c", "c"}}}}},
        {"names are case-sensitive",
         {{"Sprites/x.png", "upper"}, {"sprites/x.png", "lower"}, {"sprites/X.png", "LOWER-X"}},
         {{"Sprites/", {{"x.png", "upper"}}}, {"sprites/", {{"X.png", "LOWER-X"}, {"x.png", "lower"}}}}},
        {"empty file", {{"d/empty", ""}}, {{"d/", {{"empty", ""}}}}},
    };
    // Each case gets its own temporary directory, so no archive left by an earlier case can be
    // picked up.
    for (const auto& c : cases) {
        test::TempDir dir;
        const auto path = dir.path() / "p.dmap";
        test::writeZip(path, c.entries);
        Zip zip;
        zip.fileToZip(str(path));
        EXPECT_EQ(listingOf(zip), c.expected) << c.name;
    }
}

// The large entry has to come back byte for byte after a compressed round trip through the
// archive.
TEST(Zip, LargeCompressedEntryComesBackWhole) {
    test::TempDir dir;
    std::string big;
    // The product modulo 251 gives a byte sequence that changes from one byte to the next, so a
    // dropped or misplaced chunk would show in the comparison.
    for (std::uint32_t i = 0; i < 300000; ++i) {
        big += static_cast<char>((i * 7919u) % 251u);
    }
    test::writeZip(dir.path() / "big.zip", {{"data/big.bin", big}});
    Zip zip;
    zip.fileToZip(str(dir.path() / "big.zip"));
    EXPECT_EQ(text(zip["data/"]["big.bin"]), big);
}

TEST(Zip, LookupsAndCreatingAccess) {
    test::TempDir dir;
    test::writeZip(dir.path() / "p.zip", {{"sprites/x.png", "x"}, {"Map.txt", "m"}});
    Zip zip;
    zip.fileToZip(str(dir.path() / "p.zip"));

    // An archive with root files holds a "" directory. The empty-archive case above shows there is
    // none without them.
    EXPECT_TRUE(zip.hasDirectory(""));
    EXPECT_TRUE(zip.hasDirectory("sprites/"));
    EXPECT_FALSE(zip.hasDirectory("Sprites/"));
    // Directory keys match exactly, trailing slash and letter case included.
    EXPECT_FALSE(zip.hasDirectory("sprites"));
    EXPECT_TRUE(zip[""].hasFile("Map.txt"));
    EXPECT_FALSE(zip[""].hasFile("map.txt"));
    EXPECT_FALSE(zip.hasDirectory("new/"));
    EXPECT_FALSE(zip["new/"].hasFile("f"));
    // Querying with hasDirectory or hasFile creates nothing, but operator[] adds the directory and
    // then the file with empty contents.
    EXPECT_TRUE(zip.hasDirectory("new/")) << "operator[] creates the directory";
    EXPECT_TRUE(zip["new/"]["f"].empty());
    EXPECT_TRUE(zip["new/"].hasFile("f")) << "operator[] creates the file";

    zip.clear();
    EXPECT_EQ(zip.size(), 0u);
    // clear removes the root directory as well.
    EXPECT_FALSE(zip.hasDirectory(""));
}

TEST(Zip, SecondLoadAddsToThePackage) {
    test::TempDir dir;
    test::writeZip(dir.path() / "1.zip", {{"a/x", "first"}, {"a/y", "y"}});
    test::writeZip(dir.path() / "2.zip", {{"a/x", "second"}, {"b/z", "z"}});
    Zip zip;
    zip.fileToZip(str(dir.path() / "1.zip"));
    zip.fileToZip(str(dir.path() / "2.zip"));
    // Loads merge: a/x takes the second archive's bytes, a/y is kept, and b/ is added.
    EXPECT_EQ(listingOf(zip), (Listing{{"a/", {{"x", "second"}, {"y", "y"}}}, {"b/", {{"z", "z"}}}}));
}

TEST(ZipDirectory, RefusesNamesWithSlash) {
    ZipDirectory directory;
    // Any '/' in a file name is refused, whether at the start, the end, in the middle or alone.
    for (const char* name : {"a/b", "/", "a/", "/a"}) {
        EXPECT_EQ(firstLine([&] { directory[name]; }),
                  "Zip error, illegal directory path symbol in file name!")
            << name;
    }
    // The failed lookups added nothing.
    EXPECT_EQ(directory.size(), 0u);
    directory[""].push_back(1);
    // The empty name and names containing a backslash are accepted as plain file names.
    directory["a\\b"].push_back(2);
    EXPECT_TRUE(directory.hasFile(""));
    EXPECT_TRUE(directory.hasFile("a\\b")) << "'\\' is an ordinary character";
}

TEST(Zip, CorruptOrMissingArchiveIsRefused) {
    test::TempDir dir;
    // This file starts with the zip local-header signature but holds no valid archive behind it.
    const auto garbage = dir.write("garbage.dmap", "PK\3\4 this is not really a zip archive");
    const auto truncatedSource = dir.path() / "full.zip";
    test::writeZip(truncatedSource, {{"a.txt", std::string(1000, 'a')}});
    std::ifstream in(truncatedSource, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const auto truncated = dir.write("truncated.zip", bytes.substr(0, bytes.size() / 2));

    // Garbage, a half-length archive, a missing path and a directory all give the same "could not
    // open" message, and the Zip stays empty.
    for (const auto& path : {garbage, truncated, dir.path() / "missing.zip", dir.path()}) {
        Zip zip;
        EXPECT_EQ(firstLine([&] { zip.fileToZip(str(path)); }),
                  "Zip error, could not open file! [address=" + path.string() + "]");
        EXPECT_EQ(zip.size(), 0u);
        EXPECT_EQ(firstLine([&] { Zip::fileFromFileZip(str(path), "a.txt"); }),
                  "Zip error, could not open file! [address=" + path.string() + "]");
    }
}

TEST(Zip, DamagedEntryFailsExtractionAndKeepsEarlierEntries) {
    test::TempDir dir;
    const auto path = dir.path() / "damaged.zip";
    // The bad entry's content is found as plain text in the file, so the test overwrites its first
    // byte with 'X' to damage it.
    test::writeZip(path, {{"good.txt", "GOOD-CONTENT"}, {"d/bad.txt", "BAD-CONTENT-BYTES"}}, true);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const auto at = bytes.find("BAD-CONTENT-BYTES");
    ASSERT_NE(at, std::string::npos);
    file.seekp(static_cast<std::streamoff>(at));
    file.put('X');
    file.close();

    Zip zip;
    EXPECT_EQ(firstLine([&] { zip.fileToZip(str(path)); }),
              "Zip error, file extraction failed (returned null)!");
    // The entry read before the failure is still in the Zip after the exception.
    EXPECT_EQ(text(zip[""]["good.txt"]), "GOOD-CONTENT");
    EXPECT_EQ(firstLine([&] { Zip::fileFromFileZip(str(path), "d/bad.txt"); }),
              "Zip error, file extraction failed (returned null)!");
    // Single-entry extraction from the damaged archive still succeeds for the undamaged entry.
    EXPECT_EQ(text(Zip::fileFromFileZip(str(path), "good.txt")), "GOOD-CONTENT");
}

TEST(Zip, OfTwoEntriesWithOneNameTheLastIsReadEverywhere) {
    test::TempDir dir;
    const auto path = dir.path() / "twice.dmap";
    test::writeZip(
        path, {{"Map.txt", "first"}, {"sprites/a.png", "A"}, {"Map.txt", "second"}, {"sprites/a.png", "B"}});
    Zip zip;
    zip.fileToZip(str(path));
    // With duplicate names, the last entry in the archive wins both when loading everything and
    // when extracting one entry.
    EXPECT_EQ(listingOf(zip), (Listing{{"", {{"Map.txt", "second"}}}, {"sprites/", {{"a.png", "B"}}}}));
    EXPECT_EQ(text(Zip::fileFromFileZip(str(path), "Map.txt")), "second");
    EXPECT_EQ(text(Zip::fileFromFileZip(str(path), "sprites/a.png")), "B");
}

TEST(Zip, FileFromFileZip) {
    test::TempDir dir;
    const auto path = dir.path() / "p.dmap";
    test::writeZip(path, {{"maps/", ""}, {"maps/Map.txt", "map"}, {"Maps/Map.txt", "other"}, {"root", "r"}});
    const String zipPath = str(path);

    EXPECT_EQ(text(Zip::fileFromFileZip(zipPath, "maps/Map.txt")), "map");
    EXPECT_EQ(text(Zip::fileFromFileZip(zipPath, "Maps/Map.txt")), "other");
    EXPECT_EQ(text(Zip::fileFromFileZip(zipPath, "root")), "r");

    // Lookup uses the full, case-sensitive path with no leading slash, so a folder name without
    // its slash, or a root-only name, does not match.
    for (const char* missing : {"maps/map.txt", "Map.txt", "maps", "", "/root"}) {
        EXPECT_EQ(firstLine([&] { Zip::fileFromFileZip(zipPath, missing); }),
                  "Zip error, could not find file in zip! [address=" + path.string() + "][path=" + missing +
                      "]");
    }
    // A name ending in '/' is refused as a directory even when no such folder exists, as with
    // "nothing/".
    for (const char* directory : {"maps/", "nothing/", "/"}) {
        EXPECT_EQ(firstLine([&] { Zip::fileFromFileZip(zipPath, directory); }),
                  std::string("Cannot extract directory! [path=") + directory + "]");
    }
}

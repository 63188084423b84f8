/*
 * Drives the dunmoor-pack executable through the shell and checks its exit status, standard output
 * and standard error for the help, checksum, build and verify commands. pack builds a
 * single-quoted command line and redirects both streams into files in one shared temporary folder,
 * then reads them back, so each run overwrites the previous run's logs. Packages the tool builds
 * are read back through the engine's zip and configuration code. test::writeZip makes hand-made or
 * altered archives, including ones that hold Map.txt twice. Expected digests come from
 * MapChecksum, so the tool and the library must agree on what a stamped map holds.
 */
#include "MapChecksum.h"
#include "Media/Config.h"
#include "Media/Zip.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

using String = dun::Util::BasicString<char>;
namespace fs = std::filesystem;

namespace {

// Outcome of one run: the exit code, or -1 when the process did not exit normally, and the full
// text of each stream.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Reads the whole file as bytes; a file that does not open yields an empty string.
std::string slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Wraps text in single quotes for a POSIX shell, and turns each embedded quote into '\'' (close,
// escaped quote, reopen), so it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

// Runs the real tool, as a map maker would.
ToolRun pack(const std::vector<std::string>& args) {
    // One log folder for the whole test binary, created on the first call; its out and err files
    // are rewritten by every run.
    static test::TempDir logs;
    std::string command = quoted(std::string(DUN_RUNTIME_DIR) + "/dunmoor-pack");
    for (const std::string& arg : args) {
        command += " " + quoted(arg);
    }
    const fs::path out = logs.path() / "out", err = logs.path() / "err";
    // Both streams go to separate files rather than a pipe, so stdout and stderr can each be
    // checked on their own after system returns.
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    const int raw = std::system(command.c_str());
    // A run ended by a signal is reported as -1, which matches none of the expected codes 0, 1 or
    // 2.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

// Parses text from raw bytes with dataToConfig, giving the Config that the MapChecksum functions
// take.
dun::Media::Config configOf(const std::string& text) {
    dun::Media::Config config;
    config.dataToConfig(std::vector<std::uint8_t>(text.begin(), text.end()));
    return config;
}

// Reads one entry of a package through the engine's zip reader and returns its bytes.
std::string packedFile(const fs::path& package, const std::string& inner) {
    const auto bytes = dun::Media::Zip::fileFromFileZip(String(package.string()), String(inner));
    return std::string(bytes.begin(), bytes.end());
}

// Written with CR LF ends, a comment, the checksum in a repeated "Settings" section and a key after it.
const std::string hallMap = "; the hall\r\n"
                            "[Settings]\r\n"
                            "name = Hall\r\n"
                            "[Floors]\r\n"
                            "Hall = 0\r\n"
                            "[Settings]\r\n"
                            "checksum = to be filled ; not a comment\r\n"
                            "tileDimensions = 64\r\n";

} // namespace

// Help exits 0 and prints both usages on stdout; each wrong argument list (none, an unknown
// command, too few or too many operands) must exit 2, print Usage on stderr and print nothing on
// stdout.
TEST(DunmoorPack, HelpAndUsage) {
    const ToolRun help = pack({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("dunmoor-pack build <folder> <out>"), std::string::npos);
    EXPECT_NE(help.out.find("dunmoor-pack verify <package>"), std::string::npos);

    const std::vector<std::vector<std::string>> wrong = {
        {}, {"pack"}, {"build", "only-one"}, {"verify"}, {"checksum", "a", "b"}};
    for (const auto& args : wrong) {
        const ToolRun run = pack(args);
        // The first argument names the failing case; the empty list has none to print.
        EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(run.err.find("Usage:"), std::string::npos);
        EXPECT_TRUE(run.out.empty());
    }
}

TEST(DunmoorPack, ChecksumPrintsTheDigestAlone) {
    test::TempDir dir;
    // The digest worked out by hand in the checksum tests, for the same configuration.
    const fs::path map = dir.write("Map.txt", "top = 1\n[Settings]\nname = Hall\nchecksum = anything\n");
    const ToolRun run = pack({"checksum", map.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // Stdout holds only the 32 hex digits and one newline.
    EXPECT_EQ(run.out, "4c47b9828dce69fd34dd4ba538d693b1\n");
}

TEST(DunmoorPack, BuildThenVerifyRoundTrip) {
    test::TempDir dir;
    // Includes a NUL and 0xff, so the length 7 is given explicitly to keep the NUL; the test
    // checks that these bytes are packed unchanged.
    const std::string binary("\x89PNG\0\x01\xff", 7);
    dir.write("map/Map.txt", hallMap);
    dir.write("map/floors/hall.txt", "1 1\n1 1\n");
    dir.write("map/images/walls/a.png", binary);
    // The out folder does not exist yet, so build must create the package's parent folder.
    const fs::path package = dir.path() / "out" / "Hall.dmap";

    const ToolRun build = pack({"build", (dir.path() / "map").string(), package.string()});
    ASSERT_EQ(build.status, 0) << build.err;
    // A successful build writes nothing to stderr.
    EXPECT_TRUE(build.err.empty());

    const ToolRun verify = pack({"verify", package.string()});
    EXPECT_EQ(verify.status, 0) << verify.err;
    // verify prints the name from the map's Settings.
    EXPECT_EQ(verify.out, "Hall\n");

    // Paths relative to the folder, bytes unchanged; the source Map.txt is left alone.
    EXPECT_EQ(packedFile(package, "images/walls/a.png"), binary);
    EXPECT_EQ(packedFile(package, "floors/hall.txt"), "1 1\n1 1\n");
    EXPECT_EQ(slurp(dir.path() / "map/Map.txt"), hallMap);

    // Only the checksum line changed, and it holds the checksum of the configuration.
    const std::string packedMap = packedFile(package, "Map.txt");
    std::string expected = hallMap;
    // The digest is computed from the text that still holds the placeholder. The packed map must
    // still match it, so the checksum value itself does not enter the digest.
    const std::string checksum = MapChecksum::compute(configOf(hallMap)).toStdString();
    // 11 is the length of "checksum = ". The replaced span covers the whole value, including ";
    // not a comment", so the tool must treat that ';' as part of the value and keep the CR LF
    // after it.
    expected.replace(expected.find("checksum = ") + 11, std::string("to be filled ; not a comment").size(),
                     checksum);
    EXPECT_EQ(packedMap, expected);
    EXPECT_TRUE(MapChecksum::matches(configOf(packedMap)));

    // The same folder packs to the same bytes.
    const fs::path again = dir.path() / "again.dmap";
    ASSERT_EQ(pack({"build", (dir.path() / "map").string(), again.string()}).status, 0);
    // Packing twice gives identical bytes, so the archive must not depend on when the build ran.
    EXPECT_EQ(slurp(again), slurp(package));
}

// Map.txt has no checksum line and no final newline; build must add the line, and verify must
// accept the result.
TEST(DunmoorPack, MapWithoutChecksumLineGetsOne) {
    test::TempDir dir;
    dir.write("map/Map.txt", "[Settings]\nname = Bare");
    // Written into the folder it packs: a second build must not pack the first package.
    const fs::path package = dir.path() / "map" / "Bare.dmap";
    ASSERT_EQ(pack({"build", (dir.path() / "map").string(), package.string()}).status, 0);
    // This second build runs with Bare.dmap already in the folder it packs.
    ASSERT_EQ(pack({"build", (dir.path() / "map").string(), package.string()}).status, 0);
    const ToolRun verify = pack({"verify", package.string()});
    EXPECT_EQ(verify.status, 0) << verify.err;
    EXPECT_EQ(verify.out, "Bare\n");
    dun::Media::Zip zip;
    zip.fileToZip(String(package.string()));
    // zip[String()] is the archive's top folder, and the first package must not appear in it.
    EXPECT_FALSE(zip[String()].hasFile(String("Bare.dmap")));
}

// Changing one floor value after stamping and re-zipping must fail verify with exit 1, nothing on
// stdout and a single message naming the map.
TEST(DunmoorPack, VerifyFailsOnAMapEditedAfterPacking) {
    test::TempDir dir;
    dir.write("map/Map.txt", hallMap);
    const fs::path package = dir.path() / "Hall.dmap";
    ASSERT_EQ(pack({"build", (dir.path() / "map").string(), package.string()}).status, 0);

    std::string edited = packedFile(package, "Map.txt");
    // 8 is the length of "Hall = 0".
    edited.replace(edited.find("Hall = 0"), 8, "Hall = 1");
    const fs::path tampered = dir.path() / "Tampered.dmap";
    test::writeZip(tampered, {{"Map.txt", edited}});

    const ToolRun verify = pack({"verify", tampered.string()});
    EXPECT_EQ(verify.status, 1);
    EXPECT_TRUE(verify.out.empty());
    EXPECT_EQ(verify.err, "dunmoor-pack: Map may be corrupted! Invalid checksum [map=Hall]\n");
}

TEST(DunmoorPack, VerifyChecksTheCopyOfATwiceStoredMapThatIsPlayed) {
    test::TempDir dir;
    dir.write("map/Map.txt", hallMap);
    const fs::path package = dir.path() / "Hall.dmap";
    ASSERT_EQ(pack({"build", (dir.path() / "map").string(), package.string()}).status, 0);
    const std::string good = packedFile(package, "Map.txt");
    std::string edited = good;
    edited.replace(edited.find("Hall = 0"), 8, "Hall = 1");

    // The game plays the last Map.txt of the archive.
    const fs::path editedLast = dir.path() / "EditedLast.dmap";
    // Good copy first and edited copy last: verify must judge the last copy and refuse the
    // package.
    test::writeZip(editedLast, {{"Map.txt", good}, {"Map.txt", edited}});
    const ToolRun refused = pack({"verify", editedLast.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "dunmoor-pack: Map may be corrupted! Invalid checksum [map=Hall]\n");

    const fs::path goodLast = dir.path() / "GoodLast.dmap";
    // Order swapped: the last copy is good, so verify passes even though an edited copy comes
    // first.
    test::writeZip(goodLast, {{"Map.txt", edited}, {"Map.txt", good}});
    const ToolRun accepted = pack({"verify", goodLast.string()});
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_EQ(accepted.out, "Hall\n");
}

// Each case pairs bad input for one command with the message its error must begin with.
TEST(DunmoorPack, BadInputGivesAClearMessage) {
    test::TempDir dir;
    const fs::path root = dir.path();
    dir.write("empty-map/Map.txt", "");
    // A map with settings but no name key.
    dir.write("nameless/Map.txt", "[Settings]\nchecksum = 0\n");
    fs::create_directories(root / "nothing");
    // A plain text file, used both as a non-folder for build and as a non-zip for verify.
    const fs::path text = dir.write("notes.txt", "not a zip");
    const fs::path noMap = root / "NoMap.dmap";
    test::writeZip(noMap, {{"readme.txt", "hello"}});
    const fs::path emptyMapZip = root / "Empty.dmap";
    test::writeZip(emptyMapZip, {{"Map.txt", ""}});
    const fs::path namelessZip = root / "Nameless.dmap";
    test::writeZip(namelessZip, {{"Map.txt", "[Settings]\nchecksum = 0\n"}});
    const std::string out = (root / "out.dmap").string();

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"build", (root / "missing").string(), out},
         "Folder does not exist! [folder=" + (root / "missing").string()},
        {{"build", text.string(), out}, "Not a folder! [folder="},
        {{"build", (root / "nothing").string(), out}, "Folder holds no files! [folder="},
        {{"build", (root / "empty-map").string(), out}, "Map configuration is empty! [file="},
        {{"build", (root / "nameless").string(), out},
         "Could not find \"name\" key in map settings configuration! [file="},
        {{"checksum", (root / "missing.txt").string()}, "Could not read map configuration! [file="},
        {{"checksum", root.string()}, "Could not read map configuration! [file="},
        {{"checksum", (root / "empty-map/Map.txt").string()}, "Map configuration is empty! [file="},
        {{"verify", (root / "missing.dmap").string()}, "Could not find package! [file="},
        {{"verify", text.string()}, "Zip error, could not open file! [address=" + text.string() + "]"},
        {{"verify", noMap.string()}, "Zip error, could not find file in zip! [address="},
        {{"verify", emptyMapZip.string()}, "Map configuration is empty! [file="},
        {{"verify", namelessZip.string()},
         "Could not find \"name\" key in map settings configuration! [file="},
    };
    for (const Case& c : cases) {
        const ToolRun run = pack(c.args);
        EXPECT_EQ(run.status, 1) << c.args[0] << " " << c.args[1];
        // rfind at position 0 tests for a prefix: the error must begin with the tool's prefix
        // followed by the message.
        EXPECT_EQ(run.err.rfind("dunmoor-pack: " + c.message, 0), 0u) << run.err;
        // No message may use a capitalised "[File=" tag.
        EXPECT_EQ(run.err.find("[File="), std::string::npos) << run.err;
        // Exactly one newline, so each failure is reported on a single line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // None of the failing builds leaves an output package behind.
    EXPECT_FALSE(fs::exists(out));
}

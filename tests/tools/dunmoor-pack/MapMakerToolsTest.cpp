// dunmoor-pack validate and import-tmx, run as a map maker runs them.

// GCC 12 reports std::function inside <regex>'s automaton as maybe uninitialized once sanitizers change
// its inlining; the warning is in the library's code, not in these tests.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "MapChecksum.h"
#include "Media/Config.h"
#include "support/GameFolder.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Exit code, or -1 when the tool did not exit normally, and the text of both streams.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Whole file as bytes; empty when it does not open.
std::string slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Creates or overwrites the file with the bytes; the temporary stream is flushed and closed at the
// end of the statement.
void spill(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the tool through the shell with each argument in single quotes. Both streams are redirected
// into one log folder shared by all runs, so each run replaces the previous logs.
ToolRun pack(const std::vector<std::string>& args) {
    static test::TempDir logs;
    std::string command = "'" + std::string(DUN_RUNTIME_DIR) + "/dunmoor-pack'";
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    const fs::path out = logs.path() / "out", err = logs.path() / "err";
    command += " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    // A run ended by a signal is reported as -1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

// The shipped Cellar package unpacked into a folder: a complete map a test can break one piece of.
void unpackCellar(const fs::path& folder) {
    test::unpackShippedMap("Cellar", folder);
}

// Replaces the first match in the folder's Map.txt and stamps the checksum again, as packing would.
void editMap(const fs::path& folder, const std::string& pattern, const std::string& replacement) {
    std::string text = slurp(folder / "Map.txt");
    const std::string edited =
        std::regex_replace(text, std::regex(pattern), replacement, std::regex_constants::format_first_only);
    // A pattern that matches nothing fails here instead of testing an unchanged map. ASSERT only
    // returns from editMap, and the calling test goes on.
    ASSERT_NE(edited, text) << pattern;
    dun::Media::Config config;
    config.dataToConfig(std::vector<std::uint8_t>(edited.begin(), edited.end()));
    // The digest is taken from the edited text while the old checksum value is still in it, which
    // works because the value does not enter the digest.
    const std::string checksum = MapChecksum::compute(config).toStdString();
    // Every checksum line is rewritten. [^\r\n]* stops before a CR, so CR LF line ends are kept.
    spill(folder / "Map.txt",
          std::regex_replace(edited, std::regex("checksum = [^\r\n]*"), "checksum = " + checksum));
}

} // namespace

// Validating a shipped package exits 0 and prints a one-line summary on stdout.
TEST(MapValidate, TheShippedMapValidates) {
    const ToolRun run = pack({"validate", std::string(DUN_RUNTIME_DIR) + "/maps/Cellar.dmap"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The name, then the counts: the Cellar grows, so its figures are read as a form, with its one player.
    EXPECT_TRUE(
        std::regex_match(run.out, std::regex("The Cellar: 2 floors, [0-9]+ entities \\(([0-9]+ [a-z ]+, )*"
                                             "1 player(, [0-9]+ [a-z ]+)*\\), [0-9]+ items\n")))
        << run.out;
    // Moor Keep can be won, and the summary names the text that ends it.
    const ToolRun keep = pack({"validate", std::string(DUN_RUNTIME_DIR) + "/maps/MoorKeep.dmap"});
    EXPECT_EQ(keep.status, 0) << keep.err;
    // A map that can be won ends its summary with the text that ends it, after the item count.
    EXPECT_TRUE(keep.out.ends_with(" items; ends as won by HeartNote\n")) << keep.out;
}

// Each case breaks one thing in a freshly unpacked Cellar. validate must then exit 1 with nothing
// on stdout, and stderr must begin with that fault.
TEST(MapValidate, EachBrokenFolderGivesTheGamesFirstFault) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> breakIt;
        std::string message;
    };
    // The vault's height as shipped, read from its layout.
    test::TempDir shipped;
    unpackCellar(shipped.path());
    const std::string vaultLayout = slurp(shipped.path() / "vault.txt");
    // The expected floor rows figure is the number of newlines in the shipped vault layout.
    const std::string vaultRows = std::to_string(std::count(vaultLayout.begin(), vaultLayout.end(), '\n'));
    const std::vector<Case> cases = {
        {"edited after stamping",
         [](const fs::path& f) {
             const std::string text = slurp(f / "Map.txt");
             // Edits without restamping, so only the checksum is wrong.
             spill(f / "Map.txt", std::regex_replace(text, std::regex("health = 100"), "health = 1000"));
         },
         "Map may be corrupted! Invalid checksum [map=The Cellar]"},
        {"layout with a row too few",
         [](const fs::path& f) {
             const std::string rows = slurp(f / "vault.txt");
             // Keeps only the first row with its newline, so the file has 1 row, against the
             // configured count.
             spill(f / "vault.txt", rows.substr(0, rows.find('\n') + 1));
         },
         "Floor file rows does not match specified number of rows in floor configuration! [map=The Cellar]"
         "[floor=Vault][file rows=1][floor rows=" +
             vaultRows + "]"},
        {"unknown tile in a layout",
         [](const fs::path& f) { spill(f / "cellar.txt", "9" + slurp(f / "cellar.txt").substr(1)); },
         "Could not find tile (ID) used in floor file! [map=The Cellar][floor=Cellar][tile=9][location={ 0, "
         "0 }]"},
        {"entity without a key of its kind",
         [](const fs::path& f) { editMap(f, "maxTurnSpeed = [^\r\n]*\r?\n", ""); },
         "Could not find \"maxTurnSpeed\" key in configuration! [section=Wanderer][map=The Cellar]"
         "[entity=Wanderer]\n"},
        {"player skin image that does not decode",
         [](const fs::path& f) { spill(f / "images/player.png", "not an image"); },
         "Could not load image in texture manager! [address=@/images/player.png][exception=Image decoder "
         "error! [file=@/images/player.png, error=unknown image type]]\n"},
        {"soundtrack that is no MP3",
         [](const fs::path& f) { spill(f / "music/lantern.mp3", std::string(4096, 'x')); },
         "MP3 decoder error! [error=No MPEG audio frames found.] (in "},
        {"missing layout file", [](const fs::path& f) { fs::remove(f / "cellar.txt"); },
         "Could not load file! [filepath=@/cellar.txt]\n"},
    };
    // Each case gets a fresh folder, so one break never carries into the next.
    for (const Case& c : cases) {
        test::TempDir dir;
        const fs::path folder = dir.path() / "Cellar";
        unpackCellar(folder);
        c.breakIt(folder);
        const ToolRun run = pack({"validate", folder.string()});
        EXPECT_EQ(run.status, 1) << c.what << "\n" << run.out;
        EXPECT_TRUE(run.out.empty()) << c.what;
        // '@' in a message stands for this run's folder path.
        const std::string expected = std::regex_replace(c.message, std::regex("@"), folder.string());
        // Only a prefix of the expected length is compared. Some messages go on after it, and the
        // MP3 message is cut just before its file path.
        EXPECT_EQ(run.err.substr(0, expected.size()), expected) << c.what << "\n" << run.err;
    }
}

// Imports a Tiled map with two floors and objects and checks the generated files. It then adds the
// Cellar's art and checks that both the folder and its built package validate.
TEST(ImportTmx, TwoFloorsWithObjectsImportPackValidateAndLoad) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "Tiled";
    const ToolRun import =
        pack({"import-tmx", std::string(DUN_TEST_SOURCE_DIR) + "/data/tmx/two-floors.tmx", folder.string()});
    ASSERT_EQ(import.status, 0) << import.err;

    // CSV and zlib layers alike; flip flags are dropped; kinds are numbered in name order.
    EXPECT_EQ(slurp(folder / "Upper.txt"), "1 1 1 1\n1 0 0 1\n1 1 1 1\n");
    EXPECT_EQ(slurp(folder / "Lower.txt"), "1 1 1\n1 0 1\n1 0 1\n");
    const std::string map = slurp(folder / "Map.txt");
    // Each fragment, LF newlines included, must appear verbatim in the generated Map.txt.
    for (const char* line :
         {"[Floors]\nUpper = 0\nLower = 1\n", "[Tiles]\nFlagstone = 0\nWall = 1\n", "[Hero]\n",
          "position = { 1.5, 1.5 }\n", "[Entities]\nHero = 1\nKeyOnFloor = 2\nCrate = 5\n",
          "[Items]\nIronKey = 7\n", "tileDimensions = 64\n"}) {
        EXPECT_NE(map.find(line), std::string::npos) << line << "\n" << map;
    }
    // An object without a type is a note for the map maker, not an entity.
    EXPECT_EQ(map.find("Note"), std::string::npos);

    // The art comes from the shipped map the kinds and skins name.
    test::TempDir cellar;
    unpackCellar(cellar.path());
    for (const auto& entry : fs::recursive_directory_iterator(cellar.path())) {
        const fs::path relative = fs::relative(entry.path(), cellar.path());
        // Copies every non-.txt file with its folders, plus any .txt file whose path holds
        // "Skins". The Cellar's layouts and Map.txt are left out, so the imported ones are kept.
        if (entry.is_regular_file() && relative.extension() != ".txt") {
            fs::create_directories((folder / relative).parent_path());
            fs::copy_file(entry.path(), folder / relative);
        } else if (entry.is_regular_file() && relative.string().find("Skins") != std::string::npos) {
            // This branch creates no folders, so a skin file's folder must already exist in the
            // target.
            fs::copy_file(entry.path(), folder / relative);
        }
    }
    const ToolRun folderCheck = pack({"validate", folder.string()});
    // The imported folder with the added art validates as a folder.
    EXPECT_EQ(folderCheck.status, 0) << folderCheck.err;
    const fs::path package = dir.path() / "Tiled.dmap";
    ASSERT_EQ(pack({"build", folder.string(), package.string()}).status, 0);
    const ToolRun packageCheck = pack({"validate", package.string()});
    EXPECT_EQ(packageCheck.status, 0) << packageCheck.err;
    // The package summary gives the counts of what was imported.
    EXPECT_EQ(packageCheck.out, "Tiled Test: 2 floors, 3 entities (1 static, 1 player, 1 item), 1 item\n");
}

// Each case adds one bad layer or object to a small map. import-tmx must exit 1, print exactly one
// line naming the file and the place of the fault, and write no Map.txt.
TEST(ImportTmx, FaultsNameTheFileLayerAndTileOrObject) {
    // Declares a 2 by 1 map with a single tile: gid 1 (firstgid 1 plus id 0), of kind Floor. So in
    // the cases, gid 2 has no tile, 0 means an empty cell and x is no number at all.
    const std::string head = "<map orientation=\"isometric\" width=\"2\" height=\"1\" tilewidth=\"64\" "
                             "tileheight=\"32\"><tileset firstgid=\"1\"><tile id=\"0\"><properties>"
                             "<property name=\"kind\" value=\"Floor\"/></properties></tile></tileset>";
    struct Case {
        std::string body;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"<layer name=\"Ground\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,2</data></layer>",
         "Tile has no \"kind\" property! [file=@][layer=Ground][tile={ 1, 0 }][gid=2]"},
        {"<layer name=\"Ground\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,0</data></layer>",
         "Cell has no tile, and the map has no \"emptyKind\" property! [file=@][layer=Ground][tile={ 1, 0 "
         "}]"},
        {"<layer name=\"Ground\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,x</data></layer>",
         "Layer data holds a value that is no tile! [file=@][layer=Ground][tile={ 1, 0 }][value=x]"},
        {"<layer name=\"Ground\" width=\"2\" height=\"1\"><data encoding=\"csv\">1</data></layer>",
         "Layer data does not match the layer's size! [file=@][layer=Ground][tiles=1][expected=2]"},
        {"<layer name=\"Ground\" width=\"2\" height=\"1\"><data encoding=\"base64\" compression=\"zlib\">"
         "AQAAAAEAAAA=</data></layer>",
         "Could not inflate layer data! [file=@][layer=Ground]"},
        {"<layer name=\"../up\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,1</data></layer>",
         "Layer name must be letters, digits, '_' or '-' only! [file=@][layer=../up]"},
        {"<layer name=\"Ground\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,1</data></layer>"
         "<objectgroup name=\"Things\"><object id=\"4\" name=\"\" type=\"static\"/></objectgroup>",
         "Object name must be letters, digits, '_' or '-' only! [file=@][layer=Things][object=4]"},
        {"<layer name=\"Ground\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,1</data></layer>"
         "<objectgroup name=\"Things\"><object id=\"4\" name=\"Ground\" type=\"static\"/></objectgroup>",
         "A name is given twice in the map! [file=@][name=Ground][layer][object 4]"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const fs::path tmx = dir.write("bad.tmx", head + c.body + "</map>");
        const ToolRun run = pack({"import-tmx", tmx.string(), (dir.path() / "out").string()});
        // '@' in a message stands for the path of the written tmx file.
        const std::string expected = std::regex_replace(c.message, std::regex("@"), tmx.string());
        EXPECT_EQ(run.status, 1) << c.body;
        // The whole of stderr is compared: prefix, message and one newline.
        EXPECT_EQ(run.err, "dunmoor-pack: " + expected + "\n") << c.body;
        // A failed import leaves no Map.txt, whether or not the out folder was made.
        EXPECT_FALSE(fs::exists(dir.path() / "out" / "Map.txt"));
    }
}

namespace {

// Splits on LF only, so a CR stays at the end of its line. For "a\nb\n" it gives {"a", "b"}: a
// trailing newline adds no empty line, and empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Keeps a last line that has no newline after it.
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

// The Cellar with three faults in three places: a setting, the player's entry and a sound.
void breakThrice(const fs::path& folder) {
    unpackCellar(folder);
    // An unparseable setting value; editMap restamps, so the checksum still matches.
    editMap(folder, "fogOfWar = 1", "fogOfWar = x");
    editMap(folder, "maxTurnSpeed = [^\r\n]*\r?\n", "");
    // 4096 bytes of 'x' hold no MPEG audio frame.
    spill(folder / "music/lantern.mp3", std::string(4096, 'x'));
}

} // namespace

// By default validate lists every fault and then a count line. --first stops after the first
// fault. --json prints a report on stdout and nothing on stderr.
TEST(MapValidate, ListsEveryFaultInOnePassOrStopsAtTheFirst) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "Cellar";
    breakThrice(folder);
    const std::string first = "\"fogOfWar\" value is invalid! [map=The Cellar][value=x]";
    const std::string second = "Could not find \"maxTurnSpeed\" key in configuration! "
                               "[section=Wanderer][map=The Cellar][entity=Wanderer]";
    const std::string third = "MP3 decoder error! [error=No MPEG audio frames found.] (in " +
                              folder.string() + "/music/lantern.mp3)";

    const ToolRun all = pack({"validate", folder.string()});
    EXPECT_EQ(all.status, 1);
    EXPECT_TRUE(all.out.empty()) << all.out;
    // One fault per line, in the order setting, entity, sound, each without the "dunmoor-pack: "
    // prefix, followed by the count.
    EXPECT_EQ(linesOf(all.err), (std::vector<std::string>{first, second, third, "3 faults, 0 warnings"}));

    // --first is accepted before the path; --json is given after it below.
    const ToolRun once = pack({"validate", "--first", folder.string()});
    EXPECT_EQ(once.status, 1);
    EXPECT_EQ(linesOf(once.err), (std::vector<std::string>{first, "1 fault, 0 warnings"}));

    const ToolRun json = pack({"validate", folder.string(), "--json"});
    EXPECT_EQ(json.status, 1);
    EXPECT_TRUE(json.err.empty()) << json.err;
    const auto report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["path"], folder.string());
    EXPECT_EQ(report["valid"], false);
    EXPECT_EQ(report["faults"], nlohmann::json({first, second, third}));
    EXPECT_EQ(report["warnings"], nlohmann::json::array());
    // A failing report has no summary key.
    EXPECT_FALSE(report.contains("summary"));
}

// Each kind of warning alone in an otherwise sound Cellar: the map still validates (exit 0, its summary),
// and the warning is said after the summary, once for each place it is found.
TEST(MapValidate, WarnsOfWhatLoadsButLooksLikeAMistake) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        std::string warning;
        // The number of times the warning is expected; only the skin frame case expects 2.
        std::size_t count = 1;
    };
    const std::vector<Case> cases = {
        {"a line without \"=\"",
         [](const fs::path& f) { editMap(f, "cameraScale = 1", "cameraScale = 1\ncameraZoom 2 ; mistyped"); },
         "Configuration line without \"=\" is ignored! [file=Map.txt][line=22][text=cameraZoom 2 ; "
         "mistyped]"},
        {"a skin frame beyond its image",
         [](const fs::path& f) {
             const std::string skins = slurp(f / "OverlaySkins.txt");
             const auto at = skins.find("sheetDimensions = { 2,");
             // 22 is the length of "sheetDimensions = { 2,", so the rest of the line after the 2
             // is kept. The skin file is not restamped, yet the map must still validate.
             ASSERT_NE(at, std::string::npos);
             spill(f / "OverlaySkins.txt",
                   skins.substr(0, at) + "sheetDimensions = { 3," + skins.substr(at + 22));
         },
         "Skin frame lies beyond its image! [skinConfig=OverlaySkins.txt][skin=gameOver][frame=2][image="
         "images/overlay/gameOver.png][image size={ 960, 480 }][frame rectangle={ 960, 0 } { 480, 120 }]",
         2},
        {"a file nothing names",
         [](const fs::path& f) {
             // An unreferenced file inside the map's folder draws only a warning.
             fs::create_directories(f / "notes");
             spill(f / "notes/todo.txt", "more foes");
         },
         "File is not used by the map! [file=notes/todo.txt]"},
        {"a walker standing in a wall",
         [](const fs::path& f) {
             // Matching position and dimensions together picks a single entity's lines, the first
             // such pair in Map.txt.
             editMap(f, "position = \\{ 2.5, 2.5 \\}\r?\ndimensions = \\{ 0.5, 0.5 \\}",
                     "position = { 3.9, 3.5 }\ndimensions = { 0.5, 0.5 }");
         },
         "Entity's box does not fit where it stands! [entity=Wanderer][floor=0][position={ 3.9, 3.5 }]"
         "[dimensions={ 0.5, 0.5 }][blocking cell={ 4, 3 }]"},
        {"a portal into a wall",
         [](const fs::path& f) {
             // Points a portal's target at a cell the test expects to block.
             editMap(f, "targetPosition = \\{ 2.5, 3.5 \\}", "targetPosition = { 0.5, 0.5 }");
         },
         "Portal's target is on a cell that blocks! [entity="},
        {"a spawn point in a wall",
         [](const fs::path& f) { editMap(f, "spawnLocation = \\{ 11, 1 \\}", "spawnLocation = { 13, 1 }"); },
         "Spawner's spawn point is on a cell that blocks! [entity="},
    };
    // Each case must still validate: exit 0 with the summary on stdout, and its warnings on stderr
    // followed by a count line.
    for (const Case& c : cases) {
        test::TempDir dir;
        const fs::path folder = dir.path() / "Cellar";
        unpackCellar(folder);
        c.change(folder);
        const ToolRun run = pack({"validate", folder.string()});
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.err;
        EXPECT_TRUE(run.out.starts_with("The Cellar: ")) << c.what << "\n" << run.out;
        const auto lines = linesOf(run.err);
        // The expected warning lines plus the final count line.
        ASSERT_EQ(lines.size(), c.count + 1) << c.what << "\n" << run.err;
        // Only the first warning line is checked, as a prefix the length of "warning: " plus the
        // expected text, since 9 is the length of "warning: ".
        EXPECT_EQ(lines[0].substr(0, 9 + c.warning.size()), "warning: " + c.warning) << c.what;
        // The count line says "warning" for one and "warnings" for two.
        EXPECT_EQ(lines.back(), c.count == 1 ? "0 faults, 1 warning" : "0 faults, 2 warnings") << c.what;
    }
}

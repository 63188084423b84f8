#include "Media/Config.h"
#include "support/FolderContents.h"
#include "support/GameFolder.h"
#include "support/GameProcess.h"
#include "support/PngWriter.h"
#include "support/Screenshot.h"
#include "support/ShellCommand.h"
#include "support/VirtualDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

// The map makers' guide, docs/making-maps.md, walks a newcomer through the map in docs/making-maps/: written
// by hand (TwoRooms/) and drawn in Tiled (TwoRooms.tmx), its art taken from the Cellar's package, then
// validated, packed, dropped into the player's maps folder and played. These tests take the same steps
// with the same files, so that the guide's files, quoted lines and screenshots stay what the game and its
// tools make of them.

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::GameProcess;
using test::Rgb;
using test::Screenshot;

namespace {

const fs::path guideText = fs::path(DUN_TEST_SOURCE_DIR) / "../docs/making-maps.md";
const fs::path guideFiles = fs::path(DUN_TEST_SOURCE_DIR) / "../docs/making-maps";
const fs::path cellarPackage = fs::path(DUN_RUNTIME_DIR) / "maps/Cellar.dmap";

// The screenshots the guide shows, all taken by the play test below.
const std::vector<std::string> screenshots{"campaign-list.png", "west-room.png", "east-room.png"};

using Answer = test::ShellCommand;

// Runs a shell command and keeps what it printed on both streams.
Answer run(const std::string& command) {
    return test::ShellCommand::run(command);
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

Answer packTool(const std::string& arguments) {
    return run(std::string(DUN_RUNTIME_DIR) + "/dunmoor-pack " + arguments);
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// What the guide has the reader unpack from the Cellar's package: the entries of its command
// "unzip build/bin/maps/Cellar.dmap <entries> -d ~/maps/TwoRooms", whose lines go on after a backslash.
std::string cellarEntries() {
    const std::string guide = test::bytesOf(guideText).value_or("");
    const std::string command = "unzip build/bin/maps/Cellar.dmap ";
    const std::size_t from = guide.find(command);
    const std::size_t to = guide.find(" -d ~/maps/TwoRooms", from);
    if (from == std::string::npos || to == std::string::npos) {
        return std::string();
    }
    std::string entries;
    std::istringstream lines(guide.substr(from + command.size(), to - from - command.size()));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find_first_not_of(' ');
        const std::size_t last = line.find_last_not_of(" \\");
        if (first != std::string::npos) {
            entries += (entries.empty() ? "" : " ") + line.substr(first, last + 1 - first);
        }
    }
    return entries;
}

// The guide's map folder as the guide has the reader make it: the hand-written files, and beside them what
// the guide unpacks from the Cellar. Returns the folder; fails the test when a step fails.
fs::path stageMap(const test::TempDir& dir) {
    const fs::path folder = dir.path() / "TwoRooms";
    fs::copy(guideFiles / "TwoRooms", folder, fs::copy_options::recursive);
    const std::string entries = cellarEntries();
    EXPECT_FALSE(entries.empty()) << "the guide unpacks the Cellar's art with unzip";
    const Answer unpacked =
        run("unzip -q " + quoted(cellarPackage) + " " + entries + " -d " + quoted(folder));
    EXPECT_EQ(unpacked.status, 0) << unpacked.output;
    return folder;
}

// The line of the output that starts so, or nothing.
std::string lineStarting(const std::string& output, const std::string& start) {
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = std::min(output.find('\n', at), output.size());
        const std::string line = output.substr(at, end - at);
        if (line.rfind(start, 0) == 0) {
            return line;
        }
        at = end + 1;
    }
    return std::string();
}

using Sections = std::map<std::string, std::map<std::string, std::string>>;

// A map configuration as the game reads it: comments, blank lines and the order of lines gone.
Sections readConfig(const fs::path& file) {
    const std::string bytes = test::bytesOf(file).value_or("");
    dun::Media::Config config;
    config.dataToConfig(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    Sections sections;
    for (const auto& section : config.getSectionNames()) {
        for (const auto& [key, value] : config[section]) {
            sections[section.toStdString()][key.toStdString()] = value.toStdString();
        }
    }
    return sections;
}

// Every key that one side lacks or holds otherwise, one line each.
std::string differences(const Sections& handWritten, const Sections& imported) {
    std::set<std::pair<std::string, std::string>> keys;
    for (const Sections* side : {&handWritten, &imported}) {
        for (const auto& [section, entries] : *side) {
            for (const auto& [key, value] : entries) {
                keys.emplace(section, key);
            }
        }
    }
    const auto valueIn = [](const Sections& side, const std::string& section, const std::string& key) {
        const auto found = side.find(section);
        if (found == side.end() || found->second.find(key) == found->second.end()) {
            return std::string("(missing)");
        }
        return "\"" + found->second.at(key) + "\"";
    };
    std::string lines;
    for (const auto& [section, key] : keys) {
        const std::string mine = valueIn(handWritten, section, key);
        const std::string theirs = valueIn(imported, section, key);
        if (mine != theirs) {
            lines += "[" + section + "] " + key + ": by hand " + mine + ", imported " + theirs + "\n";
        }
    }
    return lines;
}

// The guide's fenced blocks whose opening line names a file of its map after the language
// ("```ini TwoRooms/Map.txt"): the file and the block's lines.
std::vector<std::pair<std::string, std::string>> blocksQuotingFiles(const std::string& guide) {
    std::vector<std::pair<std::string, std::string>> blocks;
    std::istringstream lines(guide);
    std::string line;
    bool inside = false;
    std::string file;
    std::string text;
    while (std::getline(lines, line)) {
        if (line.rfind("```", 0) != 0) {
            text += inside ? line + "\n" : "";
        } else if (inside) {
            if (!file.empty()) {
                blocks.emplace_back(file, text);
            }
            inside = false;
        } else {
            inside = true;
            text.clear();
            const std::size_t space = line.find(' ');
            file = space == std::string::npos ? std::string() : line.substr(space + 1);
        }
    }
    return blocks;
}

// Writes the shot as a PNG into the build's folder of guide screenshots, and into the guide's own folder
// when DUN_UPDATE_GUIDE=1 asks for the guide's images to be replaced.
void keepScreenshot(const Screenshot& shot, const std::string& name) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(shot.width()) * shot.height() * 3);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const Rgb p = shot.at(x, y);
            pixels.insert(pixels.end(), {p.r, p.g, p.b});
        }
    }
    const std::vector<std::uint8_t> png = test::encodePng(shot.width(), shot.height(), 3, pixels);
    std::vector<fs::path> folders{fs::path(DUN_TEST_BINARY_DIR) / "making-maps"};
    const char* update = std::getenv("DUN_UPDATE_GUIDE");
    if (update != nullptr && std::string(update) == "1") {
        folders.push_back(guideFiles);
    }
    for (const fs::path& folder : folders) {
        fs::create_directories(folder);
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        EXPECT_TRUE(out.good()) << folder / name;
    }
}

// The title screen, once its buttons are up: the red-tinted plate of "Campaigns".
bool showsTitleScreen(const Screenshot& shot) {
    return shot.share(412, 142, 12, 18, [](const Rgb& p) { return p.r > 35 && p.g < 20 && p.b < 20; }) > 0.9;
}

// The campaign list with one campaign: its icon at (100, 100), its name in white beside it.
bool showsOneCampaign(const Screenshot& shot) {
    return shot.share(100, 100, 200, 200, [](const Rgb& p) { return p.r + p.g + p.b > 90; }) > 0.3 &&
           shot.share(330, 108, 180, 28, [](const Rgb& p) { return p.r > 180 && p.g > 180 && p.b > 180; }) >
               0.03 &&
           !showsTitleScreen(shot);
}

} // namespace

// Written by hand, the folder's checksum is still 0, and validate refuses it with the message the guide
// quotes. Given the checksum that "dunmoor-pack checksum" prints, it validates without a warning and with
// the summary the guide quotes, and so does the package that "build" makes of it, whose name "verify"
// reads.
TEST(GuideMap, TheHandWrittenFolderValidatesAndPacksAsTheGuideShows) {
    const std::string guide = test::bytesOf(guideText).value_or("");
    const test::TempDir dir;
    const fs::path folder = stageMap(dir);
    ASSERT_FALSE(HasFailure());

    const Answer unchecked = packTool("validate " + quoted(folder));
    EXPECT_EQ(unchecked.status, 1) << unchecked.output;
    const std::string refusal = lineStarting(unchecked.output, "Map may be corrupted!");
    EXPECT_NE(refusal.find("Invalid checksum"), std::string::npos) << unchecked.output;
    EXPECT_NE(guide.find("\n" + refusal + "\n"), std::string::npos)
        << "the guide quotes validate's refusal: " << refusal;

    const Answer checksum = packTool("checksum " + quoted(folder / "Map.txt"));
    ASSERT_EQ(checksum.status, 0) << checksum.output;
    std::string text = test::bytesOf(folder / "Map.txt").value_or("");
    const std::size_t line = text.find("\nchecksum = 0\n");
    ASSERT_NE(line, std::string::npos) << "the hand-written Map.txt leaves its checksum at 0";
    text.replace(line, 14, "\nchecksum = " + firstLine(checksum.output) + "\n");
    dir.write("TwoRooms/Map.txt", text);

    const Answer validated = packTool("validate " + quoted(folder));
    ASSERT_EQ(validated.status, 0) << validated.output;
    const std::string summary = lineStarting(validated.output, "Two Rooms: ");
    EXPECT_EQ(summary.rfind("Two Rooms: 1 floor, 4 entities", 0), 0U) << summary;
    EXPECT_NE(guide.find("\n" + summary + "\n"), std::string::npos)
        << "the guide quotes validate's summary: " << summary;
    // Nothing to warn of: among other things, the guide unpacks no file of the Cellar's that the map leaves
    // unused.
    EXPECT_EQ(lineStarting(validated.output, "warning:"), "") << validated.output;

    const fs::path package = dir.path() / "TwoRooms.dmap";
    const Answer built = packTool("build " + quoted(folder) + " " + quoted(package));
    ASSERT_EQ(built.status, 0) << built.output;
    const Answer verified = packTool("verify " + quoted(package));
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_EQ(verified.output, "Two Rooms\n");
    const Answer packageValidated = packTool("validate " + quoted(package));
    EXPECT_EQ(packageValidated.status, 0) << packageValidated.output;
    EXPECT_EQ(lineStarting(packageValidated.output, "Two Rooms: "), summary);
}

// Drawn in Tiled and imported, the map is the one written by hand: the same layout file byte for byte, the
// same sections, keys and values in Map.txt, and the checksum the hand-written file gets.
TEST(GuideMap, TheTiledMapImportsAsTheHandWrittenOne) {
    const test::TempDir dir;
    const fs::path imported = dir.path() / "TwoRooms";
    const Answer answer =
        packTool("import-tmx " + quoted(guideFiles / "TwoRooms.tmx") + " " + quoted(imported));
    ASSERT_EQ(answer.status, 0) << answer.output;

    EXPECT_EQ(test::namesIn(imported), (std::set<std::string>{"Map.txt", "Rooms.txt"}));
    const auto layout = test::bytesOf(imported / "Rooms.txt");
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(*layout, test::bytesOf(guideFiles / "TwoRooms/Rooms.txt").value_or("(none)"));

    Sections handWritten = readConfig(guideFiles / "TwoRooms/Map.txt");
    Sections fromTiled = readConfig(imported / "Map.txt");
    const Answer checksum = packTool("checksum " + quoted(guideFiles / "TwoRooms/Map.txt"));
    ASSERT_EQ(checksum.status, 0) << checksum.output;
    EXPECT_EQ(fromTiled["Settings"]["checksum"], firstLine(checksum.output));
    handWritten["Settings"].erase("checksum");
    fromTiled["Settings"].erase("checksum");
    const std::string different = differences(handWritten, fromTiled);
    EXPECT_TRUE(different.empty()) << different;
}

// The guide's way to play: the package dropped into the player's own maps folder shows on the campaign
// list; chosen, the map starts in the west room. Walking east (W and D held) takes the key, the locked door
// opens to its holder, and the wanderer comes out in the east room, where the ghoul walks. The shots of
// the list and the two rooms are the guide's screenshots.
TEST(GuideMap, DroppedIntoThePlayersMapsFolderItPlaysThroughTheDoor) {
    const test::TempDir stage;
    const fs::path folder = stageMap(stage);
    ASSERT_FALSE(HasFailure());
    const test::GameFolder dir;
    const fs::path playersMaps = dir.path() / "user-data/dunmoor/maps";
    fs::create_directories(playersMaps);
    const Answer built = packTool("build " + quoted(folder) + " " + quoted(playersMaps / "TwoRooms.dmap"));
    ASSERT_EQ(built.status, 0) << built.output;

    test::VirtualDisplay display(1024, 768);
    ASSERT_FALSE(display.name().empty());
    GameProcess game(dir, {"--state-on-exit"}, display.name());
    ASSERT_TRUE(game.waitForWindow("Dunmoor", 30s)) << game.standardError();
    ASSERT_TRUE(game.moveMouse(700, 550));
    Screenshot shot;
    ASSERT_TRUE(Screenshot::waitFor(game, showsTitleScreen, shot, 60s)) << game.standardError();
    // "Campaigns" until the list shows.
    ASSERT_TRUE(Screenshot::clickUntil(game, 300, 160, showsOneCampaign, shot)) << game.standardError();
    // Away from the list's rows, so that no row is lit under the pointer.
    ASSERT_TRUE(game.moveMouse(700, 550));
    ASSERT_TRUE(Screenshot::waitFor(game, showsOneCampaign, shot, 10s));
    keepScreenshot(shot, "campaign-list.png");

    ASSERT_TRUE(game.click(200, 200));
    ASSERT_TRUE(game.moveMouse(700, 550));
    // Play begins with the start's "Checkpoint Saved" banner; the west room is shown once it has gone.
    ASSERT_TRUE(Screenshot::waitFor(
        game, [](const Screenshot& s) { return s.showsWorld() && !s.showsBanner(); }, shot, 60s))
        << game.standardError();
    keepScreenshot(shot, "west-room.png");
    const Screenshot westRoom = shot;

    // The screen's up-right is the map's +x: over the key, through the door, into the east room.
    ASSERT_TRUE(game.holdKey("w", true));
    ASSERT_TRUE(game.holdKey("d", true));
    std::this_thread::sleep_for(5s);
    ASSERT_TRUE(game.holdKey("d", false));
    ASSERT_TRUE(game.holdKey("w", false));
    std::this_thread::sleep_for(500ms);
    shot = Screenshot::ofWindow(game);
    ASSERT_TRUE(shot.showsWorld()) << game.standardError();
    EXPECT_GT(shot.changedShare(westRoom, Screenshot::worldX, Screenshot::worldY, Screenshot::worldW,
                                Screenshot::worldH),
              0.2)
        << "the camera follows the wanderer into the other room";
    keepScreenshot(shot, "east-room.png");

    ASSERT_TRUE(game.isRunning()) << game.standardError();
    game.signal(SIGTERM);
    ASSERT_EQ(game.waitForExit(30s), 0) << game.standardError();
    EXPECT_EQ(game.standardError(), "");
    const std::string output = game.standardOutput();
    const std::size_t state = output.find("State [map=Two Rooms][floor=0][position={ ");
    ASSERT_NE(state, std::string::npos) << output;
    float x = 0, y = 0;
    ASSERT_EQ(
        std::sscanf(output.c_str() + state, "State [map=Two Rooms][floor=0][position={ %f, %f }", &x, &y), 2)
        << output;
    // The dividing wall is column 5, the door in it at row 3.
    EXPECT_GT(x, 6.0f) << "through the door into the east room; " << output;
    EXPECT_NE(output.find("Iron key"), std::string::npos) << "the key was taken on the way; " << output;
}

// Everything the guide shows comes from its map: every image it links is one of the play test's
// screenshots and is there, every screenshot is shown, every block it quotes from a file of the map (a
// block whose opening line names the file, as in ```ini TwoRooms/Map.txt) is a piece of that file as it
// is.
TEST(GuideMap, TheGuideShowsItsMapsFilesAndScreenshots) {
    const std::string guide = test::bytesOf(guideText).value_or("");
    ASSERT_FALSE(guide.empty()) << guideText;

    // Images are linked as ![what it shows](making-maps/<name>).
    std::set<std::string> linked;
    const std::string link = "](making-maps/";
    for (std::size_t at = guide.find(link); at != std::string::npos; at = guide.find(link, at + 1)) {
        const std::size_t start = guide.rfind("![", at);
        const std::size_t end = guide.find(')', at);
        if (start != std::string::npos && guide.find('\n', start) > at && end != std::string::npos) {
            linked.insert(guide.substr(at + link.size(), end - at - link.size()));
        }
    }
    EXPECT_EQ(linked, std::set<std::string>(screenshots.begin(), screenshots.end()));
    for (const std::string& name : linked) {
        const std::string png = test::bytesOf(guideFiles / name).value_or("");
        // The signature, then the header chunk with the width and height.
        ASSERT_GT(png.size(), 24U) << name << " is missing: run the tests with DUN_UPDATE_GUIDE=1";
        EXPECT_EQ(png.substr(1, 3), "PNG") << name;
        EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x20\0\0\x02\x58", 8)) << name << " is 800 × 600";
    }

    std::size_t quotedBlocks = 0;
    for (const auto& [file, block] : blocksQuotingFiles(guide)) {
        const std::string text = test::bytesOf(guideFiles / file).value_or("");
        ASSERT_FALSE(text.empty()) << "the guide quotes " << file << ", which docs/making-maps/ lacks";
        EXPECT_NE(text.find(block), std::string::npos)
            << "the guide quotes from " << file << " what it does not hold:\n"
            << block;
        ++quotedBlocks;
    }
    EXPECT_GT(quotedBlocks, 0U) << "the guide shows the map's files";
}

#include "System/KeyCode.h"
#include "support/GameFolder.h"
#include "support/GameProcess.h"
#include "support/Screenshot.h"
#include "support/VirtualDisplay.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using test::GameProcess;
using test::Rgb;
using test::Screenshot;

namespace {

// The campaign list draws the first campaign's icon at (100, 100), 200 × 200; Moor Keep's moon is a pale
// crescent in the icon's upper right, under which the keep's towers stand.
constexpr int moonX = 230, moonY = 125, moonW = 40, moonH = 40;
// Around the middle, where the camera keeps the wanderer: the keep's landing flag stands there with it.
constexpr int centreX = 370, centreY = 220, centreW = 60, centreH = 80;
// The second row of the inventory list (held open with Tab): the first thing picked up, under the sword.
constexpr int secondRowX = 18, secondRowY = 116, secondRowW = 48, secondRowH = 48;

bool bone(const Rgb& p) {
    return p.r > 200 && p.g > 190 && p.b > 150 && p.r > p.b + 15;
}

// The gate key's icon and the raised pennant of a checkpoint.
bool amber(const Rgb& p) {
    return p.r > 180 && p.g > 110 && p.g < 200 && p.b < 110;
}

bool dark(const Rgb& p) {
    return p.r < 24 && p.g < 24 && p.b < 24;
}

// The death tint: red over everything.
bool reddened(const Rgb& p) {
    return p.r > 60 && p.r > 2 * p.g && p.r > 2 * p.b;
}

// The title screen's "Campaigns" plate, tinted red, once its buttons have come up.
bool showsTitleScreen(const Screenshot& shot) {
    // The red-tinted plate of "Campaigns", bright in its flash or dark at rest.
    return shot.share(412, 142, 12, 18, [](const Rgb& p) { return p.r > 35 && p.g < 20 && p.b < 20; }) > 0.9;
}

bool showsMoorKeepInTheList(const Screenshot& shot) {
    return shot.share(moonX, moonY, moonW, moonH, bone) > 0.05;
}

bool showsRaisedFlag(const Screenshot& shot) {
    return shot.share(centreX, centreY, centreW, centreH, amber) > 0.005;
}

bool showsFade(const Screenshot& shot) {
    return shot.share(Screenshot::worldX, Screenshot::worldY, Screenshot::worldW, Screenshot::worldH, dark) >
           0.97;
}

bool showsDeath(const Screenshot& shot) {
    return shot.share(Screenshot::worldX, Screenshot::worldY, Screenshot::worldW, Screenshot::worldH,
                      reddened) > 0.8;
}

// The inventory list is up (its dark panel over the left of the screen) and its second row holds the key.
bool showsKeyInInventory(const Screenshot& shot) {
    return shot.share(secondRowX, secondRowY, secondRowW, secondRowH, amber) > 0.03;
}

// Shots as fast as they come, for what shows only a moment (the fade before a floor change).
bool watchFor(const GameProcess& game, const std::function<bool(const Screenshot&)>& shows, Screenshot& last,
              std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        last = Screenshot::ofWindow(game);
        if (last.width() >= 800 && last.height() >= 600 && shows(last)) {
            return true;
        }
    }
    return false;
}

} // namespace

// A first-time player's way into Moor Keep, driven from the main menu: the campaign list shows the keep,
// whose courtyard opens on a cobbled path running along the map's x axis. Holding the keys for that
// direction walks over the gate key (the inventory, looked at now and then, shows it), through the gate
// that opens only to its holder and onto the stairs into the keep; the floor fades, and the landing's
// checkpoint saves. Walking on meets the ghoul of the entrance hall, which kills a wanderer who does not
// fight back; Escape then raises the wanderer on the landing, its flag raised, not at the courtyard.
TEST(EndToEndMoorKeep, FromTheMenuOverTheKeyThroughTheGateDownTheStairsToDeathAndTheCheckpoint) {
    test::VirtualDisplay display(1024, 768);
    ASSERT_FALSE(display.name().empty());
    const test::GameFolder dir({"MoorKeep"});

    GameProcess game(dir, {}, display.name());
    ASSERT_TRUE(game.waitForWindow("Dunmoor", 30s)) << game.standardError();
    ASSERT_TRUE(game.moveMouse(700, 550));
    Screenshot shot;
    ASSERT_TRUE(Screenshot::waitFor(game, showsTitleScreen, shot, 60s)) << game.standardError();
    // "Campaigns" until the list shows.
    ASSERT_TRUE(Screenshot::clickUntil(game, 300, 160, showsMoorKeepInTheList, shot)) << game.standardError();

    ASSERT_TRUE(game.click(200, 200));
    ASSERT_TRUE(Screenshot::waitFor(
        game, [](const Screenshot& s) { return s.showsWorld(); }, shot, 60s))
        << game.standardError();
    // The load's own save shows the banner as play begins; the walk starts once it has gone, so that the
    // banner seen later can only be the landing's.
    ASSERT_TRUE(Screenshot::waitFor(
        game, [](const Screenshot& s) { return s.showsWorld() && !s.showsBanner(); }, shot, 20s));
    EXPECT_FALSE(showsRaisedFlag(shot)) << "no checkpoint flag in the courtyard";

    // The screen's up-right is the map's +x. Now and then the inventory is held open (which stops the
    // walk) to see whether the key has been picked up.
    ASSERT_TRUE(game.holdKey("w", true));
    ASSERT_TRUE(game.holdKey("d", true));
    bool keyTaken = false;
    for (const auto end = std::chrono::steady_clock::now() + 60s;
         !keyTaken && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(game.holdKey("Tab", true));
        keyTaken = Screenshot::waitFor(game, showsKeyInInventory, shot, 2s);
        ASSERT_TRUE(game.holdKey("Tab", false));
    }
    ASSERT_TRUE(keyTaken) << "the gate key lies on the path; " << game.standardError();

    // The gate opens only to the key's holder, and the stairs lie beyond it: the floor fades out.
    // The keys are let go in the fade: held, they would walk the wanderer on past the landing's flag.
    const bool faded = watchFor(game, showsFade, shot, 60s);
    ASSERT_TRUE(game.holdKey("d", false));
    ASSERT_TRUE(game.holdKey("w", false));
    ASSERT_TRUE(faded) << "without the key the gate stays shut and the stairs out of reach; "
                       << game.standardError();
    const bool saved = Screenshot::waitFor(game, &Screenshot::showsBanner, shot, 30s);
    ASSERT_TRUE(saved) << "the landing in the keep saves; " << game.standardError();
    EXPECT_TRUE(Screenshot::waitFor(game, showsRaisedFlag, shot, 10s))
        << "the wanderer stands on the landing's checkpoint, its flag raised";

    // On into the entrance hall, where the ghoul hears the wanderer and rakes it until it falls.
    ASSERT_TRUE(game.holdKey("w", true));
    ASSERT_TRUE(game.holdKey("d", true));
    const bool died = Screenshot::waitFor(game, showsDeath, shot, 120s);
    ASSERT_TRUE(game.holdKey("d", false));
    ASSERT_TRUE(game.holdKey("w", false));
    ASSERT_TRUE(died) << game.standardError();

    // Escape raises the wanderer at the last checkpoint: the keep's landing, where its flag is raised.
    ASSERT_TRUE(game.pressKey("Escape"));
    EXPECT_TRUE(Screenshot::waitFor(
        game, [](const Screenshot& s) { return s.showsWorld() && !showsDeath(s) && showsRaisedFlag(s); },
        shot, 30s))
        << game.standardError();

    ASSERT_TRUE(game.isRunning()) << game.standardError();
    game.signal(SIGTERM);
    EXPECT_EQ(game.waitForExit(30s), 0) << game.standardError();
    EXPECT_EQ(game.standardError(), "");
}

namespace {

// One leg of the way through the campaign: a walk along one of the map's axes (in cells) or a wait (in
// seconds).
struct Leg {
    const char* move;
    double amount;
};

// The way from the courtyard to the heart of the keep, as a first-time player who knows it would walk it.
const Leg wayThrough[] = {
    // The courtyard: over the gate key, through the gate, onto the stairs into the keep.
    {"+x", 15},
    {"wait", 2},
    // The armoury: to its chest, then round the cell where the brass key falls.
    {"+x", 1},
    {"+y", 6},
    {"-x", 2},
    {"wait", 1.5},
    {"-y", 1.3},
    {"+x", 0.6},
    {"+y", 0.6},
    // Through the store's doorway to the fire charm, and back up to the entrance hall.
    {"-y", 0.25},
    {"+x", 7.3},
    {"-y", 2.3},
    {"+y", 2.25},
    {"-x", 6},
    {"-y", 5.2},
    // The brass key opens the east wing; down the trapped hall to its plate, through the iron door it opens,
    // into the portal.
    {"+x", 11},
    {"+y", 8},
    {"+x", 2},
    {"wait", 1},
    {"-x", 2},
    {"+y", 2},
    {"+x", 2},
    {"wait", 2},
    // The crypt: the bier's key, back past the risen dead, through the crypt door into the last room.
    {"+y", 4},
    {"+x", 8},
    {"-y", 5},
    {"wait", 1},
    {"+y", 5},
    {"+x", 3},
    {"-y", 3},
    {"wait", 3},
};

// The way as a recording the game plays back: a fixed seed, keys pressed and released in known updates of
// 1/60 s each. The wanderer walks 3 cells a second, a twentieth of a cell an update.
std::string recordingOf(const Leg* legs, std::size_t count) {
    namespace Key = dun::System::KeyCode;
    std::string events;
    int update = 100;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string move = legs[i].move;
        if (move == "wait") {
            update += static_cast<int>(legs[i].amount * 60);
            continue;
        }
        // The screen's up-right is the map's +x, its down-right +y.
        const std::vector<std::int16_t> keys = move == "+x"   ? std::vector<std::int16_t>{Key::W, Key::D}
                                               : move == "-x" ? std::vector<std::int16_t>{Key::A, Key::S}
                                               : move == "+y" ? std::vector<std::int16_t>{Key::D, Key::S}
                                                              : std::vector<std::int16_t>{Key::W, Key::A};
        for (std::int16_t key : keys) {
            events += "event " + std::to_string(update) + " 2 0 0 0 0 0 " + std::to_string(key) + " 0 1\n";
        }
        update += static_cast<int>(std::lround(legs[i].amount * 20));
        for (std::int16_t key : keys) {
            events += "event " + std::to_string(update) + " 2 0 0 0 0 0 " + std::to_string(key) + " 0 0\n";
        }
        update += 3;
    }
    // Every update is a 60th of a second of the game, however fast the updates come.
    std::string steps;
    for (int u = 1; u <= update; ++u) {
        steps += "step " + std::to_string(u) + " 16.6666667\n";
    }
    return "dunmoor-recording 1\nseed 7\n" + steps + events + "end " + std::to_string(update) + "\n";
}

} // namespace

// The campaign can be played to its end: the recorded way through it takes the gate key, the brass key
// from the armoury's chest, the fire charm, the plate's opening of the iron door, the portal to the crypt
// and the bier's key, and ends in the last room behind the crypt door, which only that key opens. The
// wanderer of this copy cannot die (its health is raised), so the way is checked, not the fights; the
// game plays the updates as fast as it can in a small window without sound.
TEST(EndToEndMoorKeep, TheRecordedWayThroughEndsInTheHeartOfTheKeep) {
    const test::GameFolder dir(
        {},
        "updateRate = 1000\nwindowDimensions = { 200, 150 }\nresolution = { 200, 150 }\nsavePath = saves\n");
    const std::string map = dir.editMap("MoorKeep", {{"health = 100", "health = 100000"}});
    ASSERT_FALSE(HasFailure()) << "the wanderer's health";
    dir.write("way.txt", recordingOf(wayThrough, std::size(wayThrough)));

    test::VirtualDisplay display(1024, 768);
    ASSERT_FALSE(display.name().empty());
    GameProcess game(dir, {"map=" + map, "replay=way.txt", "--state-on-exit", "--no-audio"}, display.name());
    ASSERT_EQ(game.waitForExit(180s), 0) << game.standardError();
    EXPECT_EQ(game.standardError(), "");
    const std::string output = game.standardOutput();
    const std::size_t state = output.find("State [map=Moor Keep][floor=2][position={ ");
    ASSERT_NE(state, std::string::npos) << output;
    float x = 0, y = 0;
    ASSERT_EQ(
        std::sscanf(output.c_str() + state, "State [map=Moor Keep][floor=2][position={ %f, %f }", &x, &y), 2)
        << output;
    // The last room: cells 12 to 14 across, 1 to 4 down, behind the crypt door in row 5.
    EXPECT_TRUE(x > 12 && x < 15 && y > 1 && y < 5) << output;
    EXPECT_NE(output.find("Crypt key"), std::string::npos) << output;
    EXPECT_NE(output.find("[ended=won]"), std::string::npos)
        << "the heart's note ends the campaign; " << output;

    // The save says the campaign was played to its end; there is nothing to continue, so it starts anew.
    std::ifstream saved(dir.path() / "saves" / "MoorKeep.save");
    const std::string save((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(save.find("\n[Completed]\n"), std::string::npos) << save.substr(0, 300);
    dir.write("idle.txt", "dunmoor-recording 1\nseed 7\nend 30\n");
    GameProcess again(dir, {"map=" + map, "replay=idle.txt", "--state-on-exit", "--no-audio", "--continue"},
                      display.name());
    ASSERT_EQ(again.waitForExit(60s), 0) << again.standardError();
    EXPECT_NE(again.standardOutput().find("State [map=Moor Keep][floor=0]"), std::string::npos)
        << again.standardOutput();
}

// A player who walks half the way, into the keep's east wing past its checkpoints, and closes the game,
// continues the next time from the last checkpoint saved: on its floor, where the wanderer stood.
TEST(EndToEndMoorKeep, HalfTheWayWalkedAndClosedContinuesFromTheLastCheckpoint) {
    const test::GameFolder dir(
        {},
        "updateRate = 1000\nwindowDimensions = { 200, 150 }\nresolution = { 200, 150 }\nsavePath = saves\n");
    const std::string map = dir.editMap("MoorKeep", {{"health = 100", "health = 100000"}});
    ASSERT_FALSE(HasFailure()) << "the wanderer's health";
    // Through the courtyard, the armoury, the store and down the trapped hall.
    dir.write("half.txt", recordingOf(wayThrough, 17));
    dir.write("idle.txt", "dunmoor-recording 1\nseed 7\nend 30\n");
    test::VirtualDisplay display(1024, 768);
    ASSERT_FALSE(display.name().empty());
    GameProcess half(dir, {"map=" + map, "replay=half.txt", "--no-audio"}, display.name());
    ASSERT_EQ(half.waitForExit(120s), 0) << half.standardError();

    std::ifstream saved(dir.path() / "saves" / "MoorKeep.save");
    const std::string save((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    const std::size_t checkpoint = save.find("[Checkpoint]\ncamera = { ");
    ASSERT_NE(checkpoint, std::string::npos) << save.substr(0, 300);
    float cameraX = 0, cameraY = 0;
    int floor = -1;
    ASSERT_EQ(std::sscanf(save.c_str() + checkpoint,
                          "[Checkpoint]\ncamera = { %f, %f }\ndeaths = %*d\nfloor = %d", &cameraX, &cameraY,
                          &floor),
              3)
        << save.substr(checkpoint, 200);
    EXPECT_EQ(floor, 1) << "a checkpoint of the keep was the last saved";

    GameProcess again(dir, {"map=" + map, "replay=idle.txt", "--state-on-exit", "--no-audio", "--continue"},
                      display.name());
    ASSERT_EQ(again.waitForExit(60s), 0) << again.standardError();
    EXPECT_EQ(again.standardError(), "");
    const std::string output = again.standardOutput();
    const std::size_t state = output.find("State [map=Moor Keep][floor=");
    ASSERT_NE(state, std::string::npos) << output;
    float x = 0, y = 0;
    int shownFloor = -1;
    ASSERT_EQ(std::sscanf(output.c_str() + state, "State [map=Moor Keep][floor=%d][position={ %f, %f }",
                          &shownFloor, &x, &y),
              3)
        << output;
    EXPECT_EQ(shownFloor, floor) << output;
    EXPECT_NEAR(x, cameraX, 0.01) << output;
    EXPECT_NEAR(y, cameraY, 0.01) << output;
}

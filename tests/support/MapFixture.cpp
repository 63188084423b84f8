/*
 * Builds small test maps and catches what maps report from their threads. plainMapText and
 * plainMapFiles give a minimal map whose side files it names. replaceLine edits its lines and
 * withChecksum fills in the checksum line. The map can then be written to a MapFolder or listed as
 * package entries by plainMapPackage; only MapFolder applies withChecksum. FailureCatcher keeps
 * the first exception handed to its reporter under a mutex, and waitForFirstLine polls until one
 * arrives.
 */
#include "support/MapFixture.h"

#include "MapChecksum.h"
#include "support/FirstLine.h"
#include "support/SkinFixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace test {

// The "checksum = unset" line is what withChecksum replaces. The file names it gives (ground.txt,
// Actor.txt, Overlay.txt) must match the entries that plainMapFiles and the callers write.
const char* const plainMapText = "[Settings]\n"
                                 "name = Test\n"
                                 "checksum = unset\n"
                                 "tileDimensions = 64\n"
                                 "fogOfWar = 1\n"
                                 "revealOfWar = 0\n"
                                 "fogThroughWalls = 1\n"
                                 "fogTillLastWall = 0\n"
                                 "fogTint = { 0.5, 0.25, 0.125, 1 }\n"
                                 "floorFadeTime = 0\n"
                                 "deathFadeTime = 1500\n"
                                 "cameraScale = 1.5\n"
                                 "overlaySkinConfig = Overlay.txt\n"
                                 "lifeSkin = life\n"
                                 "inventoryTextSize = 20\n"
                                 "inventoryIconDimensions = { 48, 40 }\n"
                                 "inventoryIconGap = { 8, 6 }\n"
                                 "soundtrackSize = 0\n"
                                 "randomizeSoundtrack = 1\n"
                                 "[Tiles]\n"
                                 "Pit = 0\n"
                                 "Rock = 1\n"
                                 "[Pit]\n"
                                 "type = void\n"
                                 "[Rock]\n"
                                 "type = void\n"
                                 "[Floors]\n"
                                 "Ground = 0\n"
                                 "[Ground]\n"
                                 "dimensions = { 2, 2 }\n"
                                 "floorBinary = ground.txt\n"
                                 "[Items]\n"
                                 "[Entities]\n"
                                 "Hero = 0\n"
                                 "[Hero]\n"
                                 "type = player\n"
                                 "floor = 0\n"
                                 "position = { 0.5, 0.5 }\n"
                                 "dimensions = { 0.5, 0.5 }\n"
                                 "direction = 0\n"
                                 "group = 0\n"
                                 "seeInFog = 1\n"
                                 "directions = 1\n"
                                 "maxHeuristic = 10\n"
                                 "viewDistance = 3\n"
                                 "moveAcceleration = 20\n"
                                 "turnAcceleration = 10\n"
                                 "maxMoveSpeed = 3\n"
                                 "maxTurnSpeed = 20\n"
                                 "health = 100\n"
                                 "inventory =\n"
                                 "invincibilityTime = 1000\n"
                                 "invincibilityFlickerTime = 100\n"
                                 "dyingTime = 750\n"
                                 "skinConfig = Actor.txt\n"
                                 "skinIdle = idle\n"
                                 "skinMove = move\n"
                                 "skinDead = dead\n"
                                 "skinDying = dying\n";

std::vector<std::pair<std::string, std::string>> plainMapFiles() {
    // Each of the four player skins named in the map gets one frame from actor.png, with 8 × 8
    // frames. The [Skins] section lists them with empty values.
    std::string actor = "[Skins]\nidle0 =\nmove0 =\ndead0 =\ndying0 =\n";
    for (const char* skin : {"idle0", "move0", "dead0", "dying0"}) {
        actor += std::string("[") + skin +
                 "]\nframes = 1\nfps = 1\nsheetImage = actor.png\nframeDimensions = { 8, 8 }\n"
                 "dimensions = { 8, 8 }\n";
    }
    // The overlay's "life" skin is what the map's lifeSkin names. It has fps 0 and a single frame,
    // and reuses the 8 × 8 image that pngOfColour makes.
    return {{"Actor.txt", actor},
            {"Overlay.txt", "[Skins]\nlife =\n[life]\nframes = 1\nfps = 0\nsheetImage = actor.png\n"
                            "frameDimensions = { 8, 8 }\ndimensions = { 8, 8 }\n"},
            {"actor.png", pngOfColour(8, 8, 200, 120, 40)}};
}

std::string replaceLine(const std::string& text, const std::string& from, const std::string& to) {
    // The newline is part of the match. With text "a\nb\nc\n", from "b" and to "x\ny", the result
    // is "a\nx\ny\nc\n". With to empty, it is "a\nc\n". Only the first match is replaced.
    const std::string line = from + "\n";
    const auto at = text.find(line);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no line \"" << from << "\" in the map text";
        return text;
    }
    return text.substr(0, at) + (to.empty() ? "" : to + "\n") + text.substr(at + line.size());
}

std::string withChecksum(const std::string& text) {
    // The checksum is computed from the parsed configuration of the text itself, so it must run
    // after every line edit.
    const auto checksum = MapChecksum::compute(configFrom(text)).toStdString();
    const auto start = text.find("checksum = ");
    if (start == std::string::npos) {
        return text;
    }
    const auto end = text.find('\n', start);
    // Everything after "checksum = " up to the line's end is replaced, whatever the old value was.
    return text.substr(0, start) + "checksum = " + checksum + text.substr(end);
}

std::vector<std::pair<std::string, std::string>> plainMapPackage(const std::string& mapText,
                                                                 const std::string& ground) {
    // Map.txt is added exactly as given, without withChecksum, so a caller can pack a map with a
    // wrong or edited checksum.
    auto entries = plainMapFiles();
    entries.emplace_back("Map.txt", mapText);
    entries.emplace_back("ground.txt", ground);
    return entries;
}

MapFolder::MapFolder(const std::string& mapText, const std::string& ground) {
    // Only Map.txt gets its checksum filled in; the other files are written byte for byte.
    dir.write("Map.txt", withChecksum(mapText));
    dir.write("ground.txt", ground);
    for (const auto& [name, bytes] : plainMapFiles()) {
        dir.write(name, bytes);
    }
}

void FailureCatcher::operator()(std::exception_ptr reported) {
    std::lock_guard guard(mutex);
    // Only the first failure is kept; later ones from other threads are dropped.
    if (!failure) {
        failure = std::move(reported);
    }
}

bool FailureCatcher::hasFailure() {
    std::lock_guard guard(mutex);
    return failure != nullptr;
}

std::string FailureCatcher::waitForFirstLine() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls every 2 ms through hasFailure, which takes the lock each time, so reporting threads
    // are not blocked while this waits.
    while (!hasFailure()) {
        if (std::chrono::steady_clock::now() > limit) {
            return "<no failure>";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::lock_guard guard(mutex);
    try {
        // Rethrowing the stored exception is how its text is recovered. The lock stays held, so no
        // report can swap it in the meantime.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return firstLine(e);
    }
}

} // namespace test

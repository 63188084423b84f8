#pragma once

#include "Managers/FailureReporter.h"
#include "support/TempDir.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace test {

// A small map: one 2 × 2 floor "Ground" (ID 0, file "ground.txt") of void tiles "Pit" (0) and "Rock"
// (1), no items, tile size 64, and the player "Hero" (0) at (0.5, 0.5) on it, facing one way, whose skins
// and life gauge come from the files of plainMapFiles. Its checksum is not yet right: see withChecksum.
extern const char* const plainMapText;
// The files besides "Map.txt" and the floor file that plainMapText names: the player's skin
// configuration "Actor.txt", the overlay skins "Overlay.txt" and their image.
std::vector<std::pair<std::string, std::string>> plainMapFiles();
// The entries of a package of plainMapText's kind: "Map.txt" as given, the floor file "ground.txt" and
// plainMapFiles.
std::vector<std::pair<std::string, std::string>> plainMapPackage(const std::string& mapText,
                                                                 const std::string& ground);

// The text with the line `from` replaced by `to` (which may be several lines, or empty to drop it).
// Fails the test when the line is not there.
std::string replaceLine(const std::string& text, const std::string& from, const std::string& to);

// The text with its "checksum" line holding the checksum of what it says.
std::string withChecksum(const std::string& text);

// A map folder on disk: "Map.txt" (with its checksum made right), the floor file and plainMapFiles.
class MapFolder {
public:
    explicit MapFolder(const std::string& mapText = plainMapText, const std::string& ground = "0 1\n1 0\n");

    // The folder, as "map=" would name it.
    std::string address() const { return dir.path().string(); }
    void write(const std::string& name, const std::string& bytes) const { dir.write(name, bytes); }

    TempDir dir;
};

// Collects what a map reports from its threads.
class FailureCatcher {
public:
    void operator()(std::exception_ptr failure);
    // Hands failures to this catcher, which must outlive whoever reports.
    FailureReporter reporter() {
        return [this](std::exception_ptr failure) { (*this)(std::move(failure)); };
    }
    // Waits up to ten seconds for a failure and returns the first line of its text, or "<no failure>".
    std::string waitForFirstLine();
    bool hasFailure();

private:
    std::mutex mutex;
    std::exception_ptr failure;
};

} // namespace test

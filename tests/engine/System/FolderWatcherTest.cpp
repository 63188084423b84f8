#include "System/FolderWatcher.h"

#include "Utilities/Exception.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using Changes = std::vector<std::string>;

// inotify hands the events over at once, but a test should not depend on it: waits up to a few seconds
// for the changes to be listed.
Changes changesOf(dun::System::FolderWatcher& watcher, std::size_t atLeast) {
    Changes all;
    for (int i = 0; i < 300 && all.size() < atLeast; ++i) {
        for (auto& change : watcher.takeChanges()) {
            all.push_back(change);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return all;
}

} // namespace

TEST(FolderWatcher, ListsWrittenMadeAndRemovedFilesBelowTheFolderOnce) {
    test::TempDir dir;
    dir.write("Map.txt", "name = A\n");
    dir.write("images/tiles/wall.png", "png");
    dun::System::FolderWatcher watcher(dir.path().string() + "/");
    EXPECT_TRUE(watcher.takeChanges().empty());

    // Written twice before asking: listed once.
    dir.write("Map.txt", "name = B\n");
    dir.write("Map.txt", "name = C\n");
    dir.write("images/tiles/wall.png", "png2");
    EXPECT_EQ(changesOf(watcher, 2), (Changes{"Map.txt", "images/tiles/wall.png"}));

    // A folder made after the start is watched too.
    std::filesystem::create_directories(dir.path() / "sounds");
    EXPECT_EQ(changesOf(watcher, 1), (Changes{"sounds"}));
    dir.write("sounds/step.mp3", "mp3");
    EXPECT_EQ(changesOf(watcher, 1), (Changes{"sounds/step.mp3"}));

    std::filesystem::remove(dir.path() / "images/tiles/wall.png");
    EXPECT_EQ(changesOf(watcher, 1), (Changes{"images/tiles/wall.png"}));
    EXPECT_TRUE(watcher.takeChanges().empty());
}

TEST(FolderWatcher, RefusesWhatIsNoFolder) {
    test::TempDir dir;
    const auto file = dir.write("Map.txt", "name = A\n");
    for (const std::string& path : {file.string(), (dir.path() / "missing").string()}) {
        try {
            dun::System::FolderWatcher watcher(path);
            ADD_FAILURE() << path;
        } catch (const dun::Util::Exception& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(e.what()).find('\n')),
                      "Cannot watch what is not a folder! [folder=" + path + "]");
        }
    }
}

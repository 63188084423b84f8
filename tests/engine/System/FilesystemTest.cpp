/*
 * Checks fileExists, pathExists and getAllFiles against a temporary directory. This covers the
 * 259-character path limit, the refusal of names ending in a backslash or '*', and the exact error
 * text for each failure. The permission case uses the POSIX geteuid and chmod.
 */
#include "System/Filesystem.h"

#include "Utilities/Exception.h"
#include "support/FirstLine.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace dun::System;
using String = dun::Util::BasicString<char>;

namespace {

std::string firstLine(const std::function<void()>& action) {
    return test::firstLine(action, "[File=src/System/Filesystem.cpp]");
}

String str(const std::filesystem::path& path) {
    return String(path.c_str());
}

} // namespace

TEST(Filesystem, ExistenceOfFilesAndDirectories) {
    test::TempDir dir;
    dir.write("maps/Crypt.dmap", "x");
    // On this platform a backslash is an ordinary character, so this creates one file named "a\b".
    dir.write("a\\b", "backslash inside a name");
    const struct {
        std::string relative;
        bool exists;
    } cases[] = {
        {"maps/Crypt.dmap", true},   {"maps", true},     {"maps/", true}, {"maps/crypt.dmap", false},
        {"maps/Crypt.dmap/", false}, {"missing", false}, {"a\\b", true},
    };
    // Each case expects fileExists and pathExists to agree: both accept a directory, reject a
    // trailing slash after a file, and match letter case exactly.
    for (const auto& c : cases) {
        const String path = str(dir.path()) + "/" + String(c.relative.c_str());
        EXPECT_EQ(fileExists(path), c.exists) << c.relative;
        EXPECT_EQ(pathExists(path), c.exists) << c.relative;
    }
    EXPECT_FALSE(fileExists(""));
    EXPECT_FALSE(pathExists(""));
}

TEST(Filesystem, MalformedPathsAreRefused) {
    const std::string limit(259, 'a');
    // 259 characters pass validation, and the call simply returns false because no such file
    // exists.
    EXPECT_FALSE(fileExists(limit.c_str())) << "259 characters are allowed";
    const std::string tooLong(260, 'a');
    EXPECT_EQ(firstLine([&] { fileExists(tooLong.c_str()); }),
              "Invalid file name! File name exceeds max length. [pathlength=260]");
    EXPECT_EQ(firstLine([&] { pathExists(tooLong.c_str()); }),
              "Invalid path name! Path name exceeds max length. [pathlength=260]");
    // Only the final character is checked, so "a\b" above passes while "maps\" fails.
    for (const char* path : {"maps\\", "maps/*", "*"}) {
        EXPECT_EQ(firstLine([&] { fileExists(path); }),
                  std::string("Invalid file name! Must not end with a \\ or *. [filename=") + path + "]");
        EXPECT_EQ(firstLine([&] { pathExists(path); }),
                  std::string("Invalid path name! Must not end with a \\ or *. [pathname=") + path + "]");
    }
}

TEST(Filesystem, GetAllFilesListsEveryEntryJoinedWithSlash) {
    test::TempDir dir;
    dir.write("maps/Crypt.dmap", "x");
    dir.write("maps/Tower.dmap", "x");
    dir.write("maps/sub/deep.dmap", "x");
    const String maps = str(dir.path() / "maps");
    std::vector<std::string> names;
    // The listing is one level deep: it includes "." and ".." and the name "sub", but not
    // sub/deep.dmap. Each name is the given path joined with '/'.
    for (const String& name : getAllFiles(maps)) {
        names.push_back(name.toStdString());
    }
    // Sorted before comparing, because only the set of names is being checked.
    std::sort(names.begin(), names.end());
    const std::string prefix = maps.toStdString() + "/";
    EXPECT_EQ(names, (std::vector<std::string>{prefix + ".", prefix + "..", prefix + "Crypt.dmap",
                                               prefix + "Tower.dmap", prefix + "sub"}));
}

TEST(Filesystem, GetAllFilesFailures) {
    test::TempDir dir;
    const String missing = str(dir.path() / "missing");
    EXPECT_EQ(firstLine([&] { getAllFiles(missing); }),
              "Failed to get filenames! Path does not exist. [pathname=" + missing.toStdString() + "]");
    EXPECT_EQ(firstLine([&] { getAllFiles("maps\\"); }),
              "Invalid path name! Must not end with a \\ or *. [pathname=maps\\]");

    const String file = str(dir.write("plain.txt", "x"));
    EXPECT_EQ(firstLine([&] { getAllFiles(file); }), "Failed to get file names! Not a directory");

    // Root ignores permission bits, so the locked-directory check runs only for other users.
    if (geteuid() != 0) {
        const auto locked = dir.path() / "locked";
        std::filesystem::create_directory(locked);
        chmod(locked.c_str(), 0);
        EXPECT_EQ(firstLine([&] { getAllFiles(str(locked)); }),
                  "Failed to get file names! Permission denied");
        // Restoring the permissions lets the temporary directory be removed afterwards.
        chmod(locked.c_str(), 0700);
    }
}

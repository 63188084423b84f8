/*
 * Checks how DataFolders picks the game folder, resolves relative setting paths against it, and
 * places the player's maps folder. The game folder is looked for in the working directory, then
 * beside the executable, then in the installed share folder, and the share folder is returned even
 * when no package exists anywhere. inGameFolder reads whatever folder was last given to
 * useGameFolder, a shared setting each test must set before use.
 */
#include "DataFolders.h"

#include "support/ScopedVariable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using String = DataFolders::String;

TEST(DataFolders, TheGameFolderIsTheFirstHoldingTheDataPackage) {
    // An installation: <prefix>/bin/dunmoor and <prefix>/share/dunmoor/dunmoor.dp; a build tree: the package
    // beside the executable; the working directory wins over both.
    const struct {
        const char* name;
        std::vector<std::string> packages;
        std::string expected;
    } cases[] = {
        {"installed", {"prefix/share/dunmoor/dunmoor.dp"}, "prefix/share/dunmoor"},
        {"built", {"prefix/bin/dunmoor.dp", "prefix/share/dunmoor/dunmoor.dp"}, "prefix/bin"},
        {"working directory", {"work/dunmoor.dp", "prefix/bin/dunmoor.dp"}, ""},
        {"nowhere", {}, "prefix/share/dunmoor"},
        // A folder of that name is no package.
        {"folder", {"prefix/bin/dunmoor.dp/x", "prefix/share/dunmoor/dunmoor.dp"}, "prefix/share/dunmoor"},
    };
    for (const auto& c : cases) {
        // A fresh temporary root per case keeps one case's packages from being found in the next.
        test::TempDir root;
        std::filesystem::create_directories(root.path() / "work");
        for (const std::string& package : c.packages) {
            root.write(package, "zip");
        }
        // The first argument is the executable's folder, the second the working directory.
        const String found = DataFolders::findGameFolder(String((root.path() / "prefix/bin").string()),
                                                         (root.path() / "work").string());
        // An empty expectation means the working directory was chosen, which is reported as an
        // empty string rather than a path under the root.
        EXPECT_EQ(found.toStdString(), c.expected.empty() ? "" : (root.path() / c.expected).string()) << c.name;
    }
}

TEST(DataFolders, RelativeSettingsAreTakenFromTheGameFolder) {
    DataFolders::useGameFolder("/usr/share/dunmoor");
    EXPECT_EQ(DataFolders::inGameFolder("maps").toStdString(), "/usr/share/dunmoor/maps");
    EXPECT_EQ(DataFolders::inGameFolder("/srv/maps").toStdString(), "/srv/maps");
    // An empty setting stays empty instead of becoming the game folder itself.
    EXPECT_EQ(DataFolders::inGameFolder("").toStdString(), "");
    // The working directory as game folder leaves every path as written.
    DataFolders::useGameFolder("");
    EXPECT_EQ(DataFolders::inGameFolder("maps").toStdString(), "maps");
}

TEST(DataFolders, ThePlayersMapsFollowTheXdgDataFolder) {
    const struct {
        std::optional<std::string> data;
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {"/data", "/home/p", "/data/dunmoor/maps"},
        // A relative value is passed over, as the XDG rules say.
        {"data", "/home/p", "/home/p/.local/share/dunmoor/maps"},
        {std::nullopt, "/home/p", "/home/p/.local/share/dunmoor/maps"},
        {"", "/home/p", "/home/p/.local/share/dunmoor/maps"},
    };
    for (const auto& c : cases) {
        // A null value stands for the variable being unset, as the failure message labels it.
        test::ScopedVariable data("XDG_DATA_HOME", c.data);
        test::ScopedVariable home("HOME", c.home);
        EXPECT_EQ(DataFolders::userMapsFolder().toStdString(), c.expected) << c.data.value_or("(unset)");
    }
}

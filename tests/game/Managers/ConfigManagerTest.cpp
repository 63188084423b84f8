/*
 * Tests the typed configuration lookups and the ConfigManager cache. configOf parses text in
 * memory, so the lookup tests need no files. The fixture moves the process's working directory
 * into a fresh folder, so relative addresses resolve there. It restores that directory and clears
 * the shared package manager afterwards. The manager keeps one asset per exact address string,
 * loads it on the first request only, and keeps an empty asset after a failed load.
 */
#include "Managers/ConfigManager.h"

#include "Pipeline.h"
#include "Utilities/Exception.h"
#include "support/AudioDevice.h"
#include "support/FirstLine.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using dun::Media::Config;
using String = dun::Util::BasicString<char>;

using test::firstLine;

namespace {

// Parses the text as the bytes of a configuration file, with no file on disk.
Config configOf(const std::string& text) {
    Config config;
    config.dataToConfig(std::vector<std::uint8_t>(text.begin(), text.end()));
    return config;
}

} // namespace

TEST(TypedLookups, ReturnValues) {
    // "12abc" reads as 12, so a leading number is taken and trailing text ignored; the spaces
    // around " 7 " don't matter.
    Config config = configOf("[S]\nname = Hall\nhalf = 3.5\nseven =  7 \nfront = 12abc");
    EXPECT_EQ(getStringOrThrow(config, String("S"), String("name"), String()).toStdString(), "Hall");
    EXPECT_FLOAT_EQ(getNumberOrThrow(config, String("S"), String("half"), String()), 3.5f);
    EXPECT_FLOAT_EQ(getNumberOrThrow(config, String("S"), String("seven"), String()), 7.f);
    EXPECT_FLOAT_EQ(getNumberOrThrow(config, String("S"), String("front"), String()), 12.f);
}

// Traced cases: 2.9 gives 2 and -2.9 gives -2 (toward zero). 8.9e19 clamps to the int32 maximum,
// and -1e30 clamps to the minimum. 2147483647 itself comes back as the maximum rather than
// wrapping, and NaN gives 0.
TEST(TypedLookups, WholeNumbersTruncateTowardZeroAndSaturateAtTheIntegerRange) {
    Config config = configOf("[S]\nup = 2.9\ndown = -2.9\nbig = 88888888888888888888\nsmall = -1e30\n"
                             "edge = 2147483647\nnothing = nan");
    const std::vector<std::pair<const char*, std::int32_t>> cases{
        {"up", 2},
        {"down", -2},
        {"big", std::numeric_limits<std::int32_t>::max()},
        {"small", std::numeric_limits<std::int32_t>::min()},
        {"edge", std::numeric_limits<std::int32_t>::max()},
        {"nothing", 0},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(getWholeNumberOrThrow(config, String("S"), String(key), String()), expected) << key;
    }
}

// Messages quote the key, then give [section=...], then [value=...] for number failures, then the
// context appended as is. An empty value and 1e999, which overflows, are both rejected, unlike
// "12abc". A missing section reads the same as a missing key.
TEST(TypedLookups, MessagesNameKeySectionValueAndContext) {
    Config config = configOf("[S]\nword = abc\nblank =\nhuge = 1e999");
    const String context("[map=Crypt][item=key]");
    EXPECT_EQ(firstLine([&] { getStringOrThrow(config, String("S"), String("gone"), context); }),
              "Could not find \"gone\" key in configuration! [section=S][map=Crypt][item=key]");
    EXPECT_EQ(firstLine([&] { getNumberOrThrow(config, String("T"), String("gone"), String()); }),
              "Could not find \"gone\" key in configuration! [section=T]");
    EXPECT_EQ(firstLine([&] { getNumberOrThrow(config, String("S"), String("word"), context); }),
              "\"word\" is not a valid number! [section=S][value=abc][map=Crypt][item=key]");
    EXPECT_EQ(firstLine([&] { getNumberOrThrow(config, String("S"), String("blank"), String()); }),
              "\"blank\" is not a valid number! [section=S][value=]");
    EXPECT_EQ(firstLine([&] { getNumberOrThrow(config, String("S"), String("huge"), String()); }),
              "\"huge\" is not a valid number! [section=S][value=1e999]");
}

namespace {

// The working directory moves into a fresh folder for the test, so relative addresses resolve there.
class ConfigManagerTest : public ::testing::Test {
protected:
    // The working directory is process-wide, so it is saved here for TearDown to put back before
    // later tests run.
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    void TearDown() override {
        packageManager.clear();
        std::filesystem::current_path(previous);
    }

    test::TempDir dir;
    std::filesystem::path previous;
    ConfigManager manager;
};

std::string valueOf(ConfigManager::ConfigAsset& asset) {
    return asset.getConfig()["S"]["v"].toStdString();
}

} // namespace

// Rewriting the file between requests changes nothing, because the cached asset comes back. The
// stored address is the string as given.
TEST_F(ConfigManagerTest, SameAddressTwiceIsOneAssetLoadedOnce) {
    dir.write("a.txt", "[S]\nv = first\n");
    auto& first = manager["a.txt"];
    dir.write("a.txt", "[S]\nv = second\n");
    auto& second = manager["a.txt"];
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(valueOf(second), "first");
    EXPECT_EQ(second.getAddress().toStdString(), "a.txt");
}

TEST_F(ConfigManagerTest, KeysAreCaseSensitive) {
    dir.write("Map.txt", "[S]\nv = upper\n");
    dir.write("map.txt", "[S]\nv = lower\n");
    EXPECT_EQ(valueOf(manager["Map.txt"]), "upper");
    EXPECT_EQ(valueOf(manager["map.txt"]), "lower");
    EXPECT_NE(&manager["Map.txt"], &manager["map.txt"]);
}

// The prefix is put in front of each later address, so "Map.txt" becomes
// "maps/Crypt.dmap:Map.txt".
TEST_F(ConfigManagerTest, MapPrefixNamesFilesInsideThePackage) {
    std::filesystem::create_directory("maps");
    test::writeZip(dir.path() / "maps" / "Crypt.dmap", {{"Map.txt", "[S]\nv = crypt\n"}});
    manager.setPrefix("maps/Crypt.dmap:");
    auto& asset = manager["Map.txt"];
    EXPECT_EQ(asset.getAddress().toStdString(), "maps/Crypt.dmap:Map.txt");
    EXPECT_EQ(valueOf(asset), "crypt");
}

// No package exists here, so the load fails. The first request throws, with the full prefixed
// address and the manager's source file.
TEST_F(ConfigManagerTest, AFailedLoadIsReportedOnceAndKeptEmpty) {
    manager.setPrefix("maps/None.dmap:");
    const std::string text = test::exceptionText([&] { manager["Map.txt"]; });
    EXPECT_EQ(text.rfind("Could not load configuration in config manager! [address=maps/None.dmap:Map.txt]\n"
                         "[File=src/Managers/ConfigManager.cpp]",
                         0),
              0U)
        << text;
    // Not tried again: the empty asset comes back.
    EXPECT_TRUE(manager["Map.txt"].getConfig().getKeyNames("S").empty());
}

// After clear, the same address is read from disk again, so the rewritten value shows.
TEST_F(ConfigManagerTest, ClearForgetsEveryConfiguration) {
    dir.write("a.txt", "[S]\nv = first\n");
    EXPECT_EQ(valueOf(manager["a.txt"]), "first");
    manager.clear();
    dir.write("a.txt", "[S]\nv = second\n");
    EXPECT_EQ(valueOf(manager["a.txt"]), "second");
}

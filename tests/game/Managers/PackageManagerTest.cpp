/*
 * Checks that the package manager caches archives by address. Rewriting a file after its first
 * request changes nothing until `clear` drops the cached copy. A package that fails to open throws
 * once, and an empty archive stays cached under its address. Files inside an archive are reached
 * by their directory, which has a trailing slash, and then by their name.
 */
#include "Managers/PackageManager.h"

#include "support/AudioDevice.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// Copies the bytes of one archive entry into a string; the directory key keeps its trailing slash,
// for example "a/".
std::string fileIn(PackageManager::PackageAsset& asset, const char* directory, const char* file) {
    const auto& bytes = asset.getZip()[directory][file];
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(PackageManager, SameAddressTwiceIsOneAssetLoadedOnce) {
    test::TempDir dir;
    const auto path = dir.path() / "data.dp";
    test::writeZip(path, {{"a/x.txt", "first"}});
    PackageManager manager;
    auto& first = manager[path.string().c_str()];
    // The archive on disk now says "second", but the cached asset was read before the rewrite.
    test::writeZip(path, {{"a/x.txt", "second"}});
    auto& second = manager[path.string().c_str()];
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(fileIn(second, "a/", "x.txt"), "first");

    manager.clear();
    EXPECT_EQ(fileIn(manager[path.string().c_str()], "a/", "x.txt"), "second");
}

TEST(PackageManager, AFailedLoadIsReportedOnceAndKeptEmpty) {
    test::TempDir dir;
    test::writeZip(dir.path() / "broken.dp", {{"x.txt", "x"}});
    {
        // Truncating the archive leaves a file that exists but is not a zip, so opening it fails
        // rather than the lookup.
        std::ofstream out(dir.path() / "broken.dp", std::ios::binary | std::ios::trunc);
        out << "no zip at all";
    }
    const std::string path = (dir.path() / "broken.dp").string();
    PackageManager manager;
    const std::string text = test::exceptionText([&] { manager[path.c_str()]; });
    EXPECT_EQ(text.rfind("Could not load package in package manager! [address=" + path +
                             "][exception=Zip error, could not open file! [address=" + path + "]\n",
                         0),
              0U)
        << text;
    EXPECT_NE(text.find("[File=src/Managers/PackageManager.cpp]"), std::string::npos) << text;
    // The second request for the same address does not throw: it returns the asset kept from the
    // failed load, whose archive has no entries.
    EXPECT_EQ(manager[path.c_str()].getZip().size(), 0U);
}

/*
 * Tests the loaders for configurations, raw bytes, textures, fonts and packages, and the splitting
 * of the addresses they take. An address is either a plain disk path or a package path, a colon
 * and a path inside that package. A fixture writes one small zip package into a fresh folder, and
 * each of its entries serves one success or failure case below. Success tests check what lands in
 * the target object. Failure tests compare only the first line of each thrown text, which is the
 * message itself. Texture and font tests need a GL context first.
 */
#include "Load.h"

#include "Pipeline.h"
#include "support/AudioDevice.h"
#include "support/FirstLine.h"
#include "support/GlContext.h"
#include "support/PngWriter.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

using dun::Util::BasicString;
using Bytes = std::vector<std::uint8_t>;

using test::firstLine;

namespace {

// A data package beside a few disk files, in a fresh folder; the package manager forgets it afterwards.
class Loaders : public ::testing::Test {
protected:
    void SetUp() override {
        // The package has an explicit "sprites/" directory entry, a PNG two folders deep, a ".png"
        // whose bytes are no image, a file under "a/b/" with no entry for "a/" itself, and a real
        // font.
        test::writeZip(dir.path() / "data.dp",
                       {{"Map.txt", "[Settings]\nname = Crypt\n"},
                        {"sprites/", ""},
                        {"sprites/walls/a.png", test::pngText(2, 1, 3, {255, 0, 0, 0, 0, 255})},
                        {"sprites/broken.png", "not an image"},
                        {"a/b/c.txt", "deep"},
                        {"fonts/mono.ttf", fontBytes()}});
        package = (dir.path() / "data.dp").string();
    }
    // The package manager is shared by every test, so without this the package opened here would
    // stay cached after its folder is gone.
    void TearDown() override { packageManager.clear(); }

    static std::string fontBytes() {
        // If this system font is absent, the stream fails and the entry is empty, so the font
        // tests rely on it being installed.
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Joins the package path and the inner path with the colon that the loaders split on.
    BasicString<char> inPackage(const std::string& path) const { return (package + ":" + path).c_str(); }
    BasicString<char> onDisk(const std::string& path) const { return (dir.path() / path).string().c_str(); }

    test::TempDir dir;
    std::string package;
};

} // namespace

// The expected cases show the split happens at the first colon, so "a:b:c.txt" gives package "a"
// and file "b:c.txt". With no colon the package is empty. The directory is everything up to and
// including the last '/', and a backslash is no separator.
TEST(ResourceAddress, SplitsIntoPackageDirectoryAndFile) {
    struct Case {
        const char* address;
        const char* package;
        const char* directory;
        const char* file;
    };
    const Case cases[] = {
        {"maps/Crypt.dmap:sprites/walls/a.png", "maps/Crypt.dmap", "sprites/walls/", "a.png"},
        {"dunmoor.dp:Map.txt", "dunmoor.dp", "", "Map.txt"},
        {"dunmoor.dp:fonts/lucon.ttf", "dunmoor.dp", "fonts/", "lucon.ttf"},
        {"maps/Crypt.dmap:", "maps/Crypt.dmap", "", ""},
        {"a:b:c.txt", "a", "", "b:c.txt"},
        {"sprites/x.png", "", "sprites/", "x.png"},
        {"maps/a.dmap:x\\y.png", "maps/a.dmap", "", "x\\y.png"},
        {"Map.txt", "", "", "Map.txt"},
        {"configs/", "", "configs/", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        const auto parts = ResourceAddress::split(c.address);
        EXPECT_EQ(parts.package.toStdString(), c.package) << c.address;
        EXPECT_EQ(parts.directory.toStdString(), c.directory) << c.address;
        EXPECT_EQ(parts.file.toStdString(), c.file) << c.address;
    }
}

// Keys set before loading and absent from the file survive the merge. Keys before any [header]
// land in section "".
TEST(LoadConfig, MergesADiskFileIntoTheConfiguration) {
    test::TempDir dir;
    const auto path = dir.write("config.txt", "updateRate = 30\n[Extra]\nkey = value\n");
    dun::Media::Config config;
    config[""]["mapsPath"] = "kept";
    loadConfig(path.string().c_str(), config);
    EXPECT_EQ(config[""]["updateRate"].toStdString(), "30");
    EXPECT_EQ(config[""]["mapsPath"].toStdString(), "kept");
    EXPECT_EQ(config["Extra"]["key"].toStdString(), "value");
}

// The vector starts with eight 9s, and reading "deep" leaves exactly 4 bytes, so loadBinary
// replaces the contents rather than overwriting in place. The 14-byte raw string keeps its CR LF
// and NUL, checking that no text translation happens and that reading doesn't stop at a NUL.
TEST_F(Loaders, ReadersFindFilesInPackagesAndOnDisk) {
    dun::Media::Config config;
    loadConfig(inPackage("Map.txt"), config);
    EXPECT_EQ(config["Settings"]["name"].toStdString(), "Crypt");

    Bytes bytes{9, 9, 9, 9, 9, 9, 9, 9};
    loadBinary(inPackage("a/b/c.txt"), bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "deep");

    const std::string raw("line\r\nwith\0nul", 14);
    loadBinary(dir.write("raw.bin", raw).string().c_str(), bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), raw);
    loadBinary(dir.write("empty.bin", "").string().c_str(), bytes);
    EXPECT_TRUE(bytes.empty());
}

// Distinct ids show that the disk load made a second texture rather than reusing the first.
TEST_F(Loaders, TexturesComeFromPackagesAndDiskMipmapped) {
    test::GlContext::get();
    dun::Graphics::Texture fromPackage;
    loadTexture(inPackage("sprites/walls/a.png"), fromPackage);
    EXPECT_NE(fromPackage.getId(), 0U);
    EXPECT_EQ(fromPackage.getSize(), (dun::Util::Vector<int, 2>{2, 1}));
    EXPECT_TRUE(fromPackage.isMipmapped());

    dun::Graphics::Texture fromDisk;
    loadTexture(dir.write("grey.png", test::pngText(3, 4, 1, Bytes(12, 80))).string().c_str(), fromDisk);
    EXPECT_EQ(fromDisk.getSize(), (dun::Util::Vector<int, 2>{3, 4}));
    EXPECT_NE(fromDisk.getId(), fromPackage.getId());
}

// Equal advances for 'W' at size 24 show that the font bytes read from the package reach the font
// loader the same as from disk.
TEST_F(Loaders, FontsComeFromPackagesAndDisk) {
    test::GlContext::get();
    dun::Graphics::Font fromPackage;
    loadFont(inPackage("fonts/mono.ttf"), fromPackage, 24, true);
    EXPECT_GT(fromPackage.getMetric('W').horiAdvance, 0);
    dun::Graphics::Font fromDisk;
    loadFont("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", fromDisk, 24, true);
    EXPECT_EQ(fromDisk.getMetric('W').horiAdvance, fromPackage.getMetric('W').horiAdvance);
}

// Each factory copies its address into the returned call, so the call stays valid after the
// temporary argument is gone. The targets are captured by reference so they can be checked after
// every case has failed. Lookups inside a package are case-sensitive for both directories
// ("Sprites/") and files ("A.png", "map.txt").
TEST_F(Loaders, EveryFailureHasItsMessage) {
    test::GlContext::get();
    const std::string missingPackage = (dir.path() / "none.dp").string();
    const std::string missingDisk = (dir.path() / "none.txt").string();
    dun::Media::Config config;
    dun::Graphics::Texture texture;
    dun::Graphics::Font font;
    Bytes bytes;
    dun::Media::Zip zip;
    const auto config_ = [&](const BasicString<char>& a) { return [&, a] { loadConfig(a, config); }; };
    const auto texture_ = [&](const BasicString<char>& a) { return [&, a] { loadTexture(a, texture); }; };
    const auto binary_ = [&](const BasicString<char>& a) { return [&, a] { loadBinary(a, bytes); }; };
    const auto font_ = [&](const BasicString<char>& a) { return [&, a] { loadFont(a, font, 24, true); }; };
    const auto package_ = [&](const BasicString<char>& a) { return [&, a] { loadPackage(a, zip); }; };

    const std::pair<std::function<void()>, std::string> cases[] = {
        {config_(inPackage("")), "Empty filepath!"},
        {config_("configs/"), "Empty filepath!"},
        {texture_(""), "Empty filepath!"},
        {font_(inPackage("fonts/")), "Empty filepath!"},
        {binary_(inPackage("")), "Empty filepath (in loadBinary)!"},
        {package_(""), "Empty filepath!"},
        {package_("x.dp:y.dmap"), "Cannot nest packages inside packages! [filepath=x.dp:y.dmap]"},
        {package_(missingPackage.c_str()), "Could not load package! [filepath=" + missingPackage + "]"},
        {config_(onDisk("none.txt")), "Could not find config! [filepath=" + missingDisk + "]"},
        {texture_(onDisk("none.txt")), "Could not find image! [filepath=" + missingDisk + "]"},
        {font_(onDisk("none.txt")), "Could not find font! [filepath=" + missingDisk + "]"},
        {binary_(onDisk("none.txt")), "Could not load file! [filepath=" + missingDisk + "]"},
        {binary_(dir.path().string().c_str()), "Could not load file! [filepath=" + dir.path().string() + "]"},
        {config_(inPackage("walls/a.png")),
         "Could not find directory in package! [filepath=" + package + ":walls/a.png]"},
        // Only 'a/b/' exists: its parent is no directory of its own.
        {binary_(inPackage("a/c.txt")),
         "Could not find directory in package! [filepath=" + package + ":a/c.txt]"},
        {binary_(inPackage("Sprites/walls/a.png")),
         "Could not find directory in package! [filepath=" + package + ":Sprites/walls/a.png]"},
        {texture_(inPackage("sprites/walls/A.png")),
         "Could not find file in package! [filepath=" + package + ":sprites/walls/A.png]"},
        {binary_(inPackage("map.txt")), "Could not find file in package! [filepath=" + package + ":map.txt]"},
        {texture_(inPackage("sprites/broken.png")), "Image decoder error! [error=unknown image type]"},
        {config_((missingPackage + ":Map.txt").c_str()),
         "Could not load package in package manager! [address=" + missingPackage +
             "][exception=Could not load package! [filepath=" + missingPackage + "]"},
    };
    // The rest of each text, after the first line, carries source-location lines that these
    // expectations leave out.
    for (const auto& [call, message] : cases) {
        const std::string text = test::exceptionText(call);
        EXPECT_EQ(firstLine(text), message);
    }
    // Failures before the consumer leave the target alone.
    EXPECT_EQ(texture.getId(), 0U);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(zip.size(), 0U);
}

// Past the message, the text includes a line naming the source file that threw.
TEST_F(Loaders, MessagesNameTheLoadSource) {
    const std::string text = test::exceptionText([&] {
        Bytes bytes;
        loadBinary(inPackage("missing.bin"), bytes);
    });
    EXPECT_NE(text.find("\n[File=src/Load.cpp]\n"), std::string::npos) << text;
}

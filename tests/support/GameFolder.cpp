/*
 * Builds game folders laid out like an installation from the build's runtime directory. It holds
 * the settings file, the data package and copies or edited copies of the shipped map packages.
 * Each map helper goes through mapFile, which makes maps/ on demand. editMap reads Map.txt from
 * the shipped package, rewrites its lines with replaceLine and withChecksum, and swaps it into the
 * copy with replaceEntry. unpackShippedMap instead extracts every entry of a package into a plain
 * folder.
 */
#include "support/GameFolder.h"

#include "Media/Zip.h"
#include "support/MapFixture.h"
#include "support/ZipWriter.h"

#include <fstream>
#include <gtest/gtest.h>

namespace test {

namespace {

// DUN_RUNTIME_DIR is set by the build; every map helper here reads the shipped packages from its
// maps/.
std::filesystem::path shippedMap(const std::string& name) {
    return std::filesystem::path(DUN_RUNTIME_DIR) / "maps" / (name + ".dmap");
}

} // namespace

void unpackShippedMap(const std::string& name, const std::filesystem::path& folder) {
    dun::Media::Zip zip;
    zip.fileToZip(shippedMap(name).string().c_str());
    for (const auto& [directory, files] : zip) {
        for (const auto& [file, bytes] : files) {
            // The zip groups entries by directory; the directory text and file name are joined as
            // given, then parent folders are made before writing.
            const auto path = folder / (directory.toStdString() + file.toStdString());
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
    }
}

GameFolder::GameFolder(const std::vector<std::string>& maps, const std::string& settings) {
    write("config.txt", settings);
    // The game reads its data package from the folder it runs in.
    std::filesystem::copy_file(std::filesystem::path(DUN_RUNTIME_DIR) / "dunmoor.dp", path() / "dunmoor.dp");
    for (const std::string& name : maps) {
        addMap(name);
    }
}

std::filesystem::path GameFolder::mapFile(const std::string& fileName) const {
    std::filesystem::create_directories(path() / "maps");
    return path() / "maps" / fileName;
}

std::string GameFolder::addMap(const std::string& name) const {
    // copy_file's default options throw if the copy already exists, so adding the same map twice,
    // or one already named to the constructor, fails.
    std::filesystem::copy_file(shippedMap(name), mapFile(name + ".dmap"));
    return "maps/" + name + ".dmap";
}

std::string GameFolder::editMap(const std::string& name, const LineEdits& edits) const {
    const auto shipped = shippedMap(name);
    const auto copy = mapFile(name + ".dmap");
    // Overwriting lets editMap follow addMap or the constructor for the same name; the edits start
    // from the shipped text, not from an earlier edited copy.
    std::filesystem::copy_file(shipped, copy, std::filesystem::copy_options::overwrite_existing);
    const auto bytes = dun::Media::Zip::fileFromFileZip(shipped.string().c_str(), "Map.txt");
    std::string text(bytes.begin(), bytes.end());
    for (const auto& [from, to] : edits) {
        text = replaceLine(text, from, to);
    }
    // A non-fatal check: the address is still returned, so the test runs on and reports the
    // failure at its end.
    EXPECT_TRUE(replaceEntry(copy, "Map.txt", withChecksum(text))) << copy;
    return "maps/" + name + ".dmap";
}

} // namespace test

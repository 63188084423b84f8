/*
 * Splits resource addresses and loads configurations, images, textures, raw bytes, fonts and
 * packages from disk or from inside a package. Every loader splits the address first and rejects
 * one with no file part; a package part sends it to packageFile, which copies the bytes out under
 * the package manager's lock, while a disk path is checked for existence first. Failures throw
 * through DUN_THROW with the address in the message.
 */
#include "Load.h"

#include "Managers/PackageManager.h"
#include "Media/ImageFactory.h"
#include "PipelineValues.h"
#include "System/Filesystem.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

using dun::Util::BasicString;

// Example: "dunmoor.dp:fonts/lucon.ttf" has its colon at 10 and last slash at 16, giving package
// "dunmoor.dp", directory "fonts/" (with its slash) and file "lucon.ttf".
ResourceAddress ResourceAddress::split(const BasicString<char>& address) {
    ResourceAddress parts;
    // An empty address gives three empty parts, which every loader rejects as an empty file.
    if (address.isEmpty()) {
        return parts;
    }
    std::uint32_t start = 0;
    const long colon = address.indexOf(':');
    if (colon >= 0) {
        parts.package = address.substring(0, static_cast<std::uint32_t>(colon));
        start = static_cast<std::uint32_t>(colon) + 1;
    }
    std::uint32_t fileStart = start;
    const long slash = address.lastIndexOf('/');
    // A slash before the colon belongs to the package's disk path: "data/a.dp:x" gives package
    // "data/a.dp", no directory and file "x".
    if (slash >= 0 && static_cast<std::uint32_t>(slash) >= start) {
        fileStart = static_cast<std::uint32_t>(slash) + 1;
        parts.directory = address.substring(start, fileStart - start);
    }
    // An address ending in '/' or ':' leaves the file empty.
    if (fileStart < address.getLength()) {
        parts.file = address.substring(fileStart);
    }
    return parts;
}

namespace {

// A copy of the file's bytes, taken under the package manager's lock so no clear empties the package
// while a loader thread reads it.
std::vector<std::uint8_t> packageFile(const BasicString<char>& address, const ResourceAddress& parts) {
    // The guard lives until the copy has been made and returned.
    const auto guard = packageManager.lock();
    dun::Media::Zip& zip = packageManager[parts.package].getZip();
    // An empty directory is the package's root and needs no check.
    if (!parts.directory.isEmpty() && !zip.hasDirectory(parts.directory)) {
        DUN_THROW("Could not find directory in package! [filepath=" + address + "]");
    }
    dun::Media::ZipDirectory& directory = zip[parts.directory];
    if (!directory.hasFile(parts.file)) {
        DUN_THROW("Could not find file in package! [filepath=" + address + "]");
    }
    return directory[parts.file];
}

// unique_ptr never calls its deleter for a null pointer, so fclose only ever sees an opened file.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

void loadConfig(const BasicString<char>& address, dun::Media::Config& config) {
    const ResourceAddress parts = ResourceAddress::split(address);
    if (parts.file.isEmpty()) {
        DUN_THROW(BasicString<char>("Empty filepath!"));
    }
    if (!parts.package.isEmpty()) {
        // A package's configuration is parsed from the copied bytes, a disk one from its path.
        config.dataToConfig(packageFile(address, parts));
        return;
    }
    if (!dun::System::fileExists(address)) {
        DUN_THROW("Could not find config! [filepath=" + address + "]");
    }
    config.fileToConfig(address);
}

dun::Media::DecodedImage loadImage(const BasicString<char>& address) {
    const ResourceAddress parts = ResourceAddress::split(address);
    if (parts.file.isEmpty()) {
        DUN_THROW(BasicString<char>("Empty filepath!"));
    }
    if (!parts.package.isEmpty()) {
        // Decoded from memory; the disk branch below decodes straight from the file.
        return dun::Media::decodeImageData(packageFile(address, parts));
    }
    if (!dun::System::fileExists(address)) {
        DUN_THROW("Could not find image! [filepath=" + address + "]");
    }
    return dun::Media::decodeImageFile(address);
}

dun::Util::Vec2i measureImage(const BasicString<char>& address) {
    const ResourceAddress parts = ResourceAddress::split(address);
    if (parts.file.isEmpty()) {
        DUN_THROW(BasicString<char>("Empty filepath!"));
    }
    // The bytes are gathered the same way loadBinary gathers them, then only measured.
    std::vector<std::uint8_t> bytes;
    if (!parts.package.isEmpty()) {
        bytes = packageFile(address, parts);
    } else {
        if (!dun::System::fileExists(address)) {
            DUN_THROW("Could not find image! [filepath=" + address + "]");
        }
        loadBinary(address, bytes);
    }
    return dun::Media::measureImageData(bytes);
}

void loadTexture(const BasicString<char>& address, dun::Graphics::Texture& texture) {
    const dun::Media::DecodedImage image = loadImage(address);
    dun::Graphics::Texture loaded;
    // Loaded into a local texture and assigned afterwards, so if loading throws, the caller's
    // texture is not replaced.
    loaded.loadRGBA(image.pixels, image.size, mipmapTextures);
    texture = loaded;
}

void loadBinary(const BasicString<char>& address, std::vector<std::uint8_t>& bytes) {
    const ResourceAddress parts = ResourceAddress::split(address);
    if (parts.file.isEmpty()) {
        DUN_THROW(BasicString<char>("Empty filepath (in loadBinary)!"));
    }
    if (!parts.package.isEmpty()) {
        bytes = packageFile(address, parts);
        return;
    }
    // A folder opens for reading on Linux and reports a meaningless size.
    std::error_code error;
    // The error_code overload never throws; on error it reports false and fopen decides.
    const bool folder = std::filesystem::is_directory(std::filesystem::path(address.c_str()), error);
    std::unique_ptr<std::FILE, FileCloser> file(folder ? nullptr : std::fopen(address.c_str(), "rb"));
    // A folder, an unopenable file and a failed seek to the end all end in the same error.
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        DUN_THROW("Could not load file! [filepath=" + address + "]");
    }
    // ftell at the end gives the size in bytes, or -1 on failure.
    const long size = std::ftell(file.get());
    if (size < 0) {
        DUN_THROW("Could not load file! [filepath=" + address + "]");
    }
    // Back to the start before reading the whole file.
    std::rewind(file.get());
    // Shared by a failed allocation and a short read, both reported with the size.
    const auto sizeError = [&] {
        DUN_THROW("Could not allocate memory for file! [filepath=" + address +
                  "][file size=" + dun::Util::toString(size) + "]");
    };
    std::vector<std::uint8_t> content;
    try {
        // A zero-size file gives an empty vector, and the fread below then reads 0 of 0 bytes and
        // succeeds.
        content.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        sizeError();
    }
    if (std::fread(content.data(), 1, content.size(), file.get()) != content.size()) {
        sizeError();
    }
    // The caller's vector changes only after the whole file has been read.
    bytes = std::move(content);
}

void loadFont(const BasicString<char>& address, dun::Graphics::Font& font, int size, bool flag) {
    const ResourceAddress parts = ResourceAddress::split(address);
    if (parts.file.isEmpty()) {
        DUN_THROW(BasicString<char>("Empty filepath!"));
    }
    if (!parts.package.isEmpty()) {
        font.loadFontData(packageFile(address, parts), static_cast<unsigned>(size), flag);
        return;
    }
    if (!dun::System::fileExists(address)) {
        DUN_THROW("Could not find font! [filepath=" + address + "]");
    }
    font.loadFontFile(address, static_cast<unsigned>(size), flag);
}

void loadPackage(const BasicString<char>& address, dun::Media::Zip& zip) {
    const ResourceAddress parts = ResourceAddress::split(address);
    if (parts.file.isEmpty()) {
        DUN_THROW(BasicString<char>("Empty filepath!"));
    }
    if (!parts.package.isEmpty()) {
        // A package part means this address already points inside a package.
        DUN_THROW("Cannot nest packages inside packages! [filepath=" + address + "]");
    }
    if (!dun::System::fileExists(address)) {
        DUN_THROW("Could not load package! [filepath=" + address + "]");
    }
    zip.fileToZip(address);
}

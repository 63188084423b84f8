#include "SaveFile.h"

#include "DataFolders.h"
#include "PipelineValues.h"
#include "utilities/Throw.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

using String = SaveFile::String;

namespace {

constexpr char saveExtension[] = ".save";
constexpr char brokenExtension[] = ".broken";
// A write in progress is "<file>.tmp-" and six characters of mkostemp's; a crash can leave one behind.
constexpr char temporaryInfix[] = ".tmp-";
constexpr std::size_t temporaryRandomLength = 6;

// Every way a save can fail to read, each with its own reason for the player.
enum class Fault { None, Unreadable, CutShort, UnknownVersion, OtherMap, MapChanged };

// The engine string of a standard text.
String fromStd(std::string_view text) {
    return String(text);
}

// The system's words for an errno value.
std::string errorText(int error) {
    return std::generic_category().message(error);
}

// Bytes below a space, and DEL.
bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

// Control bytes are shown as \xNN, so a message about a strange name stays one readable line.
String printable(const String& text) {
    static const char digits[] = "0123456789abcdef";
    std::string shown;
    for (const char c : text.view()) {
        if (isControl(c)) {
            const auto byte = static_cast<unsigned char>(c);
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 15];
        } else {
            shown += c;
        }
    }
    return fromStd(shown);
}

// True when any byte of the text is a control byte.
bool hasControl(const String& text) {
    for (const char c : text.view()) {
        if (isControl(c)) {
            return true;
        }
    }
    return false;
}

// A name is used as one file name inside the saves folder: no separator, no "." or "..", and no control
// byte that could cut a line of the save or hide in a listing.
bool isSafeName(const String& name) {
    const std::string_view text = name.view();
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string_view::npos &&
           text.find('\\') == std::string_view::npos && !hasControl(name);
}

// The same trimming the configuration applies to values, so a name compares as it was stored.
std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The name inside the folder, with one separator between them.
String joinPath(const String& base, const String& name) {
    if (base.endsWith("/") || base.endsWith("\\")) {
        return base + name;
    }
    return base + "/" + name;
}

// What follows the path's last '/'.
String fileNameOf(const String& path) {
    const std::size_t slash = path.view().rfind('/');
    return slash == std::string_view::npos ? path : fromStd(path.view().substr(slash + 1));
}

// ---- Writing ----

// Raises the failure of one step of a write.
[[noreturn]] void failWrite(const String& path, const char* step, int error) {
    DUN_THROW("Save error, could not write the save file! [file=" + path + "][step=" + String(step) +
              "][error=" + fromStd(errorText(error)) + "]");
}

// Removes the temporary file, then reports the failure of the step.
[[noreturn]] void abandonWrite(const std::string& temporary, const String& path, const char* step,
                               int error) {
    ::unlink(temporary.c_str());
    failWrite(path, step, error);
}

// fsync, retried when a signal interrupts it.
int syncDescriptor(int descriptor) {
    int result = 0;
    while ((result = ::fsync(descriptor)) != 0 && errno == EINTR) {
    }
    return result;
}

// Temporary files of writes that a crash cut off; each one is a whole save's worth of space otherwise lost.
void removeLeftovers(const std::filesystem::path& folder, const std::string& fileName) {
    const std::string prefix = fileName + temporaryInfix;
    std::vector<std::filesystem::path> leftovers;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + temporaryRandomLength &&
            name.compare(0, prefix.size(), prefix) == 0) {
            leftovers.push_back(it->path());
        }
    }
    for (const auto& leftover : leftovers) {
        std::filesystem::remove(leftover, error);
    }
}

// The rename is only durable once the folder's entry list is on disk. File systems that cannot sync a
// folder say so with EINVAL; they give no stronger promise to wait for, so that is no failure.
int syncFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return errno;
    }
    const int result = syncDescriptor(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP ? 0 : errno;
    ::close(descriptor);
    return result;
}

// ---- Reading ----

// 0 with the file's bytes, or the error that stopped the reading (EFBIG past maxBytes, EINVAL for what is
// not a regular file). Opening does not wait, so a pipe or device at the path cannot hang the game.
int readAll(const std::string& path, std::vector<std::uint8_t>& bytes) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) {
        return errno;
    }
    int result = 0;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        result = errno;
    } else if (S_ISDIR(info.st_mode)) {
        result = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        result = EINVAL;
    } else if (static_cast<std::uint64_t>(info.st_size) > SaveFile::maxBytes) {
        result = EFBIG;
    } else {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        std::vector<char> buffer(1 << 16);
        while (true) {
            const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                result = errno;
                break;
            }
            if (got == 0) {
                break;
            }
            if (bytes.size() + static_cast<std::size_t>(got) > SaveFile::maxBytes) {
                result = EFBIG;
                break;
            }
            bytes.insert(bytes.end(), buffer.data(), buffer.data() + got);
        }
    }
    ::close(descriptor);
    return result;
}

// A line with the blanks and line-end bytes around it dropped.
std::string_view bareLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
}

// The text's first line, bare.
std::string_view firstLine(std::string_view text) {
    return bareLine(text.substr(0, text.find('\n')));
}

// The text's last line that holds anything but blanks, bare.
std::string_view lastLine(std::string_view text) {
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string_view::npos) {
        return {};
    }
    text = text.substr(0, end + 1);
    const std::size_t start = text.rfind('\n');
    return bareLine(start == std::string_view::npos ? text : text.substr(start + 1));
}

// Decimal digits only, at least one.
bool isNumber(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// What is wrong with the bytes as a save of this map package, filling `config` as far as it got. The
// framing lines are checked on the raw text: the configuration merges repeated sections and forgets their
// order, so it cannot tell what came first or last.
Fault examine(const std::vector<std::uint8_t>& bytes, dun::Media::Config& config, std::string_view mapName,
              std::string_view checksum) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A NUL is never written; blocks of them are what a file system leaves of data it lost.
    if (text.find('\0') != std::string_view::npos || firstLine(text) != "[Save]") {
        return Fault::Unreadable;
    }
    config.dataToConfig(bytes);
    const auto& head = config[String("Save")];
    const auto version = head.find(String("version"));
    const auto map = head.find(String("map"));
    const auto sum = head.find(String("checksum"));
    const bool knownVersion =
        version != head.end() && version->second.view() == std::to_string(SaveFile::formatVersion);
    // A whole other number is another format; anything else in the header may be a cut-off line.
    if (!knownVersion && version != head.end() && isNumber(version->second.view())) {
        return Fault::UnknownVersion;
    }
    if (lastLine(text) != "[End]") {
        return Fault::CutShort;
    }
    if (!knownVersion) {
        return version == head.end() ? Fault::Unreadable : Fault::UnknownVersion;
    }
    if (map == head.end() || sum == head.end()) {
        return Fault::Unreadable;
    }
    if (map->second.view() != mapName) {
        return Fault::OtherMap;
    }
    if (sum->second.view() != checksum) {
        return Fault::MapChanged;
    }
    return Fault::None;
}

// The middle of the reason line, after "The save of <map>".
const char* faultText(Fault fault) {
    switch (fault) {
    case Fault::CutShort:
        return "was cut short";
    case Fault::UnknownVersion:
        return "has a save format this game does not know";
    case Fault::OtherMap:
        return "belongs to another map";
    case Fault::MapChanged:
        return "was made for another version of the map";
    case Fault::None:
    case Fault::Unreadable:
        break;
    }
    return "could not be read";
}

} // namespace

String SaveFile::folder() {
    if (!savePath.isEmpty()) {
        return savePath;
    }
    const String data = DataFolders::userDataFolder();
    if (data.isEmpty()) {
        DUN_THROW(String("Save error, no folder for saved games! Set HOME, XDG_DATA_HOME or \"savePath\" in "
                         "the config file."));
    }
    return joinPath(data, "saves");
}

String SaveFile::pathFor(const String& campaign) {
    if (!isSafeName(campaign)) {
        DUN_THROW("Save error, the campaign name cannot name a save file! [campaign=" + printable(campaign) +
                  "]");
    }
    return joinPath(folder(), campaign + saveExtension);
}

String SaveFile::header(const String& mapName, const String& checksum) {
    // A line break in either would end the line early and make every later read of the save fail.
    if (hasControl(mapName) || hasControl(checksum)) {
        DUN_THROW("Save error, a save header cannot hold control characters! [map=" + printable(mapName) +
                  "][checksum=" + printable(checksum) + "]");
    }
    return "[Save]\nversion = " + fromStd(std::to_string(formatVersion)) + "\nmap = " + mapName +
           "\nchecksum = " + checksum + "\n";
}

String SaveFile::footer() {
    return "[End]\n";
}

void SaveFile::write(const String& path, const String& text) {
    const std::string target = path.toStdString();
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        failWrite(path, "create the folder", error.value());
    }
    removeLeftovers(folder, std::filesystem::path(target).filename().string());

    // In the same folder, so the rename below replaces the save in one step on the same file system.
    std::string temporary = target + temporaryInfix + std::string(temporaryRandomLength, 'X');
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        failWrite(path, "create the temporary file", errno);
    }
    const char* data = text.c_str();
    std::size_t left = text.getLength();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            const int cause = errno;
            ::close(descriptor);
            abandonWrite(temporary, path, "write the temporary file", cause);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // The data must be on disk before the name points at it, or a crash could leave a named empty file.
    if (syncDescriptor(descriptor) != 0) {
        const int cause = errno;
        ::close(descriptor);
        abandonWrite(temporary, path, "sync the temporary file", cause);
    }
    // Linux releases the descriptor even when close reports EINTR, and the data is already synced.
    if (::close(descriptor) != 0 && errno != EINTR) {
        abandonWrite(temporary, path, "close the temporary file", errno);
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        abandonWrite(temporary, path, "replace the save", errno);
    }
    if (const int cause = syncFolder(folder); cause != 0) {
        failWrite(path, "sync the folder", cause);
    }
}

std::optional<dun::Media::Config> SaveFile::read(const String& path, const String& mapName,
                                                 const String& checksum, String& why) {
    why = String();
    const std::string target = path.toStdString();
    std::vector<std::uint8_t> bytes;
    const int error = readAll(target, bytes);
    // ENOTDIR: a file stands where the folder should be, so there is no save either; writing will say why.
    if (error == ENOENT || error == ENOTDIR) {
        return std::nullopt;
    }
    dun::Media::Config config;
    const Fault fault = error != 0
                            ? Fault::Unreadable
                            : examine(bytes, config, trimBlanks(mapName.view()), trimBlanks(checksum.view()));
    if (fault == Fault::None) {
        return config;
    }
    const String broken = fileNameOf(path) + brokenExtension;
    const String start =
        "The save of " + printable(fromStd(trimBlanks(mapName.view()))) + " " + String(faultText(fault));
    if (std::rename(target.c_str(), (target + brokenExtension).c_str()) == 0) {
        why = start + " and was set aside as " + broken;
    } else {
        const int cause = errno;
        why = start + " and could not be set aside as " + broken + " (" + fromStd(errorText(cause)) + ")";
    }
    return std::nullopt;
}

SaveFile::String SaveFile::campaignOf(const String& address) {
    std::string name = address.toStdString();
    while (!name.empty() && (name.back() == '/' || name.back() == '\\' || name.back() == ':')) {
        name.pop_back();
    }
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return String(name.c_str());
}

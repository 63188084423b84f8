#include "UserSettings.h"

#include "SaveFile.h"
#include "utilities/Throw.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

using String = UserSettings::String;

namespace {

constexpr char brokenExtension[] = ".broken";
// Editors on some systems start a UTF-8 file with these bytes; they belong to no key.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The engine string of a standard text.
String fromStd(std::string_view text) {
    return String(text);
}

// The configuration keeps names and values without the spaces and tabs at either end.
std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Bytes that end a line for the configuration's parser: inside a key or value they would cut it in two.
bool breaksLine(std::string_view text) {
    return text.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos;
}

// Text before the first '=' that reads back as that key: ';' would start a comment, '[' a section.
bool isWritableKey(std::string_view key) {
    return !key.empty() && key.find_first_of("=;[") == std::string_view::npos && !breaksLine(key);
}

// The name inside the folder, with one separator between them.
String joinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.back() != '/') {
        path += '/';
    }
    return fromStd(path + std::string(name));
}

// What follows the path's last '/'.
std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text's first line.
std::string_view firstLine(std::string_view text) {
    return text.substr(0, text.find('\n'));
}

// 0 with the file's text in `text`, or the error that stopped the reading: ENOENT or ENOTDIR when there is
// no file, EFBIG past maxBytes, EINVAL for what is not a regular file (a pipe would hang the opening).
int readText(const std::string& path, std::string& text) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) {
        return error.value();
    }
    if (std::filesystem::is_directory(status)) {
        return EISDIR;
    }
    if (!std::filesystem::is_regular_file(status)) {
        return EINVAL;
    }
    if (std::filesystem::file_size(path, error) > UserSettings::maxBytes && !error) {
        return EFBIG;
    }
    errno = 0;
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        return errno != 0 ? errno : EIO;
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return EIO;
    }
    return text.size() > UserSettings::maxBytes ? EFBIG : 0;
}

// Empty when every line is blank, a comment or "key = value"; else which line is not. Other text (a
// section header, a stray word, a cut-off binary) would be passed over by the configuration's parser, and
// the player would never learn why their setting has no effect.
std::string faultOf(std::string_view text) {
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::string_view bare = trimBlanks(line);
        if (bare.empty() || bare.front() == ';') {
            continue;
        }
        const std::size_t equals = bare.find('=');
        if (equals == std::string_view::npos || !isWritableKey(trimBlanks(bare.substr(0, equals))) ||
            breaksLine(bare)) {
            return "line " + std::to_string(number) + " is not a \"key = value\" line";
        }
    }
    return {};
}

} // namespace

String UserSettings::defaultPath() {
    // A relative value is invalid by the XDG rules and is passed over like an empty one.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return joinPath(config, "dunmoor/config.txt");
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return joinPath(home, ".config/dunmoor/config.txt");
    }
    return {};
}

UserSettings::UserSettings(const String& path) {
    load(path);
}

void UserSettings::load(const String& filePath) {
    path = filePath;
    entries.clear();
    if (path.isEmpty()) {
        return;
    }
    std::string text;
    const int error = readText(path.toStdString(), text);
    if (error == ENOENT || error == ENOTDIR) {
        return;
    }
    if (error != 0) {
        setAside(fromStd(std::generic_category().message(error)));
        return;
    }
    std::string_view body(text);
    if (body.starts_with(byteOrderMark)) {
        body.remove_prefix(byteOrderMark.size());
    }
    if (const std::string fault = faultOf(body); !fault.empty()) {
        setAside(fromStd(fault));
        return;
    }
    dun::Media::Config config;
    config.dataToConfig(std::vector<std::uint8_t>(body.begin(), body.end()));
    entries = config[String()];
}

bool UserSettings::has(const String& key) const {
    return entries.contains(key);
}

String UserSettings::get(const String& key) const {
    const auto found = entries.find(key);
    return found == entries.end() ? String() : found->second;
}

void UserSettings::set(const String& key, const String& value) {
    const std::string_view name = trimBlanks(key.view());
    if (!isWritableKey(name)) {
        DUN_THROW("Settings error, the key cannot be written to a settings file! [key=" + key + "]");
    }
    if (breaksLine(value.view())) {
        DUN_THROW("Settings error, a setting's value cannot hold a line break! [key=" + key + "]");
    }
    entries[fromStd(name)] = fromStd(trimBlanks(value.view()));
}

void UserSettings::remove(const String& key) {
    entries.erase(fromStd(trimBlanks(key.view())));
}

void UserSettings::clear() {
    entries.clear();
}

void UserSettings::layOver(dun::Media::Config& base) const {
    auto& root = base[String()];
    for (const auto& [key, value] : entries) {
        root[key] = value;
    }
}

void UserSettings::save() const {
    if (path.isEmpty()) {
        DUN_THROW(String("Settings error, no folder for your settings! Set HOME or XDG_CONFIG_HOME."));
    }
    String text("; Your own settings, laid over the game folder's config.txt. Remove a line to take back its "
                "default.\n");
    for (const auto& [key, value] : entries) {
        text += key + " = " + value + "\n";
    }
    SaveFile::write(path, text);
}

void UserSettings::setAside(const String& reason) {
    entries.clear();
    if (path.isEmpty()) {
        return;
    }
    const std::string target = path.toStdString();
    const std::string broken = fileNameOf(target) + brokenExtension;
    std::string line = "Your settings " + target + " could not be read and ";
    if (std::rename(target.c_str(), (target + brokenExtension).c_str()) == 0) {
        line += "were set aside as " + broken;
    } else {
        const int cause = errno;
        line += "could not be set aside as " + broken + " (" + std::generic_category().message(cause) + ")";
    }
    line += ": ";
    line += firstLine(reason.view());
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

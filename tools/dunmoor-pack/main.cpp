// dunmoor-pack: packs folders into Dunmoor packages, computes and checks map checksums, validates maps
// and imports maps drawn in Tiled.
#include "MapChecksum.h"
#include "MapStamp.h"
#include "MapValidator.h"
#include "Media/Config.h"
#include "Media/Zip.h"
#include "PackageWriter.h"
#include "TmxImporter.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using String = dun::Util::BasicString<char>;

namespace {

// Exit codes.
constexpr int ok = 0;
// Returned when a command throws or when validation finds a fault. The catch in main turns any
// exception, the tool's own or the engine's, into this code.
constexpr int failed = 1;
// Returned for no arguments, an unknown command or option, or a wrong argument count. In each of
// those cases usage prints the help text to standard error rather than standard output.
constexpr int badUsage = 2;

const char* const usageText =
    "Usage:\n"
    "  dunmoor-pack build <folder> <out>    pack the folder's files, with their paths relative to it,\n"
    "                                       into the zip package <out>; a Map.txt at the top of the\n"
    "                                       folder is packed with its checksum filled in (the source\n"
    "                                       file is not changed)\n"
    "  dunmoor-pack checksum <Map.txt>      print the checksum of a map configuration\n"
    "  dunmoor-pack verify <package>        check the checksum of a map package's Map.txt and print\n"
    "                                       the map's name\n"
    "  dunmoor-pack validate [--first] [--json] <package or folder>\n"
    "                                       load the map as the game does, without a window or\n"
    "                                       sound device (images and sounds decoded, skins built),\n"
    "                                       going on past each fault where the rest can still be\n"
    "                                       read; print every fault, one per line, and their count,\n"
    "                                       or the map's name and what it holds; then every warning\n"
    "                                       (a configuration line without \"=\", a skin frame beyond\n"
    "                                       its image, a file nothing names, a walker whose box does\n"
    "                                       not fit where it stands, a portal's target or a spawn\n"
    "                                       point on a cell that blocks). Warnings alone still exit 0.\n"
    "                                       --first stops at the first fault, as the game does;\n"
    "                                       --json prints the same as one JSON document on standard\n"
    "                                       output\n"
    "  dunmoor-pack import-tmx <map.tmx> <folder>\n"
    "                                       turn an isometric Tiled map into a map folder (see the\n"
    "                                       README's section for map makers)\n"
    "  dunmoor-pack --help                  show this text\n"
    "  dunmoor-pack --version               show the version\n"
    "\n"
    "Exit status: 0 on success, 1 when the input is bad or a checksum does not match, 2 on wrong usage.\n";

// Thrown for the tool's own checks. main catches it through std::exception together with engine
// errors, so it needs nothing beyond its base class.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The engine's exception text ends with where it was raised; a command-line user needs the message only.
std::string messageOf(const std::exception& e) {
    const std::string text = e.what();
    // If the marker is absent, find returns npos and substr keeps the whole text. For example,
    // "Bad key\n[File=x.cpp]" becomes "Bad key".
    return text.substr(0, text.find("\n[File="));
}

std::string readFile(const fs::path& path) {
    std::error_code error;
    // The error_code overload keeps a missing path from throwing a filesystem_error. A directory
    // and an absent file both get this same message.
    if (!fs::is_regular_file(path, error)) {
        throw ToolError("Could not read map configuration! [file=" + path.string() + "]");
    }
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file in binary mode, so line endings reach the parser and stampChecksum
    // unchanged.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Checked after the read: a stream that failed to open reads as empty and is caught here.
    if (!file.is_open() || file.bad()) {
        throw ToolError("Could not read map configuration! [file=" + path.string() + "]");
    }
    return bytes;
}

// Parses the text the way the game parses a file taken out of a package.
dun::Media::Config parseMap(const std::string& bytes, const std::string& where) {
    // A zero-length text is refused before the engine parser sees it, so an empty Map.txt gives
    // this message.
    if (bytes.empty()) {
        throw ToolError("Map configuration is empty! [file=" + where + "]");
    }
    dun::Media::Config config;
    // dataToConfig takes bytes, so the text is copied into a byte vector first.
    config.dataToConfig(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return config;
}

String mapName(dun::Media::Config& config, const std::string& where) {
    // Both the section and the key are checked before indexing, so a map without a name always
    // fails with this message.
    if (!config.hasSection(String("Settings")) || !config.hasKey(String("Settings"), String("name"))) {
        throw ToolError("Could not find \"name\" key in map settings configuration! [file=" + where + "]");
    }
    return config[String("Settings")][String("name")];
}

// Returns the map text with its checksum stamped in; the file at source is only read.
std::string stampedMap(const fs::path& source) {
    const std::string text = readFile(source);
    dun::Media::Config config = parseMap(text, source.string());
    // Called only for its check: a map without a name is refused before any checksum is computed,
    // and the returned name is discarded.
    mapName(config, source.string());
    const std::string checksum = MapChecksum::compute(config).toStdString();
    // The stamp goes into the original text rather than a rewritten config, so the packed file
    // differs from the source only where stampChecksum changes it.
    std::string stamped = stampChecksum(text, checksum);
    // The stamped text is parsed again and checked with MapChecksum::matches, so a package is
    // never written with a Map.txt that fails that check.
    dun::Media::Config check = parseMap(stamped, source.string());
    if (!MapChecksum::matches(check)) {
        throw ToolError("Could not store the checksum in the map configuration! [file=" + source.string() +
                        "]");
    }
    return stamped;
}

int build(const fs::path& folder, const fs::path& out) {
    std::error_code error;
    if (!fs::exists(folder, error)) {
        throw ToolError("Folder does not exist! [folder=" + folder.string() + "]");
    }
    if (!fs::is_directory(folder, error)) {
        throw ToolError("Not a folder! [folder=" + folder.string() + "]");
    }

    std::vector<std::pair<std::string, fs::path>> files;
    // increment(error) is used instead of ++ so a listing failure ends the loop and is reported
    // after it instead of throwing mid-walk.
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Folders give no entries of their own; their names survive inside each file's relative
        // path.
        if (!it->is_regular_file(error)) {
            continue;
        }
        // A package written into the folder it packs is not part of itself.
        if (fs::exists(out, error) && fs::equivalent(it->path(), out, error)) {
            continue;
        }
        // Names use forward slashes relative to the folder. For example, folder/Tiles/a.png
        // becomes "Tiles/a.png", and only a top-level Map.txt is named exactly "Map.txt".
        files.emplace_back(it->path().lexically_relative(folder).generic_string(), it->path());
    }
    // error holds whatever stopped the loop, since the loop condition ends iteration at the first
    // failure.
    if (error) {
        throw ToolError("Could not list folder! [folder=" + folder.string() + "][error=" + error.message() +
                        "]");
    }
    if (files.empty()) {
        throw ToolError("Folder holds no files! [folder=" + folder.string() + "]");
    }
    // Byte order of the entry names, so the same folder always gives the same package.
    std::sort(files.begin(), files.end());

    if (out.has_parent_path()) {
        // Creates the output's folders, so a path such as dist/maps/a.zip can be written without
        // making them first.
        fs::create_directories(out.parent_path(), error);
    }
    PackageWriter writer(out);
    for (const auto& [name, path] : files) {
        // A nested file is named, for example, "Sub/Map.txt", so only the top-level one is
        // stamped.
        if (name == "Map.txt") {
            writer.addBytes(name, stampedMap(path));
        } else {
            writer.addFile(name, path);
        }
    }
    writer.close();
    return ok;
}

int checksum(const fs::path& mapFile) {
    // Unlike build, this does not ask for the map's name, so a map without one still gets a
    // printed checksum.
    const dun::Media::Config config = parseMap(readFile(mapFile), mapFile.string());
    std::printf("%s\n", MapChecksum::compute(config).c_str());
    return ok;
}

// Reads Map.txt straight from the package file, as the main menu does when it lists campaigns.
int verify(const fs::path& package) {
    std::error_code error;
    if (!fs::is_regular_file(package, error)) {
        throw ToolError("Could not find package! [file=" + package.string() + "]");
    }
    const std::vector<std::uint8_t> bytes =
        dun::Media::Zip::fileFromFileZip(String(package.string()), String("Map.txt"));
    const std::string where = package.string() + ":Map.txt";
    // An empty entry is reported with the location "<package>:Map.txt".
    dun::Media::Config config = parseMap(std::string(bytes.begin(), bytes.end()), where);
    const String name = mapName(config, where);
    // The name is read first, so a map without one fails before its checksum is checked; the name
    // is printed only when verify returns.
    MapChecksum::verify(config, name);
    std::printf("%s\n", name.c_str());
    return ok;
}

// Declared ahead because validate, defined above usage, calls it on bad usage.
int usage(int code);

std::string countText(std::size_t count, const char* one, const char* many) {
    // The singular is used only for exactly one. For example, 0 gives "0 faults" and 1 gives "1
    // fault".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Faults first, each on a line of its own on standard error, so the first line is the game's message;
// the summary of a map that loads on standard output; warnings after, marked as such.
int validate(const std::vector<std::string>& args) {
    MapValidator::Options options;
    bool json = false;
    std::vector<std::string> paths;
    // Starts at 1 to skip the "validate" word itself, so options and the path may come in any
    // order.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--first") {
            options.firstOnly = true;
        } else if (args[i] == "--json") {
            json = true;
        } else if (args[i].starts_with("--")) {
            std::fprintf(stderr, "dunmoor-pack: unknown option \"%s\" for \"validate\"\n", args[i].c_str());
            return usage(badUsage);
        } else {
            paths.push_back(args[i]);
        }
    }
    // Exactly one path is accepted; none, or two, is bad usage.
    if (paths.size() != 1) {
        std::fputs("dunmoor-pack: wrong number of arguments for \"validate\"\n", stderr);
        return usage(badUsage);
    }
    const MapValidator::Result result = MapValidator::validate(paths[0], options);
    if (json) {
        // ordered_json keeps insertion order, so keys print as path, valid, summary, faults,
        // warnings.
        nlohmann::ordered_json report;
        report["path"] = paths[0];
        report["valid"] = result.valid;
        if (result.valid) {
            report["summary"] = result.summary;
        }
        report["faults"] = result.faults;
        report["warnings"] = result.warnings;
        // A map maker's files may hold any bytes; the report stays valid JSON whatever they are.
        std::printf("%s\n", report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        // In JSON mode nothing goes to standard error; the exit status alone still tells valid
        // from invalid.
        return result.valid ? ok : failed;
    }
    for (const auto& fault : result.faults) {
        std::fprintf(stderr, "%s\n", fault.c_str());
    }
    if (result.valid) {
        std::printf("%s\n", result.summary.c_str());
        // Flushed so the summary appears before the warnings when both streams share a terminal
        // and standard output is buffered.
        std::fflush(stdout);
    }
    for (const auto& warning : result.warnings) {
        std::fprintf(stderr, "warning: %s\n", warning.c_str());
    }
    // A valid map with no warnings prints only its summary, with no count line.
    if (!result.valid || !result.warnings.empty()) {
        std::fprintf(stderr, "%s, %s\n", countText(result.faults.size(), "fault", "faults").c_str(),
                     countText(result.warnings.size(), "warning", "warnings").c_str());
    }
    // Warnings never change the status; only faults give failed.
    return result.valid ? ok : failed;
}

int usage(int code) {
    // Asked-for help goes to standard output; help shown for bad usage goes to standard error.
    std::fputs(usageText, code == ok ? stdout : stderr);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // Drops the program name, so args[0] is the command.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return usage(badUsage);
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        return usage(ok);
    }
    if (command == "--version") {
        // DUN_VERSION must expand to a string literal for this concatenation to compile.
        std::fputs("dunmoor-pack " DUN_VERSION "\n", stdout);
        return ok;
    }
    try {
        // A known command with the wrong argument count matches none of these branches and falls
        // through to the message below. validate counts its own arguments instead.
        if (command == "build" && args.size() == 3) {
            return build(args[1], args[2]);
        }
        if (command == "checksum" && args.size() == 2) {
            return checksum(args[1]);
        }
        if (command == "verify" && args.size() == 2) {
            return verify(args[1]);
        }
        if (command == "validate") {
            return validate(args);
        }
        if (command == "import-tmx" && args.size() == 3) {
            TmxImporter::import(args[1], args[2]);
            return ok;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dunmoor-pack: %s\n", messageOf(e).c_str());
        return failed;
    }
    // Reached only after a wrong argument count for a known command, or for an unknown command.
    if (command == "build" || command == "checksum" || command == "verify" || command == "validate" ||
        command == "import-tmx") {
        std::fprintf(stderr, "dunmoor-pack: wrong number of arguments for \"%s\"\n", command.c_str());
    } else {
        std::fprintf(stderr, "dunmoor-pack: unknown command \"%s\"\n", command.c_str());
    }
    return usage(badUsage);
}

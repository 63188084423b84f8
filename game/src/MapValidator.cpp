/*
 * Loads a map windowless from a package file, a folder or a bare configuration file, then reports
 * its faults, optional warnings and a one-line summary. validate passes the map a callback that
 * records each fault under a mutex. It then decodes every sound the map asked for and, if asked,
 * runs Warnings over the loaded map. Warnings looks for ignored configuration lines, skin frames
 * beyond their images, entities and targets on blocking cells, and package files the map never
 * names. A summary is built only when no fault was found.
 */
#include "MapValidator.h"

#include "Entities/PortalEntity.h"
#include "Entities/SpawnerEntity.h"
#include "Entities/TextEntity.h"
#include "Entities/WalkerEntity.h"
#include "Entity.h"
#include "Load.h"
#include "Managers/AudioManager.h"
#include "Map.h"
#include "MapFloor.h"
#include "Media/AudioFactory.h"
#include "Media/Config.h"
#include "Media/Zip.h"
#include "utilities/StringConvert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

namespace {

using String = dun::Util::BasicString<char>;

// Words for the entity kinds in the summary, by type number.
constexpr std::array<const char*, 14> kindWords{"static", "player",     "trigger", "text",        "portal",
                                                "item",   "trap",       "enemy",   "attack",      "chest",
                                                "door",   "checkpoint", "spawner", "fog revealer"};

// The engine's exception text names where it was raised, also inside a message that quotes another
// exception; a map maker needs the messages only, one line each.
std::string messageOf(const std::exception& e) {
    // Example: "Bad value!\n[File=x.cpp]\n[Line=9]" becomes "Bad value!". The search resumes at
    // the erased spot, so each nested location block is removed in turn. A block without a
    // "[Line=" marker is cut to the end of the text.
    std::string text = e.what();
    for (auto start = text.find("\n[File="); start != std::string::npos;
         start = text.find("\n[File=", start)) {
        const auto line = text.find("\n[Line=", start);
        auto end = line == std::string::npos ? std::string::npos : text.find(']', line);
        if (end != std::string::npos && end + 1 < text.size() && text[end + 1] == '\n') {
            ++end;
        }
        text.erase(start, end == std::string::npos ? std::string::npos : end + 1 - start);
    }
    // The remaining line breaks become spaces, so each fault fits on one line.
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

std::string counted(std::size_t count, const char* one, const char* many) {
    // A count of zero takes the plural, as in "0 floors".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The entry's name in Map.txt, out of an entity's display name ("[TEXT] [map=...][entity=HeartNote]").
std::string entryOf(const std::string& name) {
    const std::string mark = "[entity=";
    // The last mark is used, so the entity's own name wins over any earlier tag.
    const auto start = name.rfind(mark);
    if (start == std::string::npos) {
        return name;
    }
    const auto from = start + mark.size();
    // Without a closing ']', the length passed to substr is too large and the rest of the text is
    // taken.
    return name.substr(from, name.find(']', from) - from);
}

std::string summary(Map& map) {
    // std::map lists the kinds in ascending type order. Example: "Cave: 2 floors, 5 entities (1
    // player, 4 enemy), 3 items; ends as won by HeartNote".
    std::map<std::int32_t, std::size_t> kinds;
    const auto entities = map.getEntities();
    // The texts that end the map as won: a map maker sees whether the campaign can end, and by which.
    std::string endings;
    for (const IEntity* entity : entities) {
        ++kinds[entity->type];
        const auto* text = dynamic_cast<const TextEntity*>(entity);
        if (text != nullptr && text->endsMap) {
            endings += (endings.empty() ? "" : ", ") + entryOf(text->name.toStdString());
        }
    }
    std::string list;
    for (const auto& [type, count] : kinds) {
        // A type outside the word table is written as "kind N".
        const bool known = type >= 0 && static_cast<std::size_t>(type) < kindWords.size();
        list += (list.empty() ? "" : ", ") + std::to_string(count) + " " +
                (known ? kindWords[static_cast<std::size_t>(type)] : "kind " + std::to_string(type));
    }
    return map.getName().toStdString() + ": " + counted(map.getFloorIds().size(), "floor", "floors") + ", " +
           counted(entities.size(), "entity", "entities") + (list.empty() ? "" : " (" + list + ")") + ", " +
           counted(map.getItemCount(), "item", "items") +
           (endings.empty() ? "" : "; ends as won by " + endings);
}

std::string vectorText(float x, float y) {
    return "{ " + dun::Util::toString(x).toStdString() + ", " + dun::Util::toString(y).toStdString() + " }";
}

// The first cell in the area (from `from`, `size` wide and high, right and bottom edges not included) that
// blocks: outside the floor, a void or wall, or under a closed door.
bool findBlockingCell(const MapFloor& floor, float fromX, float fromY, float width, float height,
                      dun::Util::Vec2i& found) {
    // An edge that falls exactly on a cell border does not reach into the next cell.
    const auto last = [](float from, float size) {
        // Example: from 2.0 over 1.0 ends at ceil(3.0) - 1 = 2, so one column; from 2.5 over 1.0
        // ends at 3, so two columns. The max keeps at least the starting cell when a tiny size
        // leaves the sum unchanged.
        const float end = std::ceil(from + size) - 1.0f;
        return size > 0.0f ? std::max(end, std::floor(from)) : std::floor(from);
    };
    const auto firstColumn = static_cast<std::int32_t>(std::floor(fromX));
    const auto firstRow = static_cast<std::int32_t>(std::floor(fromY));
    const auto lastColumn = static_cast<std::int32_t>(last(fromX, width));
    const auto lastRow = static_cast<std::int32_t>(last(fromY, height));
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
            // Rows are scanned top to bottom and columns left to right, so found is the topmost,
            // then leftmost, blocking cell.
            if (floor.getPassability({column, row}) <= 0) {
                found = {column, row};
                return true;
            }
        }
    }
    return false;
}

class Warnings {
public:
    // The warnings never make a map invalid. The object holds references to the map and its sound
    // manager, so it must be used while both live, as validate does before clearing the map.
    Warnings(Map& map, std::string path, std::string prefix, bool package, AudioManager& sounds)
        : map(map), path(std::move(path)), prefix(std::move(prefix)), package(package), sounds(sounds) {}

    // `complete`: the load met no fault, so every file it would read has been read.
    std::vector<std::string> collect(bool complete) {
        ignoredLines();
        skinFrames();
        standing();
        // A bare configuration file has no package or folder to list. After a failed load, files
        // it never reached would be reported as unused.
        if (complete && !prefix.empty()) {
            unnamedFiles();
        }
        return list;
    }

private:
    // The name a map maker knows a file by: its path inside the package or folder.
    std::string shown(const String& address) const {
        const std::string text = address.toStdString();
        // rfind at 0 is a starts-with test. Example: with prefix "maps/Cave/", the address
        // "maps/Cave/images/a.png" shows as "images/a.png"; other addresses are unchanged.
        return !prefix.empty() && text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
    }

    void ignoredLines() {
        // Map.txt comes first; for a bare file, the path itself is the configuration.
        std::vector<String> addresses{String(prefix.empty() ? path : prefix + "Map.txt")};
        for (const auto& address : map.getConfigs().getAddresses()) {
            addresses.push_back(address);
        }
        for (const auto& address : addresses) {
            dun::Media::Config config;
            try {
                loadConfig(address, config);
            } catch (const std::exception&) {
                continue; // A configuration that does not read is a fault the load reported.
            }
            for (const auto& [number, text] : config.getIgnoredLines()) {
                list.push_back("Configuration line without \"=\" is ignored! [file=" + shown(address) +
                               "][line=" + std::to_string(number) + "][text=" + text.toStdString() + "]");
            }
        }
    }

    void skinFrames() {
        SkinManager& skins = map.getSkins();
        for (const auto& address : skins.getAddresses()) {
            SkinSet& set = skins[address];
            for (const auto& name : set.getNames()) {
                SkinSet::SkinAsset& skin = set[name];
                // Skins that were not built have no frames to check.
                if (!skin.isBuilt()) {
                    continue;
                }
                for (std::size_t index = 0; index < skin.getFrameCount(); ++index) {
                    SkinSet::Frame frame;
                    try {
                        frame = skin.getFrame(index);
                    } catch (const std::exception&) {
                        continue; // Already a fault of the load.
                    }
                    // Without a ready texture, the image size is unknown, so the frame is skipped.
                    if (frame.textureAsset == nullptr || !frame.textureReady) {
                        continue;
                    }
                    const auto size = frame.textureAsset->getSize();
                    const auto& at = frame.uvPosition;
                    const auto& extent = frame.uvDimensions;
                    // Example: in a 64×64 image, a frame at {48, 0} sized {32, 32} ends at 80 > 64
                    // and is warned about.
                    if (at[0] < 0.0f || at[1] < 0.0f || at[0] + extent[0] > static_cast<float>(size[0]) ||
                        at[1] + extent[1] > static_cast<float>(size[1])) {
                        list.push_back("Skin frame lies beyond its image! [skinConfig=" + shown(address) +
                                       "][skin=" + name.toStdString() + "][frame=" + std::to_string(index) +
                                       "][image=" + shown(frame.textureAsset->getAddress()) +
                                       "][image size=" +
                                       vectorText(static_cast<float>(size[0]), static_cast<float>(size[1])) +
                                       "][frame rectangle=" + vectorText(at[0], at[1]) + " " +
                                       vectorText(extent[0], extent[1]) + "]");
                    }
                }
            }
        }
    }

    void standing() {
        dun::Util::Vec2i cell;
        for (IEntity* entity : map.getEntities()) {
            const std::string entry = entryOf(entity->name.toStdString());
            const MapFloor* floor = entity->currentFloor;
            // Only walkers are checked for fit. Their box is centred on the position: {5, 5} with
            // dimensions {1, 1} covers cells 4 to 5 in both axes.
            if (floor != nullptr && dynamic_cast<const WalkerEntity*>(entity) != nullptr) {
                const auto& at = entity->position;
                const auto& size = entity->dimensions;
                if (findBlockingCell(*floor, at[0] - size[0] / 2.0f, at[1] - size[1] / 2.0f, size[0], size[1],
                                     cell)) {
                    list.push_back("Entity's box does not fit where it stands! [entity=" + entry +
                                   "][floor=" + std::to_string(entity->floor) +
                                   "][position=" + vectorText(at[0], at[1]) +
                                   "][dimensions=" + vectorText(size[0], size[1]) + "][blocking cell=" +
                                   vectorText(static_cast<float>(cell.x()), static_cast<float>(cell.y())) +
                                   "]");
                }
            }
            if (const auto* portal = dynamic_cast<const PortalEntity*>(entity)) {
                // A target floor that is not found is skipped here. A size of 0 tests only the
                // single cell under the target point.
                const MapFloor* target = map.findFloor(portal->targetFloor);
                const auto& at = portal->targetPosition;
                if (target != nullptr && findBlockingCell(*target, at[0], at[1], 0.0f, 0.0f, cell)) {
                    list.push_back("Portal's target is on a cell that blocks! [entity=" + entry +
                                   "][targetFloor=" + std::to_string(portal->targetFloor) +
                                   "][targetPosition=" + vectorText(at[0], at[1]) + "]");
                }
            }
            if (const auto* spawner = dynamic_cast<const SpawnerEntity*>(entity)) {
                // Copies land anywhere in the cell-sized square from the spawn point.
                const auto& at = spawner->spawnLocation;
                // Example: a spawn point at {2.5, 3} checks columns 2 to 3 in row 3.
                if (floor != nullptr && findBlockingCell(*floor, at[0], at[1], 1.0f, 1.0f, cell)) {
                    list.push_back("Spawner's spawn point is on a cell that blocks! [entity=" + entry +
                                   "][floor=" + std::to_string(entity->floor) +
                                   "][spawnLocation=" + vectorText(at[0], at[1]) + "][blocking cell=" +
                                   vectorText(static_cast<float>(cell.x()), static_cast<float>(cell.y())) +
                                   "]");
                }
            }
        }
    }

    void unnamedFiles() {
        // Every file the map named is collected here by its shown name; any other file listed is
        // reported as unused.
        std::set<std::string> named{"Map.txt"};
        for (const auto& address : map.getLayoutAddresses()) {
            named.insert(shown(address));
        }
        for (const auto& address : map.getConfigs().getAddresses()) {
            named.insert(shown(address));
        }
        for (const auto& [address, asset] : map.getTextures().getAssets()) {
            named.insert(shown(address));
        }
        for (const auto& address : sounds.getAddresses()) {
            named.insert(shown(address));
        }
        // The main menu shows the campaign's icon.
        dun::Media::Config config;
        try {
            loadConfig(String(prefix + "Map.txt"), config);
            if (config.hasKey("Settings", "iconImage")) {
                // The icon's value is inserted as written, as a path inside the package or folder.
                named.insert(config["Settings"]["iconImage"].toStdString());
            }
        } catch (const std::exception&) {
        }
        for (const auto& file : files()) {
            if (!named.contains(file)) {
                list.push_back("File is not used by the map! [file=" + file + "]");
            }
        }
    }

    // Every file of the package or folder, by its path inside it.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        if (package) {
            dun::Media::Zip zip;
            try {
                zip.fileToZip(String(path));
            } catch (const std::exception&) {
                // A package that cannot be opened yields no names, so no unused-file warnings.
                return names;
            }
            for (const auto& [directory, entries] : zip) {
                for (const auto& entry : entries) {
                    // Each name is its directory's path followed by the entry's name.
                    names.push_back(directory.toStdString() + entry.first.toStdString());
                }
            }
            return names;
        }
        namespace fs = std::filesystem;
        std::error_code error;
        // The error_code overloads stop at the first filesystem error without throwing, keeping
        // the names found so far.
        for (auto it = fs::recursive_directory_iterator(path, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file(error)) {
                // generic_string uses forward slashes, so the names match those that shown gives.
                names.push_back(it->path().lexically_relative(path).generic_string());
            }
        }
        // Folder names are sorted so the warnings come out in path order.
        std::sort(names.begin(), names.end());
        return names;
    }

    Map& map;
    const std::string path;
    const std::string prefix;
    const bool package;
    AudioManager& sounds;
    std::vector<std::string> list;
};

} // namespace

MapValidator::Result MapValidator::validate(const std::string& path, const Options& options) {
    std::mutex faultMutex;
    std::vector<std::string> faults;
    // Faults are recorded under faultMutex, as is every push below, so reports from the map's load
    // and from the sound loop do not interleave.
    const auto note = [&](std::exception_ptr raised) {
        std::lock_guard guard(faultMutex);
        // With firstOnly, only the first fault is kept and later ones are dropped.
        if (options.firstOnly && !faults.empty()) {
            return;
        }
        try {
            std::rethrow_exception(std::move(raised));
        } catch (const std::exception& e) {
            faults.push_back(messageOf(e));
        } catch (...) {
            faults.emplace_back("Unknown failure while loading the map!");
        }
    };
    std::error_code error;
    // A regular file is a package and a directory is a folder. Anything else leaves the prefix
    // empty and is loaded as a bare configuration file. Example: folder "maps/Cave" gets the
    // prefix "maps/Cave/", and a package at the same path would get "maps/Cave:".
    const bool package = std::filesystem::is_regular_file(path, error);
    const bool folder = !package && std::filesystem::is_directory(path, error);
    // The prefix the map's own files are named with; empty for a bare configuration file.
    const std::string prefix = package ? path + ":" : folder ? (path.ends_with('/') ? path : path + "/") : "";

    Result result;
    // The check's own sounds: the game may be playing its own meanwhile.
    AudioManager sounds;
    try {
        Map map(note);
        // Windowless, so the map leaves the camera alone and its screens request no images or
        // fonts.
        map.setWindowless(true);
        map.setAudio(sounds);
        map.setChecksumRequired(options.checksumRequired);
        // Collecting every fault is asked for only when more than the first one is wanted.
        if (!options.firstOnly) {
            map.collectFaults(note);
        }
        map.getTextures().setDecodeOnly(true);
        map.load(String(package ? prefix : path));
        // Waiting ensures every sound the map asked for is in the manager before the loop reads
        // it.
        map.waitForLoad();
        // A stream decodes its sound only once it plays; here every one is decoded now.
        for (const auto& address : sounds.getAddresses()) {
            if (options.firstOnly && !faults.empty()) {
                break;
            }
            try {
                dun::Media::mp3DecodeAll(sounds[address].getBytes());
            } catch (const std::exception& e) {
                // The game's message does not say which sound; a map maker needs to know.
                std::lock_guard guard(faultMutex);
                faults.push_back(messageOf(e) + " (in " + address.toStdString() + ")");
            }
        }
        if (options.warnings) {
            // Completeness is judged by the faults recorded so far.
            result.warnings = Warnings(map, path, prefix, package, sounds).collect(faults.empty());
        }
        if (faults.empty()) {
            // A summary is given only for a map that loaded without faults.
            result.summary = summary(map);
        }
        // The map is cleared while sounds still lives, since its soundtrack holds pointers into
        // that manager.
        map.clear();
    } catch (const std::exception& e) {
        std::lock_guard guard(faultMutex);
        faults.push_back(messageOf(e));
    }
    sounds.clear();
    result.faults = std::move(faults);
    // Warnings do not count against validity; only faults do.
    result.valid = result.faults.empty();
    return result;
}

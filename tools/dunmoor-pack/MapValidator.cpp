/*
 * Loads a map folder or package through the game's Map with textures only decoded, and reports
 * either a summary or the first error. Errors reported through the loader's callback are collected
 * in one slot guarded by a mutex. They are rethrown only after waitForLoad, so loading has
 * finished first. Every sound in audioManager is then fully decoded so that a broken stream fails
 * now. audioManager is cleared on every return path.
 */
#include "MapValidator.h"

#include "Entity.h"
#include "Map.h"
#include "Media/AudioFactory.h"
#include "Pipeline.h"
#include "Utilities/Exception.h"

#include <array>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace {

// Words for the entity kinds in the summary, by type number.
constexpr std::array<const char*, 14> kindWords{"static", "player",     "trigger", "text",        "portal",
                                                "item",   "trap",       "enemy",   "attack",      "chest",
                                                "door",   "checkpoint", "spawner", "fog revealer"};

// The engine's exception text ends with where it was raised; a map maker needs the message only.
std::string messageOf(const std::exception& e) {
    // If the marker is absent, find gives npos and the whole text is kept.
    const std::string text = e.what();
    return text.substr(0, text.find("\n[File="));
}

// Gives "1 floor", "0 floors" or "3 floors".
std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Counts entities by type in an ordered map, so kinds appear by ascending type number. A type
// outside the word table is written as "kind N". An example result is "Cave: 2 floors, 3 entities
// (1 player, 2 enemy), 0 items".
std::string summary(Map& map) {
    std::map<std::int32_t, std::size_t> kinds;
    const auto entities = map.getEntities();
    for (const IEntity* entity : entities) {
        ++kinds[entity->type];
    }
    std::string list;
    for (const auto& [type, count] : kinds) {
        // Guards the table lookup against negative types and types past its end.
        const bool known = type >= 0 && static_cast<std::size_t>(type) < kindWords.size();
        list += (list.empty() ? "" : ", ") + std::to_string(count) + " " +
                (known ? kindWords[static_cast<std::size_t>(type)] : "kind " + std::to_string(type));
    }
    return map.getName().toStdString() + ": " + counted(map.getFloorIds().size(), "floor", "floors") + ", " +
           counted(entities.size(), "entity", "entities") + (list.empty() ? "" : " (" + list + ")") + ", " +
           counted(map.getItemCount(), "item", "items");
}

} // namespace

MapValidator::Result MapValidator::validate(const std::string& path) {
    std::mutex failureMutex;
    std::exception_ptr failure;
    // Only the first failure is kept; later ones are dropped.
    const auto keepFirst = [&](std::exception_ptr raised) {
        std::lock_guard guard(failureMutex);
        if (!failure) {
            failure = std::move(raised);
        }
    };
    std::error_code error;
    // A regular file is loaded as a package, with ':' appended to its path. Any other path, or a
    // filesystem error, is loaded as a folder.
    const bool package = std::filesystem::is_regular_file(path, error);
    try {
        Map map(keepFirst);
        map.getTextures().setDecodeOnly(true);
        map.load(dun::Util::BasicString<char>(package ? path + ":" : path));
        map.waitForLoad();
        if (failure) {
            std::rethrow_exception(failure);
        }
        // A stream decodes its sound only once it plays; here every one is decoded now.
        for (const auto& address : audioManager.getAddresses()) {
            try {
                dun::Media::mp3DecodeAll(audioManager[address].getBytes());
            } catch (const std::exception& e) {
                // The game's message does not say which sound; a map maker needs to know.
                audioManager.clear();
                // The sound's address is appended to the message, for example "...\n(in
                // <address>)".
                return {false, messageOf(e) + "\n(in " + address.toStdString() + ")"};
            }
        }
        Result result{true, summary(map)};
        // Both are cleared before returning so that the loaded data does not outlive this call.
        map.clear();
        audioManager.clear();
        return result;
    } catch (const std::exception& e) {
        audioManager.clear();
        return {false, messageOf(e)};
    }
}

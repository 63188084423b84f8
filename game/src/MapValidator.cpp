#include "MapValidator.h"

#include "Entities/TextEntity.h"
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

// The engine's exception text names where it was raised, also inside a message that quotes another
// exception; a map maker needs the messages only.
std::string messageOf(const std::exception& e) {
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
    return text;
}

std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The entry's name in Map.txt, out of an entity's display name ("[TEXT] [map=...][entity=HeartNote]").
std::string entryOf(const std::string& name) {
    const std::string mark = "[entity=";
    const auto start = name.rfind(mark);
    if (start == std::string::npos) {
        return name;
    }
    const auto from = start + mark.size();
    return name.substr(from, name.find(']', from) - from);
}

std::string summary(Map& map) {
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
        const bool known = type >= 0 && static_cast<std::size_t>(type) < kindWords.size();
        list += (list.empty() ? "" : ", ") + std::to_string(count) + " " +
                (known ? kindWords[static_cast<std::size_t>(type)] : "kind " + std::to_string(type));
    }
    return map.getName().toStdString() + ": " + counted(map.getFloorIds().size(), "floor", "floors") + ", " +
           counted(entities.size(), "entity", "entities") + (list.empty() ? "" : " (" + list + ")") + ", " +
           counted(map.getItemCount(), "item", "items") +
           (endings.empty() ? "" : "; ends as won by " + endings);
}

} // namespace

MapValidator::Result MapValidator::validate(const std::string& path) {
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto keepFirst = [&](std::exception_ptr raised) {
        std::lock_guard guard(failureMutex);
        if (!failure) {
            failure = std::move(raised);
        }
    };
    std::error_code error;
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
                return {false, messageOf(e) + "\n(in " + address.toStdString() + ")"};
            }
        }
        Result result{true, summary(map)};
        map.clear();
        audioManager.clear();
        return result;
    } catch (const std::exception& e) {
        audioManager.clear();
        return {false, messageOf(e)};
    }
}

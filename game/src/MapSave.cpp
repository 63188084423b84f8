#include "Entity.h"
#include "Inventory.h"
#include "Map.h"
#include "MapFloor.h"
#include "SaveFile.h"
#include "SaveSection.h"
#include "SeededRandom.h"
#include "Utilities/Exception.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace {

using String = dun::Util::BasicString<char>;

// The section of the checkpoint's floor, camera, time played and deaths, and the beginnings of the names
// of the floors' and the entities' sections, which end with their IDs.
constexpr const char* checkpointSection = "Checkpoint";
constexpr const char* floorPrefix = "Floor ";
constexpr const char* entityPrefix = "Entity ";

// "Floor 3", "Entity 12".
String sectionName(const char* prefix, std::int32_t id) {
    return String(prefix) + dun::Util::toString(id);
}

// The ID of a section named prefix + ID, the ID written as a save writes it ("Floor 07" is not floor 7,
// so that no two sections can name one floor); false for every other name.
bool sectionId(const String& name, const char* prefix, std::int32_t& id) {
    const String head(prefix);
    if (!name.startsWith(head)) {
        return false;
    }
    const String rest = name.substring(head.getLength());
    const char* begin = rest.c_str();
    const char* end = begin + rest.getLength();
    const auto [stop, fault] = std::from_chars(begin, end, id);
    return !rest.isEmpty() && fault == std::errc() && stop == end && dun::Util::toString(id) == rest;
}

// One "[Entity <ID>]" of a save: the map's entity it fills (null until a spawned one is made) and, for a
// spawned copy, its template.
struct SavedEntity {
    IEntity* entity = nullptr;
    const IEntity* from = nullptr;
    std::int32_t id = 0;
    SaveSection section;
};

} // namespace

Map::String Map::writeSave() const {
    if (!checkpointSaved) {
        DUN_THROW("Cannot write a save of a map without a checkpoint! " + getMapTag());
    }
    dun::Media::Config save;
    std::vector<String> order;
    {
        SaveSection section(save, checkpointSection);
        section.putWhole("floor", checkpointFloorId);
        section.putVector("camera", checkpointCamera);
        section.putNumber("playTime", playTime);
        section.putWhole("deaths", deaths);
        section.putWhole("seed", random.getSeed());
        order.push_back(section.getName());
    }
    for (const auto& [id, floor] : checkpointFloors) {
        SaveSection section(save, sectionName(floorPrefix, id));
        floor->writeState(section);
        order.push_back(section.getName());
    }
    for (const auto& [id, copy] : checkpointEntities) {
        // An attack's flight is left out: the restore of a save retires every attack, as a restore does
        // the attacks its checkpoint does not hold.
        if (copy == nullptr || copy->type == IEntity::ATTACK) {
            continue;
        }
        SaveSection section(save, sectionName(entityPrefix, id));
        section.putWhole("type", copy->type);
        if (copy->spawnedFrom >= 0) {
            section.putWhole("spawnedFrom", copy->spawnedFrom);
        }
        copy->writeState(section);
        if (const SeededRandom* own = copy->generator()) {
            section.putWhole("seed", own->getSeed());
        }
        order.push_back(section.getName());
    }

    String text;
    for (const String& name : order) {
        text = text + (text.isEmpty() ? "[" : "\n[") + name + "]\n";
        for (const String& key : save.getKeyNames(name)) {
            const String& value = save[name][key];
            text = text + key + (value.isEmpty() ? " =\n" : " = ") + value + (value.isEmpty() ? "" : "\n");
        }
    }
    return text;
}

void Map::readSave(const dun::Media::Config& saved) {
    const String tag = getMapTag();
    if (state != Playing || !checkpointSaved) {
        DUN_THROW("A save can only be read into a map that is played from a checkpoint! " + tag);
    }
    // The configuration's reads create what they ask for: they go to a copy.
    dun::Media::Config save = saved;

    // The sections by what they hold, checked against the map's floors.
    bool hasCheckpointSection = false;
    std::map<std::int32_t, String> floorSections;
    std::map<std::int32_t, String> entitySections;
    for (const String& name : save.getSectionNames()) {
        std::int32_t id = 0;
        if (name.isEmpty()) {
            if (!save.getKeyNames(name).empty()) {
                DUN_THROW("Save has keys before its first section! " + tag);
            }
        } else if (name == "Save" || name == "End") {
            continue;
        } else if (name == checkpointSection) {
            hasCheckpointSection = true;
        } else if (sectionId(name, floorPrefix, id)) {
            if (!hasFloor(id)) {
                DUN_THROW("Save names a floor the map does not have! [section=" + name + "]" + tag);
            }
            floorSections[id] = name;
        } else if (sectionId(name, entityPrefix, id)) {
            entitySections[id] = name;
        } else {
            DUN_THROW("Save has an unknown section! [section=" + name + "]" + tag);
        }
    }
    if (!hasCheckpointSection) {
        DUN_THROW("Save has no [Checkpoint] section! " + tag);
    }
    for (const std::int32_t id : getFloorIds()) {
        if (!floorSections.contains(id)) {
            DUN_THROW("Save has no section for a floor of the map! [floor ID=" + dun::Util::toString(id) +
                      "]" + tag);
        }
    }

    // Which entity each section fills: one of the package's, or a copy spawned from one of them.
    std::vector<SavedEntity> records;
    records.reserve(entitySections.size());
    for (const auto& [id, name] : entitySections) {
        SaveSection section(save, name);
        const std::int32_t type = section.getWhole("type", IEntity::STATIC, IEntity::FOG_REVEALER);
        if (type == IEntity::ATTACK) {
            section.fail("Save holds an attack, which a save leaves out!");
        }
        const std::int32_t from = section.has("spawnedFrom") ? section.getWhole("spawnedFrom", 0) : -1;
        IEntity* live = getEntity(id);
        const IEntity* spawnedFrom = nullptr;
        if (from < 0) {
            if (live == nullptr || live->spawnedFrom >= 0) {
                section.fail("Save names an entity the map does not have!");
            }
        } else {
            spawnedFrom = getEntity(from);
            if (spawnedFrom == nullptr || spawnedFrom->spawnedFrom >= 0 || spawnedFrom->passive ||
                !spawnedFrom->spawnable) {
                section.fail("Save spawns a copy of an entity the map cannot spawn!",
                             "[spawnedFrom=" + dun::Util::toString(from) + "]");
            }
            if (live != nullptr && live->spawnedFrom != from) {
                section.fail("Save spawns a copy under an ID the map gives another entity!");
            }
        }
        const IEntity& kind = spawnedFrom != nullptr ? *spawnedFrom : *live;
        if (kind.type != type) {
            section.fail("Save gives an entity another type than the map's!",
                         "[type=" + dun::Util::toString(type) +
                             "][map type=" + dun::Util::toString(static_cast<std::int32_t>(kind.type)) + "]");
        }
        records.push_back(SavedEntity{live, spawnedFrom, id, std::move(section)});
    }
    for (const IEntity* entity : getEntities()) {
        if (entity->spawnedFrom < 0 && entity->type != IEntity::ATTACK &&
            !entitySections.contains(entity->id)) {
            DUN_THROW("Save has no section for an entity of the map! [entity ID=" +
                      dun::Util::toString(entity->id) + "]" + tag);
        }
    }

    // Filled in place; whatever fails before the checkpoint is taken puts the last checkpoint back and
    // takes away the copies made here.
    std::vector<IEntity*> made;
    const float playedBefore = playTime;
    const std::int32_t deathsBefore = deaths;
    bool taken = false;
    try {
        for (SavedEntity& record : records) {
            if (record.entity == nullptr) {
                record.entity = respawnEntity(*record.from, record.id);
                made.push_back(record.entity);
            }
        }
        for (SavedEntity& record : records) {
            record.entity->readState(record.section);
            if (SeededRandom* own = record.entity->generator()) {
                own->seed(static_cast<std::uint32_t>(record.section.getWhole("seed", 0)));
            }
            record.section.checkAllRead();
        }
        // Off every floor until a floor's section places it.
        for (IEntity* entity : getEntities()) {
            entity->currentFloor = nullptr;
        }
        for (const auto& [id, name] : floorSections) {
            SaveSection section(save, name);
            getFloor(id).readState(section);
            section.checkAllRead();
        }
        if (player == nullptr || player->currentFloor == nullptr) {
            DUN_THROW("Save puts the player on no floor! " + tag);
        }
        if (!(player->health > 0.0f)) {
            DUN_THROW("Save has a player without health! " + tag);
        }

        SaveSection section(save, checkpointSection);
        const std::int32_t shownFloor = section.getWhole("floor");
        if (!hasFloor(shownFloor)) {
            section.fail("Save's checkpoint shows a floor the map does not have!",
                         "[floor=" + dun::Util::toString(shownFloor) + "]");
        }
        const dun::Util::Vec2f camera = section.getVector("camera");
        const float played = section.getNumber("playTime");
        if (played < 0.0f) {
            section.failValue("Save has a negative time played!", "playTime", dun::Util::toString(played));
        }
        const std::int32_t died = section.getWhole("deaths", 0);
        const auto seed = static_cast<std::uint32_t>(section.getWhole("seed", 0));
        section.checkAllRead();

        playTime = played;
        deaths = died;
        if (view != nullptr) {
            view->floor = shownFloor;
            view->cameraTarget = camera;
        }
        currentFloorId = shownFloor;
        currentFloor = &getFloor(shownFloor);
        // Taken as it stands: the generators keep the save's seeds.
        random.seed(seed);
        copyCheckpoint();
        taken = true;
        checkpointFloorId = shownFloor;
        checkpointCamera = camera;
        // Every entity as a restore leaves it, on floors made from the checkpoint's.
        restoreCheckpoint();
    } catch (...) {
        if (!taken) {
            restoreCheckpoint();
            for (IEntity* entity : made) {
                if (entity->inventory != nullptr) {
                    entity->inventory->release();
                }
                destroyEntity(entity);
            }
            playTime = playedBefore;
            deaths = deathsBefore;
        }
        throw;
    }
}

IEntity* Map::respawnEntity(const IEntity& from, std::int32_t id) {
    std::unique_ptr<IEntity> copy = IEntity::getEntityObject(from.type);
    copyEntity(*copy, from);
    copy->name = "[CLONE] " + from.name;
    copy->spawnedFrom = from.id;
    copy->id = id;
    copy->map = this;
    copy->currentFloor = nullptr;
    copy->health = copy->maxHealth;
    copy->reset();
    std::lock_guard guard(entityMutex);
    IEntity* added = copy.get();
    entities[id] = std::move(copy);
    return added;
}

// The campaign's saved game on disk.

void Map::keepSaves(const String& file, bool continuing) {
    saveFile = file;
    continuePending = continuing && !file.isEmpty();
    if (saveWriter == nullptr && !file.isEmpty()) {
        saveWriter = std::make_unique<SaveWriter>();
    }
}

void Map::flushSaves() {
    if (saveWriter != nullptr) {
        saveWriter->flush();
    }
}

void Map::storeSave() {
    if (saveFile.isEmpty() || saveWriter == nullptr || continuePending || !checkpointSaved) {
        return;
    }
    // The text is made here, on the main thread, from the checkpoint; the file is written and synced on
    // the writer's thread.
    String text = SaveFile::header(settings.name, settings.checksum) + writeSave();
    if (state == Won) {
        text = text + "\n[Completed]\nwon = 1\n";
    }
    saveWriter->post(saveFile, text + "\n" + SaveFile::footer());
}

void Map::continueOrStore() {
    if (continuePending) {
        continuePending = false;
        String why;
        auto save = SaveFile::read(saveFile, settings.name, settings.checksum, why);
        if (!why.isEmpty()) {
            std::fprintf(stderr, "%s\n", why.c_str());
            std::fflush(stderr);
        }
        // A campaign played to its end has nothing to go on from: it starts anew.
        if (save && !save->hasSection("Completed")) {
            try {
                // Takes the save's checkpoint, which stores the same state again.
                readSave(*save);
                return;
            } catch (const dun::Util::Exception& e) {
                // The save read but does not fit this map: set aside like a save that does not read.
                const std::string message = e.what();
                const String broken = saveFile + ".broken";
                std::error_code error;
                std::filesystem::rename(saveFile.c_str(), broken.c_str(), error);
                std::fprintf(stderr, "The save %s could not be played on and was set aside as %s: %s\n",
                             saveFile.c_str(), broken.c_str(), message.substr(0, message.find('\n')).c_str());
                std::fflush(stderr);
            }
        }
    }
    storeSave();
}

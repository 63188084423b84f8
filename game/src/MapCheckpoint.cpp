#include "Entities/AttackEntity.h"
#include "Entity.h"
#include "Inventory.h"
#include "Item.h"
#include "Map.h"
#include "MapFloor.h"
#include "PipelineValues.h"
#include "SeededRandom.h"

#include <algorithm>
#include <utility>

namespace {

// An entity copy gives the item copies its inventory holds back to the map before it goes.
void discard(std::unique_ptr<IEntity>& copy) {
    if (copy != nullptr && copy->inventory != nullptr) {
        copy->inventory->release();
    }
    copy.reset();
}

void discard(std::unique_ptr<IItem>& copy) {
    copy.reset();
}

// Makes `copies` hold, under each ID of `originals`, a copy of the same kind that the copy function has
// filled; copies of IDs no longer in `originals` go.
template <typename Table, typename Make, typename Copy>
void copyTable(const Table& originals, Table& copies, Make make, Copy copy) {
    for (auto it = copies.begin(); it != copies.end();) {
        const auto original = originals.find(it->first);
        if (original == originals.end() || original->second == nullptr || it->second == nullptr ||
            original->second->type != it->second->type) {
            discard(it->second);
            it = copies.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [id, original] : originals) {
        if (original == nullptr) {
            continue;
        }
        auto& slot = copies[id];
        if (slot == nullptr) {
            slot = make(*original);
        }
        copy(*slot, *original);
    }
}

std::unique_ptr<IEntity> entityLike(const IEntity& original) {
    return IEntity::getEntityObject(original.type);
}

std::unique_ptr<IItem> itemLike(const IItem& original) {
    return IItem::getItemObject(original.type);
}

// A member-wise copy, then the reset every copy gets; the copy keeps the ID of what it copies.
void copyEntityForCheckpoint(IEntity& target, const IEntity& source) {
    copyEntity(target, source);
    target.copyRunState(source);
    target.id = source.id;
    target.reset();
    // The reset seeds afresh; the copy draws what its source would, so a restore and a continued save
    // go on with the numbers the checkpoint's moment had.
    SeededRandom* own = target.generator();
    const SeededRandom* theirs = source.generator();
    if (own != nullptr && theirs != nullptr) {
        *own = *theirs;
    }
}

// An attack whose creator is gone could hurt its own user and hand a kill's items to nobody.
bool orphanedAttack(const IEntity& entity) {
    return entity.type == IEntity::ATTACK && static_cast<const AttackEntity&>(entity).creator == nullptr;
}

void copyItemForCheckpoint(IItem& target, const IItem& source) {
    copyItem(target, source);
}

} // namespace

bool Map::refusesCheckpoint() const {
    // A save of a dead player could only be restored into the same death, for ever: the last save stays.
    return checkpointSaved && (state == Dying || (player != nullptr && player->health <= 0.0f));
}

bool Map::saveCheckpoint(bool restoreHealth) {
    if (refusesCheckpoint()) {
        return false;
    }
    if (restoreHealth && player != nullptr && player->health > 0.0f) {
        player->health = std::max(player->health, player->maxHealth);
    }
    reseedGenerators();
    copyCheckpoint();
    return true;
}

bool Map::requestCheckpoint(bool restoreHealth) {
    if (refusesCheckpoint()) {
        return false;
    }
    if (restoreHealth && player != nullptr && player->health > 0.0f) {
        player->health = std::max(player->health, player->maxHealth);
    }
    checkpointRequested = true;
    return true;
}

void Map::takeRequestedCheckpoint() {
    // A death later in the same update keeps the last save; the checkpoint that asked is then back as it
    // was at that save, unspent, once the death restores it.
    if (std::exchange(checkpointRequested, false)) {
        saveCheckpoint();
    }
}

void Map::reseedGenerators() {
    {
        std::lock_guard guard(floorMutex);
        for (const auto& [id, floor] : floors) {
            floor->getRandom().seed(random.drawSeed());
        }
    }
    {
        std::lock_guard guard(entityMutex);
        for (const auto& [id, entity] : entities) {
            if (SeededRandom* own = entity != nullptr ? entity->generator() : nullptr) {
                own->seed(random.drawSeed());
            }
        }
    }
    // The map's own last, so that it too stands at its seed.
    random.seed(random.drawSeed());
}

void Map::copyCheckpoint() {
    if (state == Loading) {
        // The load's own save: play starts where the player stands, whatever the last map showed.
        checkpointFloorId = player != nullptr ? player->floor : currentFloorId;
        checkpointCamera = player != nullptr ? player->position : dun::Util::Vec2f(0.0f, 0.0f);
    } else {
        checkpointFloorId = view != nullptr ? view->floor : currentFloorId;
        checkpointCamera = view != nullptr ? view->cameraTarget : dun::Util::Vec2f(0.0f, 0.0f);
    }
    // Spent attacks the old checkpoint still held go before the copy, or the new one would hold them too.
    sweepRetired(true);
    {
        std::lock_guard guard(floorMutex);
        std::map<std::int32_t, std::unique_ptr<MapFloor>> copies;
        for (const auto& [id, floor] : floors) {
            auto copy = std::make_unique<MapFloor>();
            copy->copyFrom(*floor);
            copies[id] = std::move(copy);
        }
        checkpointFloors = std::move(copies);
    }
    {
        std::lock_guard guard(entityMutex);
        copyTable(entities, checkpointEntities, entityLike, copyEntityForCheckpoint);
    }
    {
        std::lock_guard guard(itemMutex);
        copyTable(items, checkpointItems, itemLike, copyItemForCheckpoint);
    }
    checkpointSaved = true;
    screens.showBanner("Checkpoint Saved");
    // The load's own checkpoint is stored once the load has finished, on the main thread.
    if (state != Loading) {
        storeSave();
    }
}

void Map::restoreCheckpoint() {
    if (!checkpointSaved) {
        return;
    }
    checkpointRequested = false;
    // The map's generator starts again from the checkpoint's seed, as the floors' and entities' do from
    // their copies.
    random.seed(random.getSeed());
    {
        std::lock_guard guard(floorMutex);
        std::map<std::int32_t, std::unique_ptr<MapFloor>> restored;
        for (const auto& [id, floor] : checkpointFloors) {
            auto copy = std::make_unique<MapFloor>();
            copy->copyFrom(*floor);
            restored[id] = std::move(copy);
        }
        // The old floors go only now: nothing points at them once the entities are repointed below.
        currentFloor = nullptr;
        spriteList.clear();
        floors = std::move(restored);
    }
    if (view != nullptr) {
        view->floor = checkpointFloorId;
        view->cameraTarget = checkpointCamera;
    }
    currentFloor = &getFloor(checkpointFloorId);
    currentFloorId = checkpointFloorId;
    std::vector<IEntity*> attacks;
    {
        std::lock_guard guard(entityMutex);
        // Entities made after the save (clones) have no copy: they stay as they are, on no restored floor.
        for (const auto& [id, copy] : checkpointEntities) {
            const auto live = entities.find(id);
            if (live != entities.end() && live->second != nullptr && live->second->type == copy->type) {
                copyEntityForCheckpoint(*live->second, *copy);
            }
        }
        // Every floor pointer now names a floor that exists: the one of the entity's floor ID, or none.
        for (auto& [id, entity] : entities) {
            if (entity != nullptr && entity->currentFloor != nullptr) {
                entity->currentFloor = findFloor(entity->floor);
            }
        }
        for (auto& [id, entity] : entities) {
            if (entity != nullptr && entity->type == IEntity::ATTACK) {
                attacks.push_back(entity.get());
            }
        }
    }
    // Attacks made after the save are on no restored floor: spent. Those that are but have lost their
    // creator leave their floor at its next update. (Floors are looked at with the entity table let go,
    // the order in which the loader takes the two.)
    for (IEntity* attack : attacks) {
        if (!isOnAnyFloor(attack)) {
            retireEntity(attack);
        } else if (orphanedAttack(*attack) && attack->currentFloor != nullptr) {
            attack->currentFloor->queueRemoval(attack);
        }
    }
    {
        std::lock_guard guard(itemMutex);
        for (const auto& [id, copy] : checkpointItems) {
            const auto live = items.find(id);
            if (live != items.end() && live->second != nullptr && live->second->type == copy->type) {
                copyItem(*live->second, *copy);
            }
        }
    }
    {
        std::lock_guard guard(floorMutex);
        for (auto& [id, floor] : floors) {
            for (IEntity* entity : floor->getEntities()) {
                entity->currentFloor = floor.get();
            }
        }
    }
    currentFloor->rebuildContacts();
    fadeTimer = 0.0f;
    screens.clearFade();
    screens.showBanner("Checkpoint Restored");
    if (state == Dying) {
        state = Playing;
        screens.clearDeath();
    }
}

void Map::dropCheckpoint() {
    checkpointSaved = false;
    checkpointFloors.clear();
    for (auto& [id, copy] : checkpointEntities) {
        discard(copy);
    }
    checkpointEntities.clear();
    checkpointItems.clear();
}

#pragma once

#include "Entities/LockableEntity.h"
#include "SeededRandom.h"

#include <vector>

// Opens for the player, locked ones with their key, and gives its loot once: its direct items to the
// player, its drop entities spawned around the drop location.
class ChestEntity : public LockableEntity {
public:
    ChestEntity();

    // The door's keys, then "directItems" and "dropEntities" (entities that may not be dropped are left
    // out), the optional state sounds and "lootSound", the state skins where given, and "dropLocation".
    void init(dun::Media::Config& config, const String& entry) override;
    // Reattaches the sound and reseeds the generator from the tick count.
    void reset() override;
    // A copy starts closed, or locked while the source still waits for its key; a looted chest stays
    // looted.
    void copyFrom(const ChestEntity& source);
    // The lock's state and "looted".
    void writeState(SaveSection& section) const override;
    void readState(SaveSection& section) override;
    SeededRandom* generator() override { return &random; }

    // Its loot has been given.
    bool looted = false;
    // Item prototypes given to the player, in order.
    std::vector<IItem*> directItems;
    // Templates spawned around the drop location, in order.
    std::vector<IEntity*> dropEntities;
    dun::Util::Vec2i dropLocation{0, 0};
    String lootSound;
    SoundEmitter::Sound* lootSoundAsset = nullptr;
    // Scatters the drops; seeded by reset, or by a test.
    SeededRandom random;

protected:
    // The first visit of the player while it is opened gives the loot.
    void visitOpened(IEntity& visitor) override;

private:
    // The direct items to the player, then the drops spawned around the drop location.
    void giveLoot(IEntity& player);
};

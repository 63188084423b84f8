/*
 * A door is built from its lock, sound and skin settings and is copied through the lockable base.
 * Its passage comes from whether it is closed and whether it still waits for its key.
 */
#include "Entities/DoorEntity.h"

DoorEntity::DoorEntity() : LockableEntity(DOOR, false) {}

void DoorEntity::init(dun::Media::Config& config, const String& entry) {
    readLock(config, entry, __FILE__);
    readStateSounds(config, entry);
    readStateSkins(config, entry);
    start();
}

void DoorEntity::copyFrom(const DoorEntity& source) {
    copyBase(source);
    copyLockFrom(source);
}

IEntity::Passage DoorEntity::passage() const {
    if (!isClosed()) {
        return Passage::OPEN;
    }
    return locked ? Passage::LOCKED : Passage::SHUT;
}

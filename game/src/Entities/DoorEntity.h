#pragma once

#include "Entities/LockableEntity.h"

// A door on one or more cells. Closed and locked doors block movement and sight; a locked one blocks
// path search too, until it is unlocked or opening. No two doors may share a cell. Anything that comes
// close opens it.
class DoorEntity : public LockableEntity {
public:
    DoorEntity();

    // "stayOpened", the seven durations, "unlockItem" (empty for none; otherwise the door starts locked),
    // "checkForItemRadius" (a full circle of sight), the optional state sounds, and "skinConfig" with the
    // state skins where given.
    void init(dun::Media::Config& config, const String& entry) override;
    // A copy starts closed, or locked while the source still waits for its key.
    void copyFrom(const DoorEntity& source);

    // Neither opening nor opened: the door's cells are shut.
    bool isClosed() const { return state != OPENING && state != OPENED; }
    // Shut while closed; locked while it also waits for its key.
    Passage passage() const override;
};

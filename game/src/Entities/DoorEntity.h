#pragma once

#include "Entities/DirectionalAnimators.h"
#include "Entity.h"

#include <cstdint>

// A door on one or more cells. Closed and locked doors block movement and sight; a locked one blocks
// path search too, until it is unlocked or opening. No two doors may share a cell.
class DoorEntity : public IEntity {
public:
    enum State : std::int32_t {
        CLOSED = 0,
        OPENING = 1,
        OPENED = 2,
        LOCKED = 3,
        UNLOCKING = 4,
        LOCKING = 5,
        CLOSING = 6
    };

    DoorEntity();

    // "skinConfig" with "skinClosedIdle", when both are given.
    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // 11 stops the sound; other types are ignored.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    void reset() override;
    // A copy starts closed, or locked when the source has to be unlocked.
    void copyFrom(const DoorEntity& source);

    // Neither opening nor opened: the door's cells are shut.
    bool isClosed() const { return state != OPENING && state != OPENED; }

    DirectionalAnimators closedIdle;
    std::int32_t state = CLOSED;
    std::int32_t nextState = CLOSED;
    // Waits for its key.
    bool locked = false;
};

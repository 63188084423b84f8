#pragma once

#include "Animator.h"
#include "DrawQueue.h"
#include "utilities/BasicVector.h"

#include <array>
#include <cstdint>

// One visual state of an entity: an animator per facing sector, all advanced together so that every
// direction stays in step, and the sector drawn now.
class DirectionalAnimators {
public:
    std::array<Animator, 8> animators;
    // The sector to draw.
    std::int32_t sector = 0;
    // How many animators are in use: 1, 4 or 8 once skins are set, 0 before.
    std::int32_t count = 0;

    // Takes the facing sector and advances every animator in use.
    void update(float dt, std::int32_t facingSector);
    // Queues the animator of the current sector at the position (tile units).
    void render(DrawQueue& queue, const dun::Util::Vec2f& position);
};

/*
 * Each frame, every animator in use is advanced. Only the animator of the current sector is drawn,
 * and nothing is drawn when that sector is negative or beyond those in use.
 */
#include "Entities/DirectionalAnimators.h"

void DirectionalAnimators::update(float dt, std::int32_t facingSector) {
    sector = facingSector;
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(animators.size()); ++i) {
        animators[static_cast<std::size_t>(i)].update(dt);
    }
}

void DirectionalAnimators::render(DrawQueue& queue, const dun::Util::Vec2f& position) {
    if (sector < 0 || sector >= count || sector >= static_cast<std::int32_t>(animators.size())) {
        return;
    }
    animators[static_cast<std::size_t>(sector)].render(queue, position);
}

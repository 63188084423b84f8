#include "EntitySteering.h"

#include "Entities/EnemyEntity.h"
#include "Entities/PlayerEntity.h"
#include "Isometric.h"
#include "MapFloor.h"
#include "Pipeline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using dun::Util::Vec2f;
using dun::Util::Vec2i;
using dun::Util::Vec4f;

namespace {

// Degrees of facing on either side of the heading within which a walker may move.
constexpr float facingLimit = 67.0f;

float wrapDegrees(float angle) {
    float wrapped = std::fmod(angle, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // A tiny negative remainder plus 360 rounds to 360 itself.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

Vec2i tileOf(const Vec2f& point) {
    return Vec2i(MapFloor::toCell(point[0]), MapFloor::toCell(point[1]));
}

float length(const Vec2f& vector) {
    return std::sqrt(vector[0] * vector[0] + vector[1] * vector[1]);
}

template <typename Walker> DirectionalAnimators* animatorsOf(Walker& walker, std::int32_t state) {
    switch (state) {
    case Walker::IDLE:
        return &walker.idle;
    case Walker::MOVING:
        return &walker.moving;
    case Walker::DYING:
        return &walker.dying;
    case Walker::DEAD:
        return &walker.dead;
    default:
        return nullptr;
    }
}

void restart(DirectionalAnimators* set) {
    if (set == nullptr) {
        return;
    }
    for (std::int32_t index = 0;
         index < set->count && index < static_cast<std::int32_t>(set->animators.size()); ++index) {
        Animator& animator = set->animators[static_cast<std::size_t>(index)];
        animator.setFrame(animator.getFirstFrame());
    }
}

} // namespace

void EntitySteering::Corridor::draw() const {
    if (!tested || !developerMode || debugCanvas == nullptr) {
        return;
    }
    for (const dun::Graphics::Shape& line : lines) {
        debugCanvas->addLine(&line);
    }
}

float EntitySteering::compassAngle(const Vec2f& vector) {
    const float degrees =
        static_cast<float>(std::atan2(vector[0], -vector[1]) * 180.0 / std::numbers::pi_v<double>);
    return wrapDegrees(degrees);
}

Vec2f EntitySteering::compassStep(float angle, float distance) {
    const double radians = (static_cast<double>(angle) - 90.0) * std::numbers::pi_v<double> / 180.0;
    return Vec2f(static_cast<float>(std::cos(radians) * distance),
                 static_cast<float>(std::sin(radians) * distance));
}

bool EntitySteering::onArc(float angle, float centre, float halfWidth) {
    const float offset = wrapDegrees(angle - centre);
    return offset <= halfWidth || offset >= 360.0f - halfWidth;
}

template <typename Walker> void EntitySteering::setTarget(Walker& walker, const Vec2f& point) {
    walker.targetPoint = point;
    walker.targetTile = tileOf(point);
}

template <typename Walker> void EntitySteering::stop(Walker& walker) {
    walker.speed = 0.0f;
    walker.nextState = Walker::IDLE;
    walker.path.clear();
    walker.targetPoint = walker.position;
    walker.targetTile = walker.tileCoordinate;
}

template <typename Walker> bool EntitySteering::planTo(Walker& walker, const Vec2f& point) {
    MapFloor* floor = walker.currentFloor;
    if (floor == nullptr) {
        return false;
    }
    const Vec2f delta = point - walker.position;
    const float distance = length(delta);
    const float reach = std::max(std::min(distance, walker.viewDistance), 0.0f);
    const Vec2f offset = distance > 0.0f ? delta * (reach / distance) : Vec2f(0.0f, 0.0f);
    const float angle = compassAngle(delta);
    // The two corners that span the box across the way it goes.
    const bool falling = (angle > 0.0f && angle < 90.0f) || (angle > 180.0f && angle < 270.0f);
    const Vec2f topLeft = walker.position - walker.halfDimensions;
    const Vec2f bottomRight = topLeft + walker.dimensions;
    const Vec2f corners[2] = {falling ? topLeft : Vec2f(bottomRight[0], topLeft[1]),
                              falling ? bottomRight : Vec2f(topLeft[0], bottomRight[1])};
    bool blocked = false;
    for (std::size_t side = 0; side < 2; ++side) {
        Vec2i cell;
        const bool sideBlocked = floor->castRay(&walker, corners[side], corners[side] + offset, cell);
        blocked = blocked || sideBlocked;
        dun::Graphics::Shape& line = walker.corridor.lines[side];
        line.first = isometricProjection(corners[side], worldScale);
        line.second = isometricProjection(corners[side] + offset, worldScale);
        line.colour = sideBlocked ? Vec4f(1.0f, 0.2f, 0.2f, 1.0f) : Vec4f(0.2f, 1.0f, 0.2f, 1.0f);
        line.lineWidth = 1.0f;
    }
    walker.corridor.tested = true;
    if (!blocked) {
        return false;
    }
    std::vector<Vec2i> route;
    floor->findPath(route, &walker, walker.tileCoordinate, tileOf(point));
    std::deque<Vec2f> planned;
    floor->straightenPath(planned, &walker, walker.position, route);
    // The same route again changes nothing: the walker goes on rather than stand re-planning each step.
    if (planned == walker.path) {
        return false;
    }
    walker.path = std::move(planned);
    return true;
}

template <typename Walker> void EntitySteering::steer(Walker& walker, float dt) {
    MapFloor* floor = walker.currentFloor;
    if (floor == nullptr) {
        return;
    }
    walker.previousPosition = walker.position;

    // Path upkeep.
    if (walker.tileCoordinate != walker.targetTile) {
        const bool keep = !walker.path.empty() && tileOf(walker.path.back()) == walker.targetTile;
        if (!keep && floor->tileCost(walker.targetTile, &walker) > 0) {
            std::vector<Vec2i> route;
            floor->findPath(route, &walker, walker.tileCoordinate, walker.targetTile);
            floor->straightenPath(walker.path, &walker, walker.position, route);
        }
    } else if (walker.position != walker.targetPoint && walker.path.empty()) {
        walker.path.push_back(walker.targetPoint);
    }

    bool ended = false;
    bool hasGoal = false;
    Vec2f goal(0.0f, 0.0f);
    if (walker.path.empty()) {
        walker.speed = 0.0f;
    } else {
        const Vec2f front = walker.path.front();
        const Vec2f centre(front[0] + 0.5f, front[1] + 0.5f);
        if (walker.tileCoordinate != walker.previousTile && planTo(walker, centre)) {
            ended = true;
        } else {
            hasGoal = true;
            goal = walker.tileCoordinate != walker.targetTile && walker.path.size() > 1 ? centre
                                                                                        : walker.targetPoint;
            if (walker.position != goal) {
                walker.speed = std::max(std::min(walker.maxMoveSpeed * dt / 1000.0f,
                                                 walker.moveAcceleration * dt / 1000.0f + walker.speed),
                                        0.0f);
            } else {
                walker.path.pop_front();
            }
        }
    }

    if (!ended) {
        walker.nextState = walker.speed > 0.0f ? Walker::MOVING : Walker::IDLE;
        if (hasGoal) {
            const Vec2f toGoal = goal - walker.position;
            const float distance = length(toGoal);
            const float step = std::min(walker.speed, distance);
            if (step > 0.0f) {
                // Close enough, it lands on the goal itself.
                const Vec2f moved =
                    step >= distance ? goal : walker.position + compassStep(compassAngle(toGoal), step);
                if (tileOf(moved) != walker.tileCoordinate && planTo(walker, goal)) {
                    ended = true;
                } else {
                    walker.position = moved;
                }
            }
        }
    }

    if (!ended) {
        if (walker.position != walker.previousPosition) {
            walker.heading = compassAngle(walker.position - walker.previousPosition);
        }

        if (walker.direction == walker.heading) {
            walker.turnSpeed = 0.0f;
        } else {
            walker.turnSpeed = std::max(std::min(walker.maxTurnSpeed * dt / 360.0f,
                                                 walker.turnAcceleration * dt / 360.0f + walker.turnSpeed),
                                        0.0f);
            const float clockwise = wrapDegrees(walker.heading - walker.direction);
            const float counterClockwise = wrapDegrees(walker.direction - walker.heading);
            if (counterClockwise < clockwise) {
                walker.direction -= std::min(walker.turnSpeed, counterClockwise);
            } else {
                walker.direction += std::min(walker.turnSpeed, clockwise);
            }
            walker.direction = wrapDegrees(walker.direction);
        }

        // It turns on the spot until it faces close enough to where it goes.
        if (!onArc(walker.direction, walker.heading, facingLimit)) {
            walker.speed = 0.0f;
            walker.nextState = Walker::IDLE;
            walker.position = walker.previousPosition;
        }

        dun::Util::Vec2f corner;
        dun::Util::Vec2f blockSize;
        if (floor->collideTiles(&walker, walker.position - walker.halfDimensions, walker.dimensions, corner,
                                blockSize)) {
            walker.position = walker.previousPosition;
            if (walker.tileCoordinate != walker.targetTile &&
                floor->tileCost(walker.targetTile, &walker) >= 1) {
                planTo(walker, walker.targetPoint);
            } else {
                stop(walker);
            }
        }
    }

    // Also after a step ended by a new plan, so that entering a tile is planned for once.
    if (walker.nextState != walker.state) {
        restart(animatorsOf(walker, walker.state));
        restart(animatorsOf(walker, walker.nextState));
    }
    walker.previousTile = walker.tileCoordinate;
}

template void EntitySteering::setTarget<PlayerEntity>(PlayerEntity&, const Vec2f&);
template void EntitySteering::stop<PlayerEntity>(PlayerEntity&);
template bool EntitySteering::planTo<PlayerEntity>(PlayerEntity&, const Vec2f&);
template void EntitySteering::steer<PlayerEntity>(PlayerEntity&, float);
template void EntitySteering::setTarget<EnemyEntity>(EnemyEntity&, const Vec2f&);
template void EntitySteering::stop<EnemyEntity>(EnemyEntity&);
template bool EntitySteering::planTo<EnemyEntity>(EnemyEntity&, const Vec2f&);
template void EntitySteering::steer<EnemyEntity>(EnemyEntity&, float);

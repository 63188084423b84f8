#include "EntitySteering.h"

#include "Entities/WalkerEntity.h"
#include "Graphics/Canvas.h"
#include "Isometric.h"
#include "MapFloor.h"
#include "PipelineValues.h"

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

// Whether the walker's box, centred there, stands clear of every blocking cell.
bool standsClear(const WalkerEntity& walker, const MapFloor& floor, const Vec2f& centre) {
    Vec2f corner;
    Vec2f blockSize;
    return !floor.collideTiles(&walker, centre - walker.halfDimensions, walker.dimensions, corner, blockSize);
}

// How far aside a walker blocked head-on looks for the way past the corner it caught, in tiles.
constexpr float cornerReach = 0.45f;

// When the whole step runs into a blocking cell, the walker takes what it can instead of stopping dead:
// the part of the step along one axis when that is free (it slides along a wall; the larger part is tried
// first), or, when the step runs head-on into the corner of a doorway's frame, a sidestep toward the side
// where a little further aside the way ahead is clear. True when the walker moved.
bool slide(WalkerEntity& walker, const MapFloor& floor) {
    const Vec2f from = walker.steering.previousPosition;
    const Vec2f step = walker.position - from;
    const Vec2f parts[2] = {Vec2f(step[0], 0.0f), Vec2f(0.0f, step[1])};
    const std::size_t first = std::abs(step[0]) >= std::abs(step[1]) ? 0 : 1;
    for (std::size_t i = 0; i < 2; ++i) {
        const Vec2f& part = parts[(first + i) % 2];
        if (part == Vec2f(0.0f, 0.0f) || part == step) {
            continue;
        }
        if (standsClear(walker, floor, from + part)) {
            walker.position = from + part;
            return true;
        }
    }
    // Head-on: the step along its main axis, and the sideways unit across it.
    const Vec2f ahead = parts[first];
    const float stride = std::abs(ahead[first]);
    if (stride <= 0.0f) {
        return false;
    }
    const Vec2f aside = first == 0 ? Vec2f(0.0f, 1.0f) : Vec2f(1.0f, 0.0f);
    for (float offset = stride; offset <= cornerReach + 1e-4f; offset += stride) {
        for (const float sign : {-1.0f, 1.0f}) {
            const Vec2f shifted = from + aside * (sign * offset);
            if (standsClear(walker, floor, shifted) && standsClear(walker, floor, shifted + ahead)) {
                const Vec2f sidestep = from + aside * (sign * std::min(stride, offset));
                if (standsClear(walker, floor, sidestep)) {
                    walker.position = sidestep;
                    return true;
                }
            }
        }
    }
    return false;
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

void EntitySteering::setTarget(WalkerEntity& walker, const Vec2f& point) {
    walker.steering.targetPoint = point;
    walker.steering.targetTile = tileOf(point);
}

void EntitySteering::stop(WalkerEntity& walker) {
    walker.steering.speed = 0.0f;
    walker.nextState = WalkerEntity::IDLE;
    walker.steering.path.clear();
    walker.steering.targetPoint = walker.position;
    walker.steering.targetTile = walker.tileCoordinate;
}

bool EntitySteering::planTo(WalkerEntity& walker, const Vec2f& point) {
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
        dun::Graphics::Shape& line = walker.steering.corridor.lines[side];
        line.first = isometricProjection(corners[side], worldScale);
        line.second = isometricProjection(corners[side] + offset, worldScale);
        line.colour = sideBlocked ? Vec4f(1.0f, 0.2f, 0.2f, 1.0f) : Vec4f(0.2f, 1.0f, 0.2f, 1.0f);
        line.lineWidth = 1.0f;
    }
    walker.steering.corridor.tested = true;
    if (!blocked) {
        return false;
    }
    std::vector<Vec2i> route;
    floor->findPath(route, &walker, walker.tileCoordinate, tileOf(point));
    std::deque<Vec2f> planned;
    floor->straightenPath(planned, &walker, walker.position, route);
    // The same route again changes nothing: the walker goes on rather than stand re-planning each step.
    if (planned == walker.steering.path) {
        return false;
    }
    walker.steering.path = std::move(planned);
    return true;
}

void EntitySteering::steer(WalkerEntity& walker, float dt) {
    MapFloor* floor = walker.currentFloor;
    if (floor == nullptr) {
        return;
    }
    walker.steering.previousPosition = walker.position;

    // Path upkeep.
    if (walker.tileCoordinate != walker.steering.targetTile) {
        const bool keep = !walker.steering.path.empty() &&
                          tileOf(walker.steering.path.back()) == walker.steering.targetTile;
        if (!keep && floor->tileCost(walker.steering.targetTile, &walker) > 0) {
            std::vector<Vec2i> route;
            floor->findPath(route, &walker, walker.tileCoordinate, walker.steering.targetTile);
            floor->straightenPath(walker.steering.path, &walker, walker.position, route);
        } else if (!keep && walker.steering.path.empty() &&
                   length(walker.steering.targetPoint - walker.position) <= 1.0f) {
            // A step aimed into a wall (a key held toward it): no route leads there, but the walker steps
            // at it, and the part of the step along the wall is taken.
            walker.steering.path.push_back(walker.steering.targetPoint);
        }
    } else if (walker.position != walker.steering.targetPoint && walker.steering.path.empty()) {
        walker.steering.path.push_back(walker.steering.targetPoint);
    }

    bool ended = false;
    bool hasGoal = false;
    Vec2f goal(0.0f, 0.0f);
    if (walker.steering.path.empty()) {
        walker.steering.speed = 0.0f;
    } else {
        const Vec2f front = walker.steering.path.front();
        const Vec2f centre(front[0] + 0.5f, front[1] + 0.5f);
        if (walker.tileCoordinate != walker.steering.previousTile && planTo(walker, centre)) {
            ended = true;
        } else {
            hasGoal = true;
            goal = walker.tileCoordinate != walker.steering.targetTile && walker.steering.path.size() > 1
                       ? centre
                       : walker.steering.targetPoint;
            if (walker.position != goal) {
                walker.steering.speed = std::max(
                    std::min(walker.steering.maxMoveSpeed * dt / 1000.0f,
                             walker.steering.moveAcceleration * dt / 1000.0f + walker.steering.speed),
                    0.0f);
            } else {
                walker.steering.path.pop_front();
            }
        }
    }

    if (!ended) {
        walker.nextState = walker.steering.speed > 0.0f ? WalkerEntity::MOVING : WalkerEntity::IDLE;
        if (hasGoal) {
            const Vec2f toGoal = goal - walker.position;
            const float distance = length(toGoal);
            const float step = std::min(walker.steering.speed, distance);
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
        if (walker.position != walker.steering.previousPosition) {
            walker.steering.heading = compassAngle(walker.position - walker.steering.previousPosition);
        }

        if (walker.direction == walker.steering.heading) {
            walker.steering.turnSpeed = 0.0f;
        } else {
            walker.steering.turnSpeed =
                std::max(std::min(walker.steering.maxTurnSpeed * dt / 360.0f,
                                  walker.steering.turnAcceleration * dt / 360.0f + walker.steering.turnSpeed),
                         0.0f);
            const float clockwise = wrapDegrees(walker.steering.heading - walker.direction);
            const float counterClockwise = wrapDegrees(walker.direction - walker.steering.heading);
            if (counterClockwise < clockwise) {
                walker.direction -= std::min(walker.steering.turnSpeed, counterClockwise);
            } else {
                walker.direction += std::min(walker.steering.turnSpeed, clockwise);
            }
            walker.direction = wrapDegrees(walker.direction);
        }

        // It turns on the spot until it faces close enough to where it goes.
        if (!onArc(walker.direction, walker.steering.heading, facingLimit)) {
            walker.steering.speed = 0.0f;
            walker.nextState = WalkerEntity::IDLE;
            walker.position = walker.steering.previousPosition;
        }

        dun::Util::Vec2f corner;
        dun::Util::Vec2f blockSize;
        if (floor->collideTiles(&walker, walker.position - walker.halfDimensions, walker.dimensions, corner,
                                blockSize) &&
            !slide(walker, *floor)) {
            walker.position = walker.steering.previousPosition;
            if (walker.tileCoordinate != walker.steering.targetTile &&
                floor->tileCost(walker.steering.targetTile, &walker) >= 1) {
                planTo(walker, walker.steering.targetPoint);
            } else {
                stop(walker);
            }
        }
    }

    // Also after a step ended by a new plan, so that entering a tile is planned for once.
    if (walker.nextState != walker.state) {
        restart(walker.animatorsOf(walker.state));
        restart(walker.animatorsOf(walker.nextState));
    }
    walker.steering.previousTile = walker.tileCoordinate;
}

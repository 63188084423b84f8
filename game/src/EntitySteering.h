#pragma once

#include "Graphics/Shape.h"
#include "utilities/BasicVector.h"

#include <array>

class WalkerEntity;

// The walking shared by the player and the enemies. A walker is given a target point; each update it
// accelerates toward its next waypoint, turns its facing toward where it goes, turns on the spot while it
// faces too far away, slides along walls and plans a route over the floor's tiles when the straight way is
// blocked. It reads and writes the walker's steering block and its state.
class EntitySteering {
public:
    // The two edges of the corridor a walker last tested, for the debug overlay: green when clear, red
    // when blocked. The canvas is handed pointers to these lines, so they live in the walker.
    struct Corridor {
        std::array<dun::Graphics::Shape, 2> lines;
        bool tested = false;
        // Adds the lines, projected, to the debug canvas while developer mode is on.
        void draw() const;
    };

    static void setTarget(WalkerEntity& walker, const dun::Util::Vec2f& point);
    // Stands still where it is: no speed, no path, the target under its feet, idle next.
    static void stop(WalkerEntity& walker);
    // Whether the box can walk straight toward the point, as far as it sees; when it cannot, the route
    // to the point's tile becomes its path. True when that changed the path.
    static bool planTo(WalkerEntity& walker, const dun::Util::Vec2f& point);
    // One step of dt milliseconds.
    static void steer(WalkerEntity& walker, float dt);

    // The compass angle of a vector in [0, 360): 0 toward -y, 90 toward +x.
    static float compassAngle(const dun::Util::Vec2f& vector);
    // The vector of length `distance` along a compass angle.
    static dun::Util::Vec2f compassStep(float angle, float distance);
    // Whether the angle lies within `halfWidth` degrees of `centre`, all taken mod 360.
    static bool onArc(float angle, float centre, float halfWidth);
};

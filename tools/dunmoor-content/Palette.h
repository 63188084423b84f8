#pragma once

// One palette and one light for every generated image: a moor at dusk, lit from the upper left.
// Highlights sit on top and left edges, shades on bottom and right edges, shadows fall down and right.
struct Colour {
    double r = 0, g = 0, b = 0, a = 1;

    Colour scaled(double k) const { return {r * k, g * k, b * k, a}; }
    Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
    static Colour grey(double level, double alpha = 1) { return {level, level, level, alpha}; }
};

namespace Palette {
inline constexpr Colour ink{0.063, 0.071, 0.106};
inline constexpr Colour night{0.110, 0.133, 0.188};
inline constexpr Colour slate{0.180, 0.212, 0.282};
inline constexpr Colour slateLight{0.290, 0.337, 0.439};
inline constexpr Colour mist{0.549, 0.592, 0.659};
inline constexpr Colour bone{0.937, 0.902, 0.816};
inline constexpr Colour amber{0.890, 0.647, 0.259};
inline constexpr Colour amberLight{0.973, 0.847, 0.549};
inline constexpr Colour ember{0.722, 0.392, 0.165};
inline constexpr Colour heather{0.478, 0.310, 0.525};
inline constexpr Colour heatherLight{0.635, 0.451, 0.667};
inline constexpr Colour moss{0.333, 0.439, 0.235};
inline constexpr Colour mossLight{0.498, 0.604, 0.333};
inline constexpr Colour peat{0.290, 0.212, 0.157};
inline constexpr Colour stone{0.490, 0.498, 0.525};
inline constexpr Colour stoneLight{0.663, 0.671, 0.698};
// Old limestone: warm, so that a lit crypt floor never looks like the blue of remembered fog.
inline constexpr Colour limestone{0.561, 0.522, 0.459};
inline constexpr Colour blood{0.659, 0.196, 0.227};
} // namespace Palette

namespace Light {
// Where a shadow lands relative to what casts it, in pixels.
inline constexpr double shadowX = 3;
inline constexpr double shadowY = 4;
// Face brightness of an upright isometric block: the left face turns toward the light, the right away.
inline constexpr double topFace = 1.0;
inline constexpr double leftFace = 0.78;
inline constexpr double rightFace = 0.56;
} // namespace Light

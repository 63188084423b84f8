/*
 * Each cell's two coordinates become "(x,y)" with no separator between cells, and an empty route
 * gives an empty string.
 */
#include "support/RouteText.h"

namespace test {

std::string routeText(const std::vector<dun::Util::Vec2i>& route) {
    std::string text;
    for (const dun::Util::Vec2i& cell : route) {
        text += "(" + std::to_string(cell[0]) + "," + std::to_string(cell[1]) + ")";
    }
    return text;
}

} // namespace test

#pragma once

#include "utilities/BasicVector.h"

#include <string>
#include <vector>

namespace test {

// A route of cells as "(x,y)(x,y)...", so that a failed comparison shows both routes whole.
std::string routeText(const std::vector<dun::Util::Vec2i>& route);

} // namespace test

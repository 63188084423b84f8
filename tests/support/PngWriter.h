#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A PNG of width × height pixels of the given component count (1 to 4), rows from the top.
std::vector<std::uint8_t> encodePng(int width, int height, int components,
                                    const std::vector<std::uint8_t>& pixels);
// The same as a byte string, ready for a zip entry or a file.
std::string pngText(int width, int height, int components, const std::vector<std::uint8_t>& pixels);

} // namespace test

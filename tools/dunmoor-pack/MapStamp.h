#pragma once

#include <string>

// Puts a checksum into the text of a "Map.txt" while keeping the rest of the file as the map maker wrote
// it: the value of the "checksum" line that counts (the last one in "Settings") is replaced, or, when the
// file has none, a "[Settings]" header and the line are appended. Lines are read the way the game reads
// a configuration taken out of a package.
std::string stampChecksum(const std::string& text, const std::string& checksum);

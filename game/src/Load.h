#pragma once

#include "Media/Config.h"
#include "utilities/BasicString.h"

// Merges the configuration at a resource address into the given one. Disk paths only for now: addresses
// inside packages arrive with the package manager.
void loadConfig(const dun::Util::BasicString<char>& address, dun::Media::Config& config);

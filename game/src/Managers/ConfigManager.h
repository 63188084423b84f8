#pragma once

#include "Media/Config.h"
#include "utilities/BasicString.h"

// Typed lookups for required keys. The context text ("[map=...][item=...]" or empty) is appended to
// every message so the reader learns which file and object the lookup served.
dun::Util::BasicString<char> getStringOrThrow(dun::Media::Config& config,
                                              const dun::Util::BasicString<char>& section,
                                              const dun::Util::BasicString<char>& key,
                                              const dun::Util::BasicString<char>& context);

float getNumberOrThrow(dun::Media::Config& config, const dun::Util::BasicString<char>& section,
                       const dun::Util::BasicString<char>& key, const dun::Util::BasicString<char>& context);

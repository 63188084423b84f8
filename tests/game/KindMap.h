#pragma once

#include "Entity.h"
#include "Map.h"
#include "Media/Config.h"

#include <string>

namespace test {

// A map "Crypt" whose registration pass has run over the given entity registrations and sections, with
// the items Key (5, a key) and Coin (6, loot) and a 4 × 3 floor 0. Kinds' init can be run one entry at a
// time against it.
class KindMap {
public:
    // `registrations` are the lines of the "Entities" section, `sections` the entity sections.
    KindMap(const std::string& registrations, const std::string& sections);

    // The entity registered under the section's ID, after its init.
    template <typename Kind> Kind& init(const std::string& entry) {
        IEntity* entity = registered(entry);
        entity->init(config, entry.c_str());
        return static_cast<Kind&>(*entity);
    }
    // The first line of what the init of the entry throws, or "<no exception>"; the whole text must name
    // `source` (say "src/Entities/DoorEntity") as its file.
    std::string initError(const std::string& entry, const std::string& source);
    IEntity* registered(const std::string& entry);

    Map map;
    dun::Media::Config config;
};

} // namespace test

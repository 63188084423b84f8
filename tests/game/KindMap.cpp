/*
 * Builds the test map "Crypt" with a key (item 5), a loot (item 6) and a 4 x 3 floor, plus
 * whatever entity registrations and sections a test passes in. registered looks an entry up by the
 * ID that the [Entities] list gives it. initError runs that entity's init and returns the first
 * line of what it throws from the named source path.
 */
#include "KindMap.h"

#include "MapFloor.h"
#include "support/FirstLine.h"
#include "support/SkinFixture.h"
#include "utilities/StringConvert.h"

#include <gtest/gtest.h>

namespace test {

KindMap::KindMap(const std::string& registrations, const std::string& sections) {
    config = configFrom("[Settings]\nname = Crypt\n[Tiles]\n[Floors]\n"
                        "[Items]\nKey = 5\nCoin = 6\n[Key]\ntype = key\n[Coin]\ntype = loot\n"
                        "[Entities]\n" +
                        registrations + sections);
    map.populateManagers(config);
    map.getFloor(0).create(0, {4, 3});
}

IEntity* KindMap::registered(const std::string& entry) {
    // The entry's value under [Entities] is its entity ID. A null result records a failure that
    // names the entry.
    IEntity* entity = map.getEntity(dun::Util::toIntegral<std::int32_t>(config["Entities"][entry.c_str()]));
    EXPECT_NE(entity, nullptr) << entry;
    return entity;
}

std::string KindMap::initError(const std::string& entry, const std::string& source) {
    IEntity* entity = registered(entry);
    return firstLine([&] { entity->init(config, entry.c_str()); }, "[File=" + source);
}

} // namespace test

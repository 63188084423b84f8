#include "Entities/FogRevealerEntity.h"

#include "KindMap.h"

#include <gtest/gtest.h>
#include <string>

TEST(FogRevealerEntity, ReadsItsFlagsAndRadiusAndCopiesThem) {
    test::KindMap crypt(
        "Lamp = 1\n",
        "[Lamp]\ntype = fogRevealer\nrevealFogOfWar = 1\nrevealRevealOfWar = 0\nradius = 4.5\n");
    auto& lamp = crypt.init<FogRevealerEntity>("Lamp");
    EXPECT_TRUE(lamp.revealFogOfWar);
    EXPECT_FALSE(lamp.revealRevealOfWar);
    EXPECT_EQ(lamp.radius, 4.5f);

    FogRevealerEntity copy;
    copyEntity(copy, lamp);
    EXPECT_TRUE(copy.revealFogOfWar);
    EXPECT_FALSE(copy.revealRevealOfWar);
    EXPECT_EQ(copy.radius, 4.5f);
}

TEST(FogRevealerEntity, Messages) {
    const struct {
        std::string section, message;
    } cases[] = {
        {"revealRevealOfWar = 1\nradius = 1\n",
         "Could not find \"revealFogOfWar\" key in configuration! [section=Lamp][map=Crypt][entity=Lamp]"},
        {"revealFogOfWar = 1\nradius = 1\n",
         "Could not find \"revealRevealOfWar\" key in configuration! [section=Lamp][map=Crypt][entity=Lamp]"},
        {"revealFogOfWar = 1\nrevealRevealOfWar = 1\nradius = wide\n",
         "\"radius\" is not a valid number! [section=Lamp][value=wide][map=Crypt][entity=Lamp]"},
    };
    for (const auto& c : cases) {
        test::KindMap crypt("Lamp = 1\n", "[Lamp]\ntype = fogRevealer\n" + c.section);
        EXPECT_EQ(crypt.initError("Lamp", "src/Managers/ConfigManager"), c.message) << c.section;
    }
}

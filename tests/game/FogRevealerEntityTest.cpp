/*
 * Checks FogRevealerEntity from configuration to play. Sections are parsed into its two layer
 * flags and radius, and bad or missing keys produce the expected messages. copyEntity carries the
 * flags, radius and lit state. On the floor, only a TRIGGERED event lifts the fog layer and the
 * reveal layer, each following its own flag, within the radius. A lamp that keeps its place lit
 * lifts the fog again in later updates.
 */
#include "Entities/FogRevealerEntity.h"

#include "KindMap.h"
#include "support/FloorFixture.h"

#include <gtest/gtest.h>
#include <string>

TEST(FogRevealerEntity, ReadsItsFlagsAndRadiusAndCopiesThem) {
    // The map text places one Lamp; the section text defines its kind, and messages name the map
    // Crypt.
    test::KindMap crypt(
        "Lamp = 1\n",
        "[Lamp]\ntype = fogRevealer\nrevealFogOfWar = 1\nrevealRevealOfWar = 0\nradius = 4.5\n");
    auto& lamp = crypt.init<FogRevealerEntity>("Lamp");
    EXPECT_TRUE(lamp.revealFogOfWar);
    EXPECT_FALSE(lamp.revealRevealOfWar);
    EXPECT_EQ(lamp.radius, 4.5f);
    // The section has no keepsLit key, so it stays false.
    EXPECT_FALSE(lamp.keepsLit);
    // Both are set so the copy below shows copyEntity carries the lit state as well as the
    // configured fields.
    lamp.keepsLit = lamp.lit = true;

    FogRevealerEntity copy;
    copyEntity(copy, lamp);
    EXPECT_TRUE(copy.revealFogOfWar);
    EXPECT_FALSE(copy.revealRevealOfWar);
    EXPECT_EQ(copy.radius, 4.5f);
    EXPECT_TRUE(copy.keepsLit && copy.lit) << "a lamp lit before a save is lit after its restore";
}

TEST(FogRevealerEntity, Messages) {
    // Each case drops or spoils one required key and expects the configuration reader's message
    // for it.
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
        // The second argument names the source the expected message comes from.
        EXPECT_EQ(crypt.initError("Lamp", "src/Managers/ConfigManager"), c.message) << c.section;
    }
    // The keys are all valid here except keepsLit, whose "on" is rejected by the entity itself
    // rather than the configuration reader.
    test::KindMap crypt("Lamp = 1\n",
                        "[Lamp]\ntype = fogRevealer\nrevealFogOfWar = 1\nrevealRevealOfWar = 1\nradius = 1\n"
                        "keepsLit = on\n");
    EXPECT_EQ(crypt.initError("Lamp", "src/Entity"),
              "A fog revealer's keepsLit must be 0 or 1! [keepsLit=on][map=Crypt][entity=Lamp]");
}

TEST(FogRevealerEntity, ATriggerLiftsTheLayersItsFlagsName) {
    const struct { bool fog, reveal; } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        // The trace reads as the two flags, e.g. "10" for fog only.
        SCOPED_TRACE(std::to_string(c.fog) + std::to_string(c.reveal));
        test::FloorFixture fixture;
        fixture.open(9, 9);
        // Both layers are switched on so every cell starts neither visible nor explored.
        fixture.map.getSettings().fogOfWar = true;
        fixture.map.getSettings().revealOfWar = true;
        auto& lantern =
            static_cast<FogRevealerEntity&>(fixture.entity(IEntity::FOG_REVEALER, {4.5f, 4.5f}, {1, 1}));
        lantern.radius = 2.0f;
        lantern.revealFogOfWar = c.fog;
        lantern.revealRevealOfWar = c.reveal;
        EntityEvent touch;
        touch.type = EntityEvent::TOUCHED;
        lantern.event(touch);
        EXPECT_FALSE(fixture.floor->getCell(4, 4).visible || fixture.floor->getCell(4, 4).explored)
            << "only a trigger's event lifts the fog";
        EntityEvent fired;
        fired.type = EntityEvent::TRIGGERED;
        lantern.event(fired);
        // `visible` follows revealFogOfWar and `explored` follows revealRevealOfWar, independently
        // of each other.
        EXPECT_EQ(fixture.floor->getCell(4, 4).visible, c.fog);
        EXPECT_EQ(fixture.floor->getCell(5, 3).visible, c.fog);
        EXPECT_EQ(fixture.floor->getCell(4, 4).explored, c.reveal);
        EXPECT_FALSE(fixture.floor->getCell(0, 0).visible || fixture.floor->getCell(0, 0).explored)
            << "beyond the radius the fog stays";
    }
}

// A lamp that keeps its place lit lifts the fog again in every update after it is fired, as the floor
// clears what is in sight at the start of each; one that does not, lifts it once.
TEST(FogRevealerEntity, ALampThatKeepsLitHoldsItsPlaceInSightAfterItIsFired) {
    for (const bool keeps : {true, false}) {
        SCOPED_TRACE(keeps);
        test::FloorFixture fixture;
        fixture.open(9, 9);
        fixture.map.getSettings().fogOfWar = true;
        auto& lantern =
            static_cast<FogRevealerEntity&>(fixture.entity(IEntity::FOG_REVEALER, {4.5f, 4.5f}, {1, 1}));
        lantern.radius = 2.0f;
        lantern.revealFogOfWar = true;
        lantern.keepsLit = keeps;
        // One update before firing shows the lamp is dark on its own.
        fixture.floor->update(20.0f);
        EXPECT_FALSE(fixture.floor->getCell(4, 4).visible) << "dark until fired";
        EntityEvent fired;
        fired.type = EntityEvent::TRIGGERED;
        lantern.event(fired);
        // Three updates after firing; each clears what is in sight first, so only a lamp that
        // keeps lit leaves its cells visible at the end.
        for (int i = 0; i < 3; ++i) {
            fixture.floor->update(20.0f);
        }
        EXPECT_EQ(fixture.floor->getCell(4, 4).visible, keeps);
        EXPECT_EQ(fixture.floor->getCell(5, 3).visible, keeps);
        EXPECT_FALSE(fixture.floor->getCell(0, 0).visible) << "beyond the radius the fog stays";
    }
}

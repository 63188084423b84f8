/*
 * Reads a map's "Settings" section into its MapSettings and applies the camera scale and tile size
 * derived from it. SettingsReader wraps the section with typed lookups. Each lookup throws a
 * message naming the map and, for a bad value, the key and its text. settingsFactory runs each key
 * inside attempt, so one bad key does not keep the rest from being read. applySettings reads
 * tileSize and cameraScale, so it must follow settingsFactory.
 */
#include "Graphics/Canvas.h"
#include "Managers/AudioManager.h"
#include "Map.h"
#include "MapChecksum.h"
#include "PipelineValues.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <cmath>

namespace {

using dun::Util::BasicString;

// Typed reads of "Settings" keys with the map's own messages.
class SettingsReader {
public:
    // The reader holds references to the section and the name, so it must not outlive the config
    // or that string.
    SettingsReader(dun::Media::Config& config, const BasicString<char>& mapName)
        : section(config["Settings"]), mapName(mapName) {}

    bool has(const BasicString<char>& key) const { return section.find(key) != section.end(); }

    // The result refers into the section, so it stays valid only while the config does.
    const BasicString<char>& text(const BasicString<char>& key) const {
        const auto found = section.find(key);
        if (found == section.end()) {
            DUN_THROW("Could not find \"" + key + "\" key in map settings configuration! [map=" + mapName +
                      "]");
        }
        return found->second;
    }

    // Any std::exception from the conversion becomes the key's own message; invalid never returns,
    // so no path falls off the end.
    std::int32_t integral(const BasicString<char>& key) const {
        const auto& value = text(key);
        try {
            return dun::Util::toIntegral<std::int32_t>(value);
        } catch (const std::exception&) {
            invalid(key, value);
        }
    }

    // Any non-zero integer is true; text that is not an integer is reported as invalid.
    bool flag(const BasicString<char>& key) const { return integral(key) != 0; }

    // A value that is no finite number is as invalid as one that is no number at all: a "nan" fade or
    // tile size would break every later step.
    float decimal(const BasicString<char>& key) const {
        const auto& value = text(key);
        float number = 0.0f;
        try {
            number = dun::Util::toDecimal<float>(value);
        } catch (const std::exception&) {
            invalid(key, value);
        }
        if (!std::isfinite(number)) {
            invalid(key, value);
        }
        return number;
    }

    // The text is parsed by Vec2f's string constructor, and its failure is reported like any
    // other.
    dun::Util::Vec2f pair(const BasicString<char>& key) const {
        const auto& value = text(key);
        try {
            return dun::Util::Vec2f(value);
        } catch (const std::exception&) {
            invalid(key, value);
        }
    }

    [[noreturn]] void invalid(const BasicString<char>& key, const BasicString<char>& value) const {
        DUN_THROW("\"" + key + "\" value is invalid! [map=" + mapName + "][value=" + value + "]");
    }

private:
    dun::Media::Config::Section& section;
    const BasicString<char>& mapName;
};

} // namespace

void Map::settingsFactory(dun::Media::Config& config) {
    // read refers to settings.name itself, so once the name is read below, every later message
    // carries it.
    SettingsReader read(config, settings.name);
    // The name is needed by every message below, so it is taken before anything else.
    settings.name = read.text("name");
    // Each setting is one attempt: a check of the map reports every bad one.
    if (checksumRequired) {
        // A missing key and a failed verification land in the same attempt, so either is reported
        // once for the checksum.
        attempt([&] {
            settings.checksum = read.text("checksum");
            MapChecksum::verify(config, settings.name);
        });
    } else {
        // Without the requirement, a missing checksum is stored as an empty string and nothing is
        // verified.
        settings.checksum = read.has("checksum") ? read.text("checksum") : String();
    }

    attempt([&] {
        // The raw text is kept to quote in the message. A size of zero passes the check.
        const String& tileText = read.text("tileDimensions");
        settings.tileSize = read.decimal("tileDimensions");
        if (settings.tileSize < 0.0f) {
            DUN_THROW("\"tileDimensions\" value cannot be < 0! [map=" + settings.name +
                      "][value=" + tileText + "]");
        }
    });
    attempt([&] { settings.fogOfWar = read.flag("fogOfWar"); });
    attempt([&] { settings.revealOfWar = read.flag("revealOfWar"); });
    attempt([&] { settings.fogThroughWalls = read.flag("fogThroughWalls"); });
    attempt([&] { settings.fogTillLastWall = read.flag("fogTillLastWall"); });
    attempt([&] { settings.fogTint = dun::Util::Vec4f(read.text("fogTint")); });
    attempt([&] { settings.floorFadeTime = read.decimal("floorFadeTime"); });
    attempt([&] { settings.deathFadeTime = read.decimal("deathFadeTime"); });
    attempt([&] { settings.cameraScale = read.decimal("cameraScale"); });
    // Cleared first, so a map without the key, or whose overlay skin fails to read, keeps no skin
    // name from the map loaded before it.
    settings.gameOverSkin = String();
    attempt([&] {
        settings.overlaySkinConfig = read.text("overlaySkinConfig");
        if (read.has("gameOverSkin")) {
            settings.gameOverSkin = read.text("gameOverSkin");
            // The skin is prepared in the skin manager before the animator is handed it from
            // there.
            skins.prepareSkin(settings.overlaySkinConfig, settings.gameOverSkin, getMapTag());
            screens.getGameOverAnimator().setSkin(skins[settings.overlaySkinConfig], settings.gameOverSkin);
        }
    });
    attempt([&] { settings.inventoryTextSize = read.integral("inventoryTextSize"); });
    attempt([&] { settings.inventoryIconDimensions = read.pair("inventoryIconDimensions"); });
    attempt([&] { settings.inventoryIconGap = read.pair("inventoryIconGap"); });

    // Emptied first, so a missing or bad soundtrackSize leaves no music from the previous map.
    soundtrack.clear();
    soundtrackIndex = 0;
    attempt([&] {
        const std::int32_t trackCount = read.integral("soundtrackSize");
        for (std::int32_t i = 0; i < trackCount; ++i) {
            // A missing soundtrackN ends the attempt with the tracks before it already added; a
            // count of zero or below adds none.
            const String& track = read.text("soundtrack" + dun::Util::toString(i));
            soundtrack.push_back(&(*audio)[configs.getPrefix() + track]);
        }
    });
    attempt([&] { settings.randomizeSoundtrack = read.flag("randomizeSoundtrack"); });

    // The settings count as one step done of the load.
    ++loadProgress;
}

void Map::applySettings() {
    // A map that is only checked (beside the game's own, on a thread of its own) leaves the game's
    // camera alone.
    if (worldCanvas != nullptr && !windowless) {
        worldCanvas->view.scale = {settings.cameraScale, settings.cameraScale};
    }
    // Example: a tile size of 32 gives a scale of {32, 32}, an inverse of {1/32, 1/32}, a half of
    // {32, 16} and a half inverse of {1/32, 1/16}.
    const float size = settings.tileSize;
    worldScale = {size, size};
    worldScaleInverse = {1.0f / size, 1.0f / size};
    worldScaleHalf = {size, size / 2.0f};
    worldScaleHalfInverse = {1.0f / size, 2.0f / size};
}

// Broken maps made from the shipped Cellar, one fault each: every one must end its load with the message
// that names the fault, through the game's own path (the loader thread, the pending worker exception, the
// main loop's throw) and through `dunmoor-pack validate`, and neither may crash, hang or leak.
#include "Map.h"
#include "MapChecksum.h"
#include "Media/Config.h"
#include "Pipeline.h"
#include "System/Window.h"
#include "support/FirstLine.h"
#include "support/GameFolder.h"
#include "support/MapFixture.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using String = dun::Util::BasicString<char>;

namespace {

// One change to one file of the map folder.
struct Edit {
    enum Kind {
        SetKey,      // the key's value in the section (the key must be there)
        DropKey,     // the key's line in the section
        AddKey,      // a new line right under the section's header
        Append,      // text at the end of the file
        ReplaceText, // the first occurrence of a text (which must be there)
        WriteFile,   // the whole file
        RemoveFile,  // the file
    };
    // Which of the changes below this edit makes to its file.
    Kind kind;
    std::string file;
    std::string section;
    // The key name for key edits; for ReplaceText, the text to find.
    std::string key;
    // The new value, the text to append, the replacement text or the whole file's bytes, by kind.
    std::string value;
};

// Key and Append helpers default to Map.txt; pass another file to edit a skin configuration.
Edit set(const std::string& section, const std::string& key, const std::string& value,
         const std::string& file = "Map.txt") {
    return {Edit::SetKey, file, section, key, value};
}
Edit drop(const std::string& section, const std::string& key, const std::string& file = "Map.txt") {
    return {Edit::DropKey, file, section, key, ""};
}
Edit add(const std::string& section, const std::string& key, const std::string& value,
         const std::string& file = "Map.txt") {
    return {Edit::AddKey, file, section, key, value};
}
Edit append(const std::string& text, const std::string& file = "Map.txt") {
    return {Edit::Append, file, "", "", text};
}
// Only the first occurrence of from is replaced.
Edit replace(const std::string& file, const std::string& from, const std::string& to) {
    return {Edit::ReplaceText, file, "", from, to};
}
Edit write(const std::string& file, const std::string& bytes) {
    return {Edit::WriteFile, file, "", "", bytes};
}
Edit removeFile(const std::string& file) {
    return {Edit::RemoveFile, file, "", "", ""};
}

// One broken map of the corpus: its name is also the test's name, so it must be unique and may
// hold only letters, digits and underscores.
struct BrokenMap {
    const char* name;
    std::vector<Edit> edits;
    // The first line of the message; "{dir}" stands for the map folder (ending with '/').
    std::string message;
    // Made right after the edits, unless the fault is in the checksum itself.
    bool restamp = true;
};

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Creates missing parent folders first, so a written file may sit in a new subfolder; the write
// replaces any old content.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Strips spaces, tabs and carriage returns from both ends, so "  name = x\r" gives "name = x";
// blank text gives "".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Applies a key edit to the text of a configuration file, line by line.
std::string editKey(const std::string& text, const Edit& edit) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    bool inSection = false;
    bool done = false;
    // Stops after the first change, so only the first matching key or section is touched.
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        const std::string line = trimmed(lines[i]);
        // A header line sets whether later lines belong to the wanted section.
        if (!line.empty() && line[0] == '[') {
            inSection = line == "[" + edit.section + "]";
            // AddKey puts the new line directly under the wanted section's header, before its
            // existing keys.
            if (inSection && edit.kind == Edit::AddKey) {
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             edit.key + " = " + edit.value);
                done = true;
            }
            continue;
        }
        const auto equals = line.find('=');
        // Matches on the trimmed text left of the first '=', so spacing around the key does not
        // matter.
        if (!inSection || equals == std::string::npos || trimmed(line.substr(0, equals)) != edit.key) {
            continue;
        }
        if (edit.kind == Edit::SetKey) {
            // The line is rewritten as "key = value", dropping its old spacing.
            lines[i] = edit.key + " = " + edit.value;
        } else {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        }
        done = true;
    }
    // A missing key or section fails the test, but the unchanged text is still returned and
    // written.
    EXPECT_TRUE(done) << "no [" << edit.section << "] " << edit.key << " in " << edit.file;
    std::string out;
    for (const auto& line : lines) {
        // Every line gets a '\n', including the last one.
        out += line + "\n";
    }
    return out;
}

void apply(const fs::path& folder, const Edit& edit) {
    const fs::path path = folder / edit.file;
    switch (edit.kind) {
    case Edit::SetKey:
    case Edit::DropKey:
    case Edit::AddKey:
        writeFile(path, editKey(readFile(path), edit));
        break;
    case Edit::Append:
        // The newline keeps appended text, such as a new section header, off the file's last line.
        writeFile(path, readFile(path) + "\n" + edit.value);
        break;
    case Edit::ReplaceText: {
        std::string text = readFile(path);
        const auto at = text.find(edit.key);
        // On failure ASSERT returns from apply without writing anything.
        ASSERT_NE(at, std::string::npos) << "no \"" << edit.key << "\" in " << edit.file;
        writeFile(path, text.replace(at, edit.key.size(), edit.value));
        break;
    }
    case Edit::WriteFile:
        writeFile(path, edit.value);
        break;
    case Edit::RemoveFile:
        // fs::remove gives false when there was no file, so a misnamed file fails the test.
        ASSERT_TRUE(fs::remove(path)) << edit.file;
        break;
    }
}

// The shipped Cellar unpacked into the folder, as a map maker would have it before packing.
void unpackCellar(const fs::path& folder) {
    test::unpackShippedMap("Cellar", folder);
}

// Puts the folder in place of each "{dir}": "{dir}vault.txt" with "/tmp/a/" gives
// "/tmp/a/vault.txt".
std::string withFolder(std::string text, const std::string& folder) {
    for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at)) {
        // 5 is the length of "{dir}".
        text.replace(at, 5, folder);
        // The search resumes after the inserted folder, so a folder path containing "{dir}" is not
        // replaced again.
        at += folder.size();
    }
    return text;
}

// Test names say which case failed; the bytes of the case would not.
void PrintTo(const BrokenMap& broken, std::ostream* out) {
    *out << broken.name;
}

// Text that no loader can read as an image or a map configuration; it is used for both.
const std::string garbage = "this is not what the file should hold\n\x01\x02\x03";

// Each entry lists its edits to the unpacked Cellar, applied in order, and the first line of the
// message it must produce. Only the three checksum cases skip restamping: one writes a wrong
// checksum, one changes a setting under the old checksum, and one removes the checksum key.
// MapFileGarbage is restamped, yet its message has no [map=...] because the name was never read.
// Messages with a file path carry "{dir}" where the temporary folder goes.
const BrokenMap corpus[] = {
    // The checksum and the settings.
    {"WrongChecksum",
     {set("Settings", "checksum", "1234abcd")},
     "Map may be corrupted! Invalid checksum [map=The Cellar]",
     false},
    {"EditedAfterPacking",
     {set("Settings", "fogOfWar", "0")},
     "Map may be corrupted! Invalid checksum [map=The Cellar]",
     false},
    {"NoChecksum",
     {drop("Settings", "checksum")},
     "Could not find \"checksum\" key in map settings configuration! [map=The Cellar]",
     false},
    {"NoName", {drop("Settings", "name")}, "Could not find \"name\" key in map settings configuration!"},
    {"NoTileSize",
     {drop("Settings", "tileDimensions")},
     "Could not find \"tileDimensions\" key in map settings configuration! [map=The Cellar]"},
    {"NegativeTileSize",
     {set("Settings", "tileDimensions", "-64")},
     "\"tileDimensions\" value cannot be < 0! [map=The Cellar][value=-64]"},
    {"FogFlagNotANumber",
     {set("Settings", "fogOfWar", "yes")},
     "\"fogOfWar\" value is invalid! [map=The Cellar][value=yes]"},
    {"FadeNotFinite",
     {set("Settings", "floorFadeTime", "nan")},
     "\"floorFadeTime\" value is invalid! [map=The Cellar][value=nan]"},
    {"IconSizeNotAPair",
     {set("Settings", "inventoryIconDimensions", "{ big }")},
     "\"inventoryIconDimensions\" value is invalid! [map=The Cellar][value={ big }]"},
    {"TextSizeNotANumber",
     {set("Settings", "inventoryTextSize", "twenty")},
     "\"inventoryTextSize\" value is invalid! [map=The Cellar][value=twenty]"},
    {"SoundtrackShorterThanSaid",
     {set("Settings", "soundtrackSize", "3")},
     "Could not find \"soundtrack2\" key in map settings configuration! [map=The Cellar]"},
    {"SoundtrackFileMissing",
     {set("Settings", "soundtrack1", "music/none.mp3")},
     "Could not load sound in audio manager! [address={dir}music/none.mp3][exception=Could not load file! "
     "[filepath={dir}music/none.mp3]"},
    {"OverlaySkinsMissing",
     {set("Settings", "overlaySkinConfig", "None.txt")},
     "Could not load a skin config! [address=None.txt][map=The Cellar][exception=Could not load "
     "configuration in config manager! [address={dir}None.txt]"},
    {"GameOverSkinMissing",
     {set("Settings", "gameOverSkin", "nothing")},
     "Could not load a skin config! [address=OverlaySkins.txt][map=The Cellar][exception=Could not find a "
     "skin! [skin=nothing][skinConfig=OverlaySkins.txt][map=The Cellar]"},
    // Tiles.
    {"TileIdTwice",
     {set("Tiles", "Moss", "1")},
     "Tile value (ID) duplicate in map configuration! [map=The Cellar][ID=1]"},
    {"TileIdNotANumber",
     {set("Tiles", "Moss", "two")},
     "Tile in map configuration is not a valid ID! [map=The Cellar][tile=Moss]"},
    {"TileWithoutSection",
     {add("Tiles", "Lava", "7")},
     "Could not find a tile section in map configuration! [map=The Cellar][tile=Lava]"},
    {"TileWithoutType",
     {drop("Moss", "type")},
     "Could not find \"type\" key in tile configuration! [map=The Cellar][tile=Moss]"},
    {"TileOfUnknownType", {set("Moss", "type", "lava")}, "Unknown tile type object requested! [type=lava]"},
    {"WallOverMissingTile",
     {set("Wall", "floorTile", "9")},
     "Tile's \"floorTile\" could not be found (doesn't exist, or hasn't loaded before this tile)! [map=The "
     "Cellar][tile=Wall][floorTile=9]"},
    {"WallOverItself",
     {set("Wall", "floorTile", "3")},
     "Tile's \"floorTile\" leads back to the tile itself! [map=The Cellar][tile=Wall][floorTile=3]"},
    {"TileSkinMissing",
     {set("Flagstone", "skin", "nothing")},
     "Could not load a skin config! [address=TileSkins.txt][map=The Cellar][tile=Flagstone][exception=Could "
     "not find a skin! [skin=nothing][skinConfig=TileSkins.txt][map=The Cellar][tile=Flagstone]"},
    {"TileSkinFileMissing",
     {set("Flagstone", "skinConfig", "None.txt")},
     "Could not load a skin config! [address=None.txt][map=The Cellar][tile=Flagstone][exception=Could not "
     "load configuration in config manager! [address={dir}None.txt]"},
    {"TileHeuristicNotANumber",
     {set("Flagstone", "heuristic", "far")},
     "\"heuristic\" is not a valid number! [section=Flagstone][value=far][map=The Cellar][tile=Flagstone]"},
    // Floors and their layout files.
    {"FloorIdTwice",
     {set("Floors", "Vault", "0")},
     "Floor value (ID) duplicate in map configuration! [map=The Cellar][ID=0]"},
    {"FloorIdNotANumber",
     {set("Floors", "Vault", "down")},
     "Floor in map configuration is not a valid ID! [map=The Cellar][floor=Vault]"},
    {"FloorWithoutSection",
     {add("Floors", "Attic", "2")},
     "Could not find a floor section in map configuration! [map=The Cellar][floor=Attic]"},
    {"FloorWithoutSize",
     {drop("Vault", "dimensions")},
     "Could not find \"dimensions\" key in floor configuration! [map=The Cellar][floor=Vault]"},
    {"FloorWithoutLayout",
     {drop("Vault", "floorBinary")},
     "Could not find \"floorBinary\" key in floor configuration! [map=The Cellar][floor=Vault]"},
    {"LayoutFileMissing", {removeFile("vault.txt")}, "Could not load file! [filepath={dir}vault.txt]"},
    {"LayoutShorterThanSaid",
     {set("Vault", "dimensions", "{ 14, 11 }")},
     "Floor file rows does not match specified number of rows in floor configuration! [map=The "
     "Cellar][floor=Vault][file rows=10][floor rows=11]"},
    {"LayoutNarrowerThanSaid",
     {set("Vault", "dimensions", "{ 15, 10 }")},
     "Floor file columns does not match specified number of columns in floor configuration! [map=The "
     "Cellar][floor=Vault][file cols=14][floor cols=15]"},
    {"LayoutCellNotANumber",
     {replace("vault.txt", "3 3 3", "3 x 3")},
     "Tile in floor file not a valid ID! [map=The Cellar][floor=Vault][tile=x][location={ 1, 0 }]"},
    {"LayoutCellOfNoTile",
     {replace("vault.txt", "3 3 3", "3 9 3")},
     "Could not find tile (ID) used in floor file! [map=The Cellar][floor=Vault][tile=9][location={ 1, 0 }]"},
    {"LayoutRowCut",
     {replace("cellar.txt", "3 1 1 2 3 1 1 3", "3 1 1 2 3 1 1")},
     "Floor file columns does not match specified number of columns in floor configuration! [map=The "
     "Cellar][floor=Cellar][file cols=13][floor cols=14]"},
    // Items.
    {"ItemIdTwice",
     {set("Items", "Coins", "0")},
     "Item value (ID) duplicate in map configuration! [map=The Cellar][ID=0]"},
    {"ItemIdNotANumber",
     {set("Items", "Coins", "lots")},
     "Item in map configuration is not a valid ID! [map=The Cellar][item=Coins]"},
    {"ItemWithoutSection",
     {add("Items", "Ruby", "20")},
     "Could not find an item section in map configuration! [map=The Cellar][item=Ruby]"},
    {"ItemWithoutType",
     {drop("Coins", "type")},
     "Could not find \"type\" key in item configuration! [map=The Cellar][item=Coins]"},
    {"ItemOfUnknownType", {set("Coins", "type", "gem")}, "Unknown item type object requested! [type=gem]"},
    {"WeaponOfUnknownType",
     {set("Sword", "weaponType", "bow")},
     "Weapon type does not exist! [type=bow][map=The Cellar][item=Sword]"},
    {"WeaponWithoutDamage",
     {drop("Sword", "damage")},
     "Could not find \"damage\" key in configuration! [section=Sword][map=The Cellar][item=Sword]"},
    {"ProjectileSpeedNotANumber",
     {set("Sling", "projectileVelocity", "fast")},
     "\"projectileVelocity\" is not a valid number! [section=Sling][value=fast][map=The Cellar][item=Sling]"},
    {"ItemIconMissing",
     {set("IronKey", "inventorySkin", "nothing")},
     "Could not load a skin config! [address=PropSkins.txt][map=The Cellar][item=IronKey][exception=Could "
     "not find a skin! [skin=nothing][skinConfig=PropSkins.txt][map=The Cellar][item=IronKey]"},
    {"WeaponSoundMissing",
     {set("Sword", "useSound", "sounds/none.mp3")},
     "Could not load sound in audio manager! [address={dir}sounds/none.mp3][exception=Could not load file! "
     "[filepath={dir}sounds/none.mp3]"},
    // Entities and the keys of each kind.
    {"EntityIdTwice",
     {set("Entities", "Barrel", "5")},
     "Entity value (ID) duplicate in map configuration! [map=The Cellar][ID=5]"},
    {"EntityIdNotANumber",
     {set("Entities", "Barrel", "barrel")},
     "Entity in map configuration does not have a valid ID! [map=The Cellar][entity=Barrel]"},
    {"EntityWithoutSection",
     {add("Entities", "Ghost", "40")},
     "Could not find an entity section in map configuration! [map=The Cellar][entity=Ghost]"},
    {"EntityWithoutType",
     {drop("Barrel", "type")},
     "Could not find \"type\" key in entity configuration! [map=The Cellar][entity=Barrel]"},
    {"EntityOfUnknownType",
     {set("Barrel", "type", "tree")},
     "Unknown entity type object requested! [type=tree]"},
    {"EntityOnMissingFloor",
     {set("Barrel", "floor", "5")},
     "Entity validation failed, returned floor that doesn't exist! [map=The Cellar][entity ID=4][floor "
     "ID=5]"},
    {"EntityOfNegativeSize",
     {set("Barrel", "dimensions", "{ -1, 1 }")},
     "Entity cannot have negative dimensions! [map=The Cellar][entity=Barrel][dimensions={ -1, 1 }]"},
    {"PlayerOfNoSize",
     {set("Wanderer", "dimensions", "{ 0, 0.5 }")},
     "Dynamic entity cannot have <= 0 dimensions! [map=The Cellar][entity=Wanderer][dimensions={ 0, 0.5 }]"},
    {"NoPlayer",
     {drop("Entities", "Wanderer")},
     "Could not find a player entity section in map configuration! [map=The Cellar]"},
    {"EntityWithoutPosition",
     {add("Entities", "Twin", "99"), append("[Twin]\ntype = player\n")},
     "Could not find \"position\" key in configuration! [section=Twin][map=The Cellar][entity=Twin]"},
    {"PlayerHealthNotANumber",
     {set("Wanderer", "health", "lots")},
     "\"health\" is not a valid number! [section=Wanderer][value=lots][map=The Cellar][entity=Wanderer]"},
    {"PlayerCarriesMissingItem",
     {set("Wanderer", "inventory", "10, 77")},
     "Item ID does not exist! [itemID=77][map=The Cellar][entity=Wanderer]"},
    {"PlayerSkinMissing",
     {set("Wanderer", "skinIdle", "nothing")},
     "Could not load a skin config! [address=PlayerSkins.txt][map=The "
     "Cellar][entity=Wanderer][exception=Could not find a skin! "
     "[skin=nothing0][skinConfig=PlayerSkins.txt][map=The Cellar][entity=Wanderer]"},
    {"StaticWithoutSkinFile",
     {drop("Barrel", "skinConfig")},
     "Could not find \"skinConfig\" key in configuration! [section=Barrel][map=The Cellar][entity=Barrel]"},
    {"ItemEntityOfMissingItem",
     {set("KeyOnTheFloor", "item", "7")},
     "Item for item entity doesn't exist! [itemID=7][map=The Cellar][entity=KeyOnTheFloor]"},
    {"PortalToMissingFloor",
     {set("StairsDown", "targetFloor", "4")},
     "Target floor does not exist! [floor=4][map=The Cellar][entity=StairsDown]"},
    {"PortalOffTheFloor",
     {set("StairsDown", "targetPosition", "{ 40, 40 }")},
     "Target destination is not a valid position on floor! [target={ 40, 40 }][map=The "
     "Cellar][entity=StairsDown]"},
    {"PortalSoundMissing",
     {set("StairsDown", "useSound", "sounds/none.mp3")},
     "Could not load sound in audio manager! [address={dir}sounds/none.mp3][exception=Could not load file! "
     "[filepath={dir}sounds/none.mp3]"},
    {"TriggerOfMissingEntity",
     {set("PressurePlate", "targetEntities", "13, 99")},
     "Entity target ID does not exist! [entityID=99][map=The Cellar][entity=PressurePlate]"},
    {"TriggerWithoutDelay",
     {drop("Welcome", "delay")},
     "Could not find \"delay\" key in configuration! [section=Welcome][map=The Cellar][entity=Welcome]"},
    {"TextWithoutMessage",
     {drop("Greeting", "message")},
     "Could not find \"message\" key in configuration! [section=Greeting][map=The Cellar][entity=Greeting]"},
    {"DoorWithoutClosingTime",
     {drop("IronDoor", "closingTime")},
     "Could not find \"closingTime\" key in configuration! [section=IronDoor][map=The "
     "Cellar][entity=IronDoor]"},
    {"DoorKeyNotAnItem",
     {set("IronDoor", "unlockItem", "key")},
     "Item ID was not a valid integer! [ID=key][map=The Cellar][entity=IronDoor]"},
    {"ChestDropsMissingEntity",
     {set("OldChest", "dropEntities", "10, 98")},
     "Entity ID does not exist! [entityID=98][map=The Cellar][entity=OldChest]"},
    {"TrapDamageNotANumber",
     {set("SpikeTrap", "triggeredDamage", "ouch")},
     "\"triggeredDamage\" is not a valid number! [section=SpikeTrap][value=ouch][map=The "
     "Cellar][entity=SpikeTrap]"},
    {"SpawnerOfMissingEntity",
     {set("CandleGrate", "spawnEntities", "16, 97")},
     "Entity ID does not exist! [itemID=97][map=The Cellar][entity=CandleGrate]"},
    {"CheckpointWithoutDelay",
     {drop("Landing", "checkpointDelay")},
     "Could not find \"checkpointDelay\" key in configuration! [section=Landing][map=The "
     "Cellar][entity=Landing]"},
    {"RevealerWithoutRadius",
     {drop("BackRoomLantern", "radius")},
     "Could not find \"radius\" key in configuration! [section=BackRoomLantern][map=The "
     "Cellar][entity=BackRoomLantern]"},
    {"EnemyPathNotAPath",
     {set("Ghoul", "path", "{ 10.5 }, here")},
     "Path Vector was not valid! [path={ 10.5 }][map=The Cellar][entity=Ghoul]"},
    {"EnemyGroupNotANumber",
     {set("Ghoul", "targetGroups", "players")},
     "Group ID was not a valid integer! [ID=players][map=The Cellar][entity=Ghoul]"},
    // Skin configurations and the files they name.
    {"SkinFileMissing",
     {removeFile("PropSkins.txt")},
     "Could not load a skin config! [address=PropSkins.txt][map=The Cellar][item=Coins][exception=Could not "
     "load configuration in config manager! [address={dir}PropSkins.txt]"},
    {"SkinSectionMissing",
     {drop("Skins", "barrel0", "PropSkins.txt")},
     "Could not load a skin config! [address=PropSkins.txt][map=The Cellar][entity=Barrel][exception=Could "
     "not find a skin! [skin=barrel0][skinConfig=PropSkins.txt][map=The Cellar][entity=Barrel]"},
    {"SkinWithoutFrames",
     {drop("idle0", "frames", "PlayerSkins.txt")},
     "Could not load a skin config! [address=PlayerSkins.txt][map=The "
     "Cellar][entity=Wanderer][exception=Could not find \"frames\" key in skin! "
     "[section=idle0][skinConfig=PlayerSkins.txt][map=The Cellar][entity=Wanderer]"},
    {"SkinFramesNotANumber",
     {set("idle0", "frames", "four", "PlayerSkins.txt")},
     "Could not load a skin config! [address=PlayerSkins.txt][map=The "
     "Cellar][entity=Wanderer][exception=\"frames\" in skin configuration is not a valid integer value! "
     "[skin=idle0][frames=four][skinConfig=PlayerSkins.txt][map=The Cellar][entity=Wanderer]"},
    {"SkinOfNoFrames",
     {set("idle0", "frames", "0", "PlayerSkins.txt")},
     "Could not load a skin config! [address=PlayerSkins.txt][map=The "
     "Cellar][entity=Wanderer][exception=\"frames\" value for skin has to be greater than 0! "
     "[section=idle0][skinConfig=PlayerSkins.txt][map=The Cellar][entity=Wanderer]"},
    {"SkinSheetMissing",
     {set("idle0", "sheetImage", "images/none.png", "PlayerSkins.txt")},
     "Could not load image in texture manager! [address={dir}images/none.png][exception=Could not find "
     "image! [filepath={dir}images/none.png]"},
    {"SkinSheetOfNoFrames",
     {set("idle0", "sheetDimensions", "{ 0, 1 }", "PlayerSkins.txt")},
     "Could not load a skin config! [address=PlayerSkins.txt][map=The "
     "Cellar][entity=Wanderer][exception=Frame UV moved beyond the sheetDimensions, and is not overloaded! "
     "[frame=0][section=idle0][skinConfig=PlayerSkins.txt][map=The Cellar][entity=Wanderer]"},
    {"SkinChainLoop",
     {add("idle0", "nextSkin", "idle0", "PlayerSkins.txt")},
     "Could not load a skin config! [address=PlayerSkins.txt][map=The "
     "Cellar][entity=Wanderer][exception=Cannot have an infinite loop of skin chaining! [chain=\"idle0\" -> "
     "\"idle0\"][skinConfig=PlayerSkins.txt][map=The Cellar][entity=Wanderer]"},
    {"ImageNotAnImage",
     {write("images/props/barrel.png", garbage)},
     "Could not load image in texture manager! [address={dir}images/props/barrel.png][exception=Image "
     "decoder error! [file={dir}images/props/barrel.png, error=unknown image type]"},
    {"ImageEmpty",
     {write("images/tiles/moss.png", "")},
     "Could not load image in texture manager! [address={dir}images/tiles/moss.png][exception=Image decoder "
     "error! [file={dir}images/tiles/moss.png, error=unknown image type]"},
    {"MapFileGarbage",
     {write("Map.txt", garbage)},
     "Could not find \"name\" key in map settings configuration!"},
};

// A window whose context the map's loaders share, as the game has one; nothing pending from before.
class CellarFolder : public testing::Test {
protected:
    // Sets up each test: a live window whose contexts the texture manager shares, and the data
    // package in the runtime folder.
    CellarFolder() {
        // Sets the shared running flag before any loading starts.
        running = true;
        // Drops any exception a previous test left pending, so it cannot be taken for this test's
        // failure.
        takePendingWorkerException();
        window = std::make_unique<dun::System::Window>("BrokenMap", dun::Util::Vec2i(64, 64));
        textureManager.createContexts(*window);
        dataPackage = (std::string(DUN_RUNTIME_DIR) + "/dunmoor.dp:").c_str();
    }
    // Contexts are deleted while the window they were made from still exists, then shared managers
    // are cleared and the data package name goes back to its default.
    ~CellarFolder() override {
        textureManager.clear();
        textureManager.deleteContexts();
        dataPackage = "dunmoor.dp:";
        window.reset();
        packageManager.clear();
        audioManager.clear();
        // Takes any late worker failure, so it does not carry over into the next test.
        takePendingWorkerException();
    }
};

// Adds one BrokenMap parameter per test on top of the window setup.
class BrokenMapCorpus : public CellarFolder, public testing::WithParamInterface<BrokenMap> {};

// What the main loop throws once the map has reported its failure; images fail on the texture
// loaders, after the load itself has ended.
std::string gameMessage(const std::string& folder) {
    // Failures found while loading are reported through setPendingWorkerException, as in the game.
    Map map(setPendingWorkerException);
    map.load(String(folder.c_str()));
    map.waitForLoad();
    // Waits up to 30 seconds, polling every 10 ms, for the failure to show up, since image
    // failures arrive from the texture loaders after waitForLoad returns.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::exception_ptr failure;
    while (!(failure = takePendingWorkerException()) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!failure) {
        // A readable marker, so the EXPECT_EQ output shows that no failure came at all.
        return "<no failure>";
    }
    // Puts the failure back so the pipeline update rethrows it the way the main loop would; only
    // the first line of its message is kept.
    setPendingWorkerException(failure);
    return test::firstLine([] { updatePipeline(); });
}

std::string validateMessage(const std::string& folder, int& status) {
    test::TempDir logs;
    const fs::path err = logs.path() / "err";
    // Quoted paths keep spaces intact; standard output is dropped and standard error goes to a
    // temporary file, whose first line is compared.
    const std::string command = "'" + std::string(DUN_RUNTIME_DIR) + "/dunmoor-pack' validate '" + folder +
                                "' >/dev/null 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    // Exit code when the tool exited normally; -1 when a signal ended it, so a crash fails the
    // status check.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return test::firstLine(readFile(err));
}

} // namespace

TEST_P(BrokenMapCorpus, GivesItsMessageInTheGameAndInValidate) {
    const BrokenMap& broken = GetParam();
    test::TempDir dir;
    // Each test gets its own temporary copy, so edits never reach the shipped map or another case.
    unpackCellar(dir.path());
    for (const Edit& edit : broken.edits) {
        apply(dir.path(), edit);
    }
    if (broken.restamp) {
        // Recomputes the checksum over the edited Map.txt, so loading gets past the checksum check
        // and reaches the planted fault.
        const fs::path mapFile = dir.path() / "Map.txt";
        writeFile(mapFile, test::withChecksum(readFile(mapFile)));
    }
    // The trailing '/' matches the "{dir}" form in the expected messages.
    const std::string folder = dir.path().string() + "/";
    const std::string expected = withFolder(broken.message, folder);

    EXPECT_EQ(gameMessage(folder), expected);
    int status = 0;
    // The game's first line ends where a quoted message's source lines begin; the validator takes those
    // lines out, so its line goes on to close the quoting brackets.
    const std::string validated = validateMessage(folder, status);
    // The validator's line must begin with the game's full first line.
    EXPECT_EQ(validated.substr(0, expected.size()), expected);
    // After that prefix only ']' characters may follow; they close the brackets of quoted inner
    // messages. For example, "...[exception=Could not load file! [filepath=X]" is followed by one
    // more ']'.
    EXPECT_EQ(validated.find_first_not_of(']', expected.size()), std::string::npos) << validated;
    // The validator must report a broken map with exit status 1.
    EXPECT_EQ(status, 1);
}

// Names each instantiated test after its BrokenMap name, such as
// Cellar/BrokenMapCorpus.GivesItsMessageInTheGameAndInValidate/NoName.
INSTANTIATE_TEST_SUITE_P(Cellar, BrokenMapCorpus, testing::ValuesIn(corpus),
                         [](const testing::TestParamInfo<BrokenMap>& info) { return info.param.name; });

// The corpus itself: the unbroken map loads in both, so every message above comes from its one fault.
TEST_F(CellarFolder, TheUnbrokenCellarLoadsInTheGameAndInValidate) {
    test::TempDir dir;
    unpackCellar(dir.path());
    const std::string folder = dir.path().string() + "/";
    // The same load path as gameMessage, but here no failure may be left pending after the load.
    Map map(setPendingWorkerException);
    map.load(String(folder.c_str()));
    map.waitForLoad();
    EXPECT_EQ(map.getName(), "The Cellar");
    EXPECT_FALSE(takePendingWorkerException());
    int status = 0;
    // Only the exit status matters here; 0 means the validator found no fault.
    validateMessage(folder, status);
    EXPECT_EQ(status, 0);
}

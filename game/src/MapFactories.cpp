/*
 * Builds a map's tables and floors from its configuration in stages. populateManagers reads the
 * name and requires the four sections. It then registers items, tiles and entities by ID, each
 * entry in its own attempt, and keys that fail are added to leftOut so later passes skip them.
 * tileFactory then runs each registered tile's init. floorFactory loads each floor's layout file,
 * checks its row and column counts against the configured dimensions, creates the floor and binds
 * each cell to a registered tile. Floors that fail go into brokenFloors, which the entity pass
 * reads. Both factories look up tiles registered by populateManagers, so populateManagers must run
 * first.
 */
#include "Entity.h"
#include "Isometric.h"
#include "Item.h"
#include "Load.h"
#include "Map.h"
#include "MapCell.h"
#include "MapFloor.h"
#include "Tile.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <optional>

namespace {

using dun::Util::BasicString;

// The messages of one registration section.
struct RegistrationTexts {
    const char* section;
    const char* missingSection;
    const char* invalidId;
    const char* duplicate;
    const char* missingType;
    const char* nullObject;
    const char* bracket;
};

const RegistrationTexts itemTexts{"Items",
                                  "Could not find an item section in map configuration!",
                                  "Item in map configuration is not a valid ID!",
                                  "Item value (ID) duplicate in map configuration!",
                                  "Could not find \"type\" key in item configuration!",
                                  "Item object null in item factory!",
                                  "[item="};
const RegistrationTexts tileTexts{"Tiles",
                                  "Could not find a tile section in map configuration!",
                                  "Tile in map configuration is not a valid ID!",
                                  "Tile value (ID) duplicate in map configuration!",
                                  "Could not find \"type\" key in tile configuration!",
                                  "Tile object null in tile factory!",
                                  "[tile="};
const RegistrationTexts entityTexts{"Entities",
                                    "Could not find an entity section in map configuration!",
                                    "Entity in map configuration does not have a valid ID!",
                                    "Entity value (ID) duplicate in map configuration!",
                                    "Could not find \"type\" key in entity configuration!",
                                    "Entity object null in entity factory!",
                                    "[entity="};

// One entry of a registration section, registered under its ID.
template <typename Table, typename Make>
void registerEntry(dun::Media::Config& config, const RegistrationTexts& texts, const BasicString<char>& tag,
                   Table& table, Make& make, const BasicString<char>& key) {
    // With tag T and key "sword", this gives " T[item=sword]".
    const BasicString<char> context = " " + tag + texts.bracket + key + "]";
    // Each key listed in the registration section must also name its own section holding its
    // settings; the key's value in the registration section is its ID.
    if (!config.hasSection(key)) {
        DUN_THROW(texts.missingSection + context);
    }
    std::int32_t id = 0;
    try {
        id = dun::Util::toIntegral<std::int32_t>(config[texts.section][key]);
    } catch (const std::exception&) {
        // Any exception from the conversion, such as for text that is not a number, becomes the
        // section's invalid-ID message.
        DUN_THROW(texts.invalidId + context);
    }
    // The first key with a given ID keeps it; a later key with the same ID fails and is left out.
    if (table.find(id) != table.end()) {
        DUN_THROW(texts.duplicate + (" " + tag) + "[ID=" + dun::Util::toString(id) + "]");
    }
    auto& section = config[key];
    const auto type = section.find("type");
    if (type == section.end()) {
        DUN_THROW(texts.missingType + context);
    }
    auto object = make(type->second, id);
    if (object == nullptr) {
        DUN_THROW(texts.nullObject + context);
    }
    // The object is stored only after every check has passed, so a failed entry leaves nothing in
    // the table.
    table[id] = std::move(object);
}

// Registers every object of one section under its ID, made by make(type name, ID). Each entry is one
// attempt; the entries that failed (left out, when the map collects its faults) are returned.
template <typename Table, typename Make, typename Attempt>
std::vector<BasicString<char>> registerSection(dun::Media::Config& config, const RegistrationTexts& texts,
                                               const BasicString<char>& tag, Table& table, Make make,
                                               Attempt attempt) {
    std::vector<BasicString<char>> failed;
    for (const auto& key : config.getKeyNames(texts.section)) {
        // A false result from attempt marks the key as failed.
        if (!attempt([&] { registerEntry(config, texts, tag, table, make, key); })) {
            failed.push_back(key);
        }
    }
    return failed;
}

// Rows as the layout file holds them, each without the byte that ended the row before it. Rows end at a
// line feed or a NUL byte; a file that ends with one has no empty last row.
std::vector<BasicString<char>> layoutRows(const std::vector<std::uint8_t>& bytes) {
    std::vector<BasicString<char>> rows;
    const auto row = [&](std::size_t start, std::size_t end) {
        // Past the first row, each row begins with the separator that ended the one before.
        if (start > 0) {
            ++start;
        }
        // For "1 2\n3 4\n", the line feed at 3 gives row(0, 3) = "1 2", and the one at 7 gives
        // row(3, 7), moved to 4..7 = "3 4". Start is then 7, and the 8 bytes leave nothing after
        // it, so there are two rows. A carriage return before a line feed stays at the end of the
        // row.
        rows.emplace_back(reinterpret_cast<const char*>(bytes.data()) + start,
                          static_cast<std::uint32_t>(end - start));
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 10 || bytes[i] == 0) {
            row(start, i);
            start = i;
        }
    }
    // What follows the last separator is a row unless it is that separator alone.
    if (start == 0 ? !bytes.empty() : start + 1 < bytes.size()) {
        row(start, bytes.size());
    }
    return rows;
}

// A row's cells: split at single spaces, so two spaces make an empty cell and a leading space none. An
// empty row is one empty cell.
std::vector<BasicString<char>> layoutCells(const BasicString<char>& row) {
    if (row.isEmpty()) {
        return {BasicString<char>()};
    }
    return dun::Util::split(row, ' ');
}

BasicString<char> locationText(std::int32_t column, std::int32_t row) {
    // The column comes first: column 2, row 5 gives "{ 2, 5 }".
    return "{ " + dun::Util::toString(column) + ", " + dun::Util::toString(row) + " }";
}

} // namespace

void Map::populateManagers(dun::Media::Config& config) {
    // This is thrown directly, not through attempt, so without a name nothing else is checked.
    if (!config.hasSection("Settings") || !config.hasKey("Settings", "name")) {
        DUN_THROW(String("Could not find \"name\" key in map settings configuration!"));
    }
    settings.name = config["Settings"]["name"];
    const String tag = getMapTag();
    // Every missing section is said, but nothing is registered without all four.
    bool sectionsFound = true;
    for (const char* section : {"Tiles", "Items", "Floors", "Entities"}) {
        // &= still runs every attempt, so each missing section is noted before the load stops.
        sectionsFound &= attempt([&] {
            if (!config.hasSection(section)) {
                DUN_THROW("Could not find \"" + String(section) + "\" section in map configuration! " + tag);
            }
        });
    }
    if (!sectionsFound) {
        throw LoadStopped{};
    }
    // This wraps attempt as a callable the templates can take; its result tells whether the piece
    // ran without a fault.
    const auto tryEntry = [this](const std::function<void()>& piece) { return attempt(piece); };
    const auto leave = [this](const char* section, const std::vector<String>& keys) {
        for (const auto& key : keys) {
            // Each entry is stored as the section and the key joined by "/", for example
            // "Items/sword".
            leftOut.insert(section + ("/" + key));
        }
    };
    {
        // Each table is filled under its own mutex for the whole section, and the sections are
        // registered in this order: items, tiles, entities.
        std::lock_guard guard(itemMutex);
        leave("Items", registerSection(
                           config, itemTexts, tag, items,
                           [](const String& type, std::int32_t id) {
                               auto item = IItem::getItemObject(type);
                               if (item != nullptr) {
                                   // Items get their ID here, while tiles are given only the map.
                                   item->id = id;
                               }
                               return item;
                           },
                           tryEntry));
    }
    {
        std::lock_guard guard(tileMutex);
        leave("Tiles", registerSection(
                           config, tileTexts, tag, tiles,
                           [this](const String& type, std::int32_t) {
                               auto tile = ITile::getTileObject(type);
                               if (tile != nullptr) {
                                   tile->setMap(this);
                               }
                               return tile;
                           },
                           tryEntry));
    }
    {
        std::lock_guard guard(entityMutex);
        leave("Entities", registerSection(
                              config, entityTexts, tag, entities,
                              [this](const String& type, std::int32_t id) {
                                  auto entity = IEntity::getEntityObject(type);
                                  // Its init reads skins and sounds through the map, also for templates that
                                  // stand on no floor.
                                  if (entity != nullptr) {
                                      entity->id = id;
                                      entity->map = this;
                                  }
                                  return entity;
                              },
                              tryEntry));
    }
}

void Map::tileFactory(dun::Media::Config& config) {
    for (const auto& key : config.getKeyNames("Tiles")) {
        if (!isLeftOut("Tiles", key)) {
            // There is no try here: left-out keys are skipped, so each value that remains was
            // already converted during registration.
            const auto id = dun::Util::toIntegral<std::int32_t>(config["Tiles"][key]);
            // A tile that fails stays as far as it got: the cells that use it are still checked.
            attempt([&] { getTile(id)->init(config, key); });
        }
        // Every key is counted, whether left out or not, plus one step for the section after the
        // loop.
        ++loadProgress;
    }
    ++loadProgress;
}

void Map::floorFactory(dun::Media::Config& config) {
    const String tag = getMapTag();
    // Cells are square, with tileSize in both directions, for their isometric world position.
    const dun::Util::Vec2f tileDimensions(settings.tileSize, settings.tileSize);
    for (const auto& key : config.getKeyNames("Floors")) {
        if (cancelled) {
            return;
        }
        // A floor that fails is not made; what stands on it is not reported again.
        std::optional<std::int32_t> floorId;
        // floorId is set only once the ID parses, and created only once getFloor has made the
        // entry; the cleanup after the attempt depends on both.
        bool created = false;
        const bool made = attempt([&] {
            const String floorTag = " " + tag + "[floor=" + key + "]";
            if (!config.hasSection(key)) {
                DUN_THROW("Could not find a floor section in map configuration!" + floorTag);
            }
            try {
                floorId = dun::Util::toIntegral<std::int32_t>(config["Floors"][key]);
            } catch (const std::exception&) {
                DUN_THROW("Floor in map configuration is not a valid ID!" + floorTag);
            }
            const std::int32_t id = *floorId;
            // An existing floor with this ID is left as it is, and the cleanup below does not mark
            // it broken.
            if (hasFloor(id)) {
                DUN_THROW("Floor value (ID) duplicate in map configuration! " + tag +
                          "[ID=" + dun::Util::toString(id) + "]");
            }
            if (!config.hasKey(key, "dimensions")) {
                DUN_THROW("Could not find \"dimensions\" key in floor configuration!" + floorTag);
            }
            const dun::Util::Vec2i dimensions(config[key]["dimensions"]);
            if (!config.hasKey(key, "floorBinary")) {
                DUN_THROW("Could not find \"floorBinary\" key in floor configuration!" + floorTag);
            }

            std::vector<std::uint8_t> bytes;
            // The address is the configs prefix plus the file name. It is recorded before loading,
            // so it is kept even if loadBinary throws.
            layoutAddresses.push_back(configs.getPrefix() + config[key]["floorBinary"]);
            loadBinary(layoutAddresses.back(), bytes);
            const auto rows = layoutRows(bytes);
            // The rows must equal dimensions.y and each row's cells must equal dimensions.x; a
            // floor with x 3 and y 2 needs two rows of three cells each.
            if (static_cast<std::int64_t>(rows.size()) != dimensions.y()) {
                DUN_THROW("Floor file rows does not match specified number of rows in floor configuration!" +
                          floorTag + "[file rows=" + dun::Util::toString(rows.size()) +
                          "][floor rows=" + dun::Util::toString(dimensions.y()) + "]");
            }
            std::vector<std::vector<String>> cells;
            cells.reserve(rows.size());
            for (const auto& row : rows) {
                cells.push_back(layoutCells(row));
                if (static_cast<std::int64_t>(cells.back().size()) != dimensions.x()) {
                    DUN_THROW("Floor file columns does not match specified number of columns in floor "
                              "configuration!" +
                              floorTag + "[file cols=" + dun::Util::toString(cells.back().size()) +
                              "][floor cols=" + dun::Util::toString(dimensions.x()) + "]");
                }
            }

            // Counts checked first, so the floor is only made with dimensions its file really has.
            MapFloor& floor = getFloor(id);
            created = true;
            floor.setMap(this);
            floor.create(id, dimensions);
            // r walks the rows (y) and c the columns (x); getCell and the location text take the
            // column first.
            for (std::int32_t r = 0; r < dimensions.y(); ++r) {
                for (std::int32_t c = 0; c < dimensions.x(); ++c) {
                    const String& text = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                    const String location = "[location=" + locationText(c, r) + "]";
                    std::int32_t tileId = 0;
                    try {
                        tileId = dun::Util::toIntegral<std::int32_t>(text);
                    } catch (const std::exception&) {
                        DUN_THROW("Tile in floor file not a valid ID!" + floorTag + "[tile=" + text.trim() +
                                  "]" + location);
                    }
                    ITile* tile = nullptr;
                    {
                        // The lock is held only for the lookup, and the tile pointer is used after
                        // it is released.
                        std::lock_guard guard(tileMutex);
                        const auto found = tiles.find(tileId);
                        if (found == tiles.end()) {
                            DUN_THROW("Could not find tile (ID) used in floor file!" + floorTag +
                                      "[tile=" + text.trim() + "]" + location);
                        }
                        tile = found->second.get();
                    }
                    if (tile == nullptr) {
                        DUN_THROW("Tile type in tile manager is null!" + floorTag +
                                  "[ID=" + dun::Util::toString(tileId) + "]" + location);
                    }
                    MapCell& cell = floor.getCell(c, r);
                    cell.tile = tile;
                    cell.coordinate = {c, r};
                    cell.worldPosition = isometricCellPosition({c, r}, tileDimensions);
                    // hook runs only after the cell's tile, coordinate and world position are set.
                    tile->hook(cell);
                }
            }
        });
        // A duplicate ID fails before creation while hasFloor is true, so the earlier floor stays
        // and is not marked broken. An ID that failed before getFloor and names no floor is marked
        // broken, and so is a floor that was made and then failed.
        if (!made && floorId && (created || !hasFloor(*floorId))) {
            // A floor left half-made has cells without tiles, which nothing may meet.
            if (created) {
                std::lock_guard guard(floorMutex);
                // The half-made floor is erased under floorMutex; entities placed on this ID are
                // then skipped by entityFactory through brokenFloors.
                floors.erase(*floorId);
            }
            brokenFloors.insert(*floorId);
        }
        // One progress step is counted per floor key, whether it failed or not.
        ++loadProgress;
    }
    ++loadProgress;
}

/*
 * Converts an isometric Tiled map into a map folder the game loads. Reader::read parses the XML
 * into several parts: settings from the map's properties, tile kinds keyed by global tile ID, one
 * floor per tile layer holding raw cell IDs, and object sections split into entities or items.
 * Reader::write then checks the names and numbers the kinds. It writes one layout file per floor
 * and the Map.txt configuration, stamped with a checksum computed from its own parsed text. write
 * relies on state filled by read, so import calls them in that order. Every failure throws
 * TmxImporter::Error.
 */
#include "TmxImporter.h"

#include "MapChecksum.h"
#include "MapStamp.h"
#include "Media/Config.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <openssl/evp.h>
#include <sstream>
#include <tinyxml2.h>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;
using tinyxml2::XMLElement;

namespace {

// Tiled keeps the flip flags in the top bits of a cell's global tile ID.
constexpr std::uint32_t flipFlags = 0xF0000000u;

using Keys = std::map<std::string, std::string>;

// Carries the tile's "kind" property as the name, with its other properties as keys.
struct TileKind {
    std::string name;
    Keys keys;
};

// cells holds width * height raw global tile IDs, row by row, with flip bits still set.
struct Floor {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> cells;
};

// One configuration section: its name and its keys in sorted order.
struct Section {
    std::string name;
    Keys keys;
};

class Reader {
public:
    explicit Reader(const fs::path& tmx) : tmx(tmx) {}

    // Appends the file and context to the message, for example "... [file=map.tmx][layer=Ground]".
    [[noreturn]] void fail(const std::string& message, const std::string& context = "") const {
        throw TmxImporter::Error(message + " [file=" + tmx.string() + "]" + context);
    }

    void read();
    void write(const fs::path& folder) const;

private:
    Keys properties(const XMLElement& element) const;
    void readTileset(const XMLElement& tileset, const fs::path& where);
    void readLayer(const XMLElement& layer);
    void readObjects(const XMLElement& group);
    std::vector<std::uint32_t> layerData(const XMLElement& data, const std::string& layer, int count) const;
    std::string kindOf(std::uint32_t gid, const std::string& layer, int cell, int width) const;

    // The fields below are filled by read and used by write.
    fs::path tmx;
    tinyxml2::XMLDocument document;
    Keys settings;
    // Object pixel coordinates are divided by this to give tile units.
    float tileHeight = 0.0f;
    // Tile kind by global tile ID.
    std::map<std::uint32_t, TileKind> tileKinds;
    std::vector<Floor> floors;
    // Each object is stored as its Tiled object ID with its section, in document order.
    std::vector<std::pair<int, Section>> entities;
    std::vector<std::pair<int, Section>> items;
};

// Strips CR and LF as well as blanks. Blank-only text gives an empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Names become section names and file names: letters, digits, '_' and '-' only, so that no name can reach
// outside the folder or break a line of the configuration.
bool isPlainName(const std::string& name) {
    // An empty name fails, so an object with a type must also have a name.
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// A value must stay on its line.
bool isLineValue(const std::string& value) {
    // Only CR and LF are checked.
    return value.find_first_of("\r\n") == std::string::npos;
}

// %g keeps six significant digits and drops trailing zeros. 64.0 gives "64", 0.5 gives "0.5" and
// 1234567 gives "1.23457e+06".
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Turns a row-major cell index into column and row. Cell 7 with width 3 gives "{ 1, 2 }".
std::string cellText(int cell, int width) {
    return "[tile={ " + std::to_string(cell % width) + ", " + std::to_string(cell / width) + " }]";
}

// Reads each <property> under <properties> and trims both its name and its value. A property that
// repeats a name overwrites the earlier one.
Keys Reader::properties(const XMLElement& element) const {
    Keys keys;
    const XMLElement* list = element.FirstChildElement("properties");
    for (const XMLElement* property = list != nullptr ? list->FirstChildElement("property") : nullptr;
         property != nullptr; property = property->NextSiblingElement("property")) {
        const char* name = property->Attribute("name");
        const char* value = property->Attribute("value");
        // Multi-line string properties keep their text as the element's content.
        const std::string text = value != nullptr ? value : (property->GetText() ? property->GetText() : "");
        // A name that is blank after trimming fails, and so does a name or value holding a line
        // break.
        if (name == nullptr || trimmed(name).empty() || !isLineValue(name) || !isLineValue(text)) {
            fail("Custom property must have a name and a one-line value!",
                 "[property=" + std::string(name != nullptr ? name : "") + "]");
        }
        keys[trimmed(name)] = trimmed(text);
    }
    return keys;
}

void Reader::read() {
    // Tilesets are read before layers so that readLayer can resolve every cell through tileKinds.
    if (document.LoadFile(tmx.string().c_str()) != tinyxml2::XML_SUCCESS) {
        fail("Could not read Tiled map!", "[error=" + std::string(document.ErrorStr()) + "]");
    }
    const XMLElement* map = document.FirstChildElement("map");
    if (map == nullptr) {
        fail("Tiled map has no \"map\" element!");
    }
    const char* orientation = map->Attribute("orientation");
    if (orientation == nullptr || std::string(orientation) != "isometric") {
        fail("Tiled map is not isometric!",
             "[orientation=" + std::string(orientation ? orientation : "") + "]");
    }
    if (map->IntAttribute("infinite", 0) != 0) {
        fail("Infinite Tiled maps are not supported; give the map a fixed size!");
    }
    tileHeight = map->FloatAttribute("tileheight", 0.0f);
    // The negated test also rejects a NaN height.
    if (!(tileHeight > 0.0f)) {
        fail("Tiled map has no tile height!");
    }
    settings = properties(*map);
    if (settings.find("tileDimensions") == settings.end()) {
        // Taken from the tile width when no property gives it. A tile width of 64 gives "64".
        settings["tileDimensions"] = number(map->FloatAttribute("tilewidth", 0.0f));
    }
    for (const XMLElement* tileset = map->FirstChildElement("tileset"); tileset != nullptr;
         tileset = tileset->NextSiblingElement("tileset")) {
        readTileset(*tileset, tmx);
    }
    // Children are walked in document order, so each object layer sees only the tile layers above
    // it. Tags other than the three handled here are ignored.
    for (const XMLElement* layer = map->FirstChildElement(); layer != nullptr;
         layer = layer->NextSiblingElement()) {
        const std::string tag = layer->Name();
        if (tag == "layer") {
            readLayer(*layer);
        } else if (tag == "objectgroup") {
            readObjects(*layer);
        } else if (tag == "group") {
            fail("Layer groups are not supported; keep the layers at the top!",
                 "[layer=" + std::string(layer->Attribute("name") ? layer->Attribute("name") : "") + "]");
        }
    }
    if (floors.empty()) {
        fail("Tiled map has no tile layer!");
    }
}

void Reader::readTileset(const XMLElement& tileset, const fs::path& where) {
    const std::uint32_t firstGid = tileset.UnsignedAttribute("firstgid", 0);
    const XMLElement* tiles = &tileset;
    tinyxml2::XMLDocument external;
    if (const char* source = tileset.Attribute("source")) {
        // A source path is resolved relative to the folder of the .tmx file.
        const fs::path path = where.parent_path() / source;
        if (external.LoadFile(path.string().c_str()) != tinyxml2::XML_SUCCESS ||
            external.FirstChildElement("tileset") == nullptr) {
            fail("Could not read Tiled tileset!", "[tileset=" + std::string(source) + "]");
        }
        tiles = external.FirstChildElement("tileset");
    }
    // Only tiles with a "kind" property are registered. Cells that use other tiles fail later in
    // kindOf.
    for (const XMLElement* tile = tiles->FirstChildElement("tile"); tile != nullptr;
         tile = tile->NextSiblingElement("tile")) {
        Keys keys = properties(*tile);
        const auto kind = keys.find("kind");
        if (kind == keys.end()) {
            continue;
        }
        TileKind entry{kind->second, {}};
        keys.erase(kind);
        entry.keys = std::move(keys);
        // The global ID is firstgid plus the tile's local ID, so firstgid 1 and id 4 give 5.
        tileKinds[firstGid + tile->UnsignedAttribute("id", 0)] = std::move(entry);
    }
}

std::vector<std::uint32_t> Reader::layerData(const XMLElement& data, const std::string& layer,
                                             int count) const {
    const std::string context = "[layer=" + layer + "]";
    // A missing encoding reads as "" and falls through to the unsupported-encoding error.
    const std::string encoding = data.Attribute("encoding") ? data.Attribute("encoding") : "";
    const std::string compression = data.Attribute("compression") ? data.Attribute("compression") : "";
    const std::string text = trimmed(data.GetText() ? data.GetText() : "");
    std::vector<std::uint32_t> cells;
    if (encoding == "csv") {
        std::stringstream stream(text);
        std::string item;
        // Each comma-separated value is trimmed, so line breaks between rows do no harm.
        while (std::getline(stream, item, ',')) {
            const std::string value = trimmed(item);
            char* end = nullptr;
            const unsigned long gid = std::strtoul(value.c_str(), &end, 10);
            // strtoul must consume the whole value. The upper bound matters where unsigned long is
            // wider than 32 bits.
            if (value.empty() || *end != 0 || gid > 0xFFFFFFFFul) {
                fail("Layer data holds a value that is no tile!",
                     context + cellText(static_cast<int>(cells.size()), count > 0 ? count : 1) +
                         "[value=" + value + "]");
            }
            cells.push_back(static_cast<std::uint32_t>(gid));
        }
    } else if (encoding == "base64") {
        std::string packed;
        for (const char c : text) {
            // Whitespace is removed so the base64 length can be checked in groups of four.
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
                packed += c;
            }
        }
        // Every 4 characters decode to at most 3 bytes, plus slack. Eight characters get 9 bytes
        // of room.
        std::vector<unsigned char> bytes(packed.size() / 4 * 3 + 3);
        // A length that is not a multiple of four is treated as a decoding failure.
        const int decoded =
            packed.size() % 4 == 0
                ? EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(packed.data()),
                                  static_cast<int>(packed.size()))
                : -1;
        if (decoded < 0) {
            fail("Layer data is not valid base64!", context);
        }
        // The decoder counts the padding as zero bytes.
        std::size_t size = static_cast<std::size_t>(decoded);
        // "AQAAAA==" decodes to 6 bytes. The two '=' characters bring this down to 4, which is one
        // tile ID, 1.
        for (std::size_t i = packed.size(); i > 0 && packed[i - 1] == '='; --i) {
            --size;
        }
        bytes.resize(size);
        if (compression == "zlib" || compression == "gzip") {
            // The output is sized for exactly count tiles. Data that inflates larger never reaches
            // stream end and fails here. Data that inflates smaller fails the size check below.
            std::vector<unsigned char> raw(static_cast<std::size_t>(count) * 4);
            z_stream stream{};
            // 15 + 32: a zlib or a gzip header, whichever is there.
            if (inflateInit2(&stream, 15 + 32) != Z_OK) {
                fail("Could not inflate layer data!", context);
            }
            stream.next_in = bytes.data();
            stream.avail_in = static_cast<uInt>(bytes.size());
            stream.next_out = raw.data();
            stream.avail_out = static_cast<uInt>(raw.size());
            const int result = inflate(&stream, Z_FINISH);
            const std::size_t produced = raw.size() - stream.avail_out;
            inflateEnd(&stream);
            if (result != Z_STREAM_END) {
                fail("Could not inflate layer data!", context);
            }
            raw.resize(produced);
            bytes = std::move(raw);
        } else if (!compression.empty()) {
            fail("Layer data compression is not supported (use zlib, gzip or none)!",
                 context + "[compression=" + compression + "]");
        }
        if (bytes.size() % 4 != 0) {
            fail("Layer data does not hold whole tiles!", context);
        }
        // Each tile ID is four little-endian bytes. The bytes 05 00 00 80 give 0x80000005, which
        // has a flip bit set and tile ID 5.
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            cells.push_back(static_cast<std::uint32_t>(bytes[i]) |
                            static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
                            static_cast<std::uint32_t>(bytes[i + 2]) << 16 |
                            static_cast<std::uint32_t>(bytes[i + 3]) << 24);
        }
    } else {
        fail("Layer data encoding is not supported (use CSV or base64)!",
             context + "[encoding=" + encoding + "]");
    }
    // This check covers both the CSV and the base64 paths.
    if (static_cast<int>(cells.size()) != count) {
        fail("Layer data does not match the layer's size!", context +
                                                                "[tiles=" + std::to_string(cells.size()) +
                                                                "][expected=" + std::to_string(count) + "]");
    }
    return cells;
}

// The floor's position in floors becomes its ID. Names must be plain and unique among tile layers.
void Reader::readLayer(const XMLElement& layer) {
    const std::string name = layer.Attribute("name") ? layer.Attribute("name") : "";
    if (!isPlainName(name)) {
        fail("Layer name must be letters, digits, '_' or '-' only!", "[layer=" + name + "]");
    }
    for (const Floor& floor : floors) {
        if (floor.name == name) {
            fail("Two tile layers have the same name!", "[layer=" + name + "]");
        }
    }
    // A missing width or height defaults to 0 and fails the check below.
    Floor floor{name, layer.IntAttribute("width", 0), layer.IntAttribute("height", 0), {}};
    if (floor.width <= 0 || floor.height <= 0) {
        fail("Tile layer has no size!", "[layer=" + name + "]");
    }
    const XMLElement* data = layer.FirstChildElement("data");
    if (data == nullptr) {
        fail("Tile layer has no data!", "[layer=" + name + "]");
    }
    floor.cells = layerData(*data, name, floor.width * floor.height);
    // Each cell is resolved now so that a bad cell fails during read, with its layer and position.
    for (std::size_t i = 0; i < floor.cells.size(); ++i) {
        kindOf(floor.cells[i], name, static_cast<int>(i), floor.width);
    }
    floors.push_back(std::move(floor));
}

std::string Reader::kindOf(std::uint32_t gid, const std::string& layer, int cell, int width) const {
    // 0x80000005 gives tile ID 5.
    const std::uint32_t id = gid & ~flipFlags;
    const std::string context = "[layer=" + layer + "]" + cellText(cell, width);
    // ID 0 marks an empty cell.
    if (id == 0) {
        const auto empty = settings.find("emptyKind");
        if (empty == settings.end()) {
            fail("Cell has no tile, and the map has no \"emptyKind\" property!", context);
        }
        return empty->second;
    }
    const auto kind = tileKinds.find(id);
    if (kind == tileKinds.end()) {
        fail("Tile has no \"kind\" property!", context + "[gid=" + std::to_string(id) + "]");
    }
    return kind->second.name;
}

void Reader::readObjects(const XMLElement& group) {
    const std::string layer = group.Attribute("name") ? group.Attribute("name") : "";
    const Keys layerKeys = properties(group);
    const auto itemsKey = layerKeys.find("items");
    // Any "items" value other than "false" or "0" makes this an item layer, for example "true" or
    // "1".
    const bool itemLayer =
        itemsKey != layerKeys.end() && itemsKey->second != "false" && itemsKey->second != "0";
    for (const XMLElement* object = group.FirstChildElement("object"); object != nullptr;
         object = object->NextSiblingElement("object")) {
        const int id = object->IntAttribute("id", 0);
        const std::string name = object->Attribute("name") ? object->Attribute("name") : "";
        const std::string context =
            "[layer=" + layer + "][object=" + std::to_string(id) + (name.empty() ? "" : " " + name) + "]";
        // Tiled 1.9 and later write "class"; earlier versions "type".
        const char* typeText =
            object->Attribute("type") ? object->Attribute("type") : object->Attribute("class");
        const std::string type = typeText != nullptr ? trimmed(typeText) : "";
        // An object without a type is skipped, and its name is never checked.
        if (type.empty()) {
            continue;
        }
        if (!isPlainName(name)) {
            fail("Object name must be letters, digits, '_' or '-' only!", context);
        }
        if (!isLineValue(type)) {
            fail("Object type must be one line!", context);
        }
        // The object's own properties go in first. "type" always overwrites, while the try_emplace
        // keys below are added only when properties do not give them.
        Section section{name, properties(*object)};
        section.keys["type"] = type;
        if (!itemLayer) {
            // position is the centre in tile units. With x=64, y=32, w=32, h=32 and a tile height
            // of 32, this gives a position of { 2.5, 1.5 } and dimensions of { 1, 1 }.
            const float x = object->FloatAttribute("x", 0.0f) / tileHeight;
            const float y = object->FloatAttribute("y", 0.0f) / tileHeight;
            const float w = object->FloatAttribute("width", 0.0f) / tileHeight;
            const float h = object->FloatAttribute("height", 0.0f) / tileHeight;
            section.keys.try_emplace("position", "{ " + number(x + w / 2) + ", " + number(y + h / 2) + " }");
            section.keys.try_emplace("dimensions", "{ " + number(w) + ", " + number(h) + " }");
            // The floor is the last tile layer read before this object layer. With none, no floor
            // key is written. Items get none of these keys.
            if (!floors.empty()) {
                section.keys.try_emplace("floor", std::to_string(floors.size() - 1));
            }
        }
        auto& list = itemLayer ? items : entities;
        // Names are compared only within the same list here; clashes across lists are caught by
        // claim in write.
        for (const auto& [otherId, other] : list) {
            if (other.name == name) {
                fail("Two objects have the same name!", context);
            }
        }
        list.emplace_back(id, std::move(section));
    }
}

// Writes a blank line, the header, then "key = value" lines in sorted key order.
void writeSection(std::ostream& out, const std::string& name, const Keys& keys) {
    out << "\n[" << name << "]\n";
    for (const auto& [key, value] : keys) {
        out << key << " = " << value << "\n";
    }
}

void Reader::write(const fs::path& folder) const {
    std::error_code error;
    // An existing folder is fine, and only a creation error or a non-directory fails.
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) {
        throw TmxImporter::Error("Could not create map folder! [folder=" + folder.string() + "]");
    }
    // Kinds by name, numbered in name order.
    std::map<std::string, Keys> kinds;
    for (const auto& [gid, kind] : tileKinds) {
        // Tiles that share a kind name merge their keys. insert never overwrites, and tileKinds
        // runs by ascending ID, so the lowest ID's value for a key wins.
        kinds[kind.name].insert(kind.keys.begin(), kind.keys.end());
    }
    const auto empty = settings.find("emptyKind");
    if (empty != settings.end()) {
        // The empty kind gets an ID even if no tile names it, with no keys of its own.
        kinds.try_emplace(empty->second);
    }
    std::map<std::string, int> kindIds;
    for (const auto& [name, keys] : kinds) {
        if (!isPlainName(name)) {
            fail("Tile kind name must be letters, digits, '_' or '-' only!", "[kind=" + name + "]");
        }
        // IDs follow byte order of the names, so "floor", "grass" and "wall" get 0, 1 and 2, and
        // uppercase names sort first.
        kindIds.emplace(name, static_cast<int>(kindIds.size()));
    }

    // Every name becomes a section of one configuration: none may meet another or a section of the map's own.
    std::map<std::string, std::string> names{{"Settings", "section"},
                                             {"Tiles", "section"},
                                             {"Floors", "section"},
                                             {"Items", "section"},
                                             {"Entities", "section"}};
    const auto claim = [&](const std::string& name, const std::string& what) {
        // A failed emplace leaves found pointing at the earlier owner of the name, which is named
        // in the error.
        const auto [found, added] = names.emplace(name, what);
        if (!added) {
            fail("A name is given twice in the map!",
                 "[name=" + name + "][" + found->second + "][" + what + "]");
        }
    };
    for (const auto& [name, keys] : kinds) {
        claim(name, "tile kind");
    }
    for (const Floor& floor : floors) {
        claim(floor.name, "layer");
    }
    for (const auto* list : {&items, &entities}) {
        for (const auto& [id, section] : *list) {
            claim(section.name, "object " + std::to_string(id));
        }
    }

    std::ostringstream text;
    text << "; Imported from " << tmx.filename().string() << " by dunmoor-pack import-tmx.\n";
    // emptyKind is dropped from the output. checksum is forced to "0" so that stampChecksum finds
    // a line to overwrite rather than appending a section.
    Keys settingKeys = settings;
    settingKeys.erase("emptyKind");
    settingKeys["checksum"] = "0";
    writeSection(text, "Settings", settingKeys);
    text << "\n[Tiles]\n";
    for (const auto& [name, id] : kindIds) {
        text << name << " = " << id << "\n";
    }
    for (const auto& [name, keys] : kinds) {
        writeSection(text, name, keys);
    }
    text << "\n[Floors]\n";
    for (std::size_t i = 0; i < floors.size(); ++i) {
        text << floors[i].name << " = " << i << "\n";
    }
    for (const Floor& floor : floors) {
        writeSection(
            text, floor.name,
            {{"dimensions", "{ " + std::to_string(floor.width) + ", " + std::to_string(floor.height) + " }"},
             {"floorBinary", floor.name + ".txt"}});
        // Each row becomes one line of space-separated kind IDs, for example "0 1 1". kindOf
        // already passed for every cell in read, and every kind name is in kindIds.
        std::ofstream layout(folder / (floor.name + ".txt"), std::ios::binary);
        for (int row = 0; row < floor.height; ++row) {
            for (int column = 0; column < floor.width; ++column) {
                const int cell = row * floor.width + column;
                layout << (column > 0 ? " " : "")
                       << kindIds.at(kindOf(floor.cells[static_cast<std::size_t>(cell)], floor.name, cell,
                                            floor.width));
            }
            layout << "\n";
        }
        // The stream is checked once after all rows are written, which catches both a failed open
        // and a failed write.
        if (!layout) {
            throw TmxImporter::Error(
                "Could not write layout file! [file=" + (folder / (floor.name + ".txt")).string() + "]");
        }
    }
    for (const auto& [title, list] : {std::pair{"Items", &items}, std::pair{"Entities", &entities}}) {
        text << "\n[" << title << "]\n";
        // An "Items" or "Entities" section lists each name with its Tiled object ID, and the
        // per-object sections follow.
        for (const auto& [id, section] : *list) {
            text << section.name << " = " << id << "\n";
        }
        for (const auto& [id, section] : *list) {
            writeSection(text, section.name, section.keys);
        }
    }

    // Stamped like a packed map, so the folder plays and validates as it is.
    const std::string written = text.str();
    dun::Media::Config config;
    config.dataToConfig(std::vector<std::uint8_t>(written.begin(), written.end()));
    // The checksum is computed from the text as it stands, with "checksum = 0". That value is then
    // written over the 0.
    const std::string stamped = stampChecksum(written, MapChecksum::compute(config).toStdString());
    std::ofstream out(folder / "Map.txt", std::ios::binary);
    out << stamped;
    if (!out) {
        throw TmxImporter::Error("Could not write map configuration! [file=" + (folder / "Map.txt").string() +
                                 "]");
    }
}

} // namespace

void TmxImporter::import(const fs::path& tmx, const fs::path& folder) {
    Reader reader(tmx);
    // A failure in read leaves the folder untouched. write creates the folder before its own
    // checks.
    reader.read();
    reader.write(folder);
}

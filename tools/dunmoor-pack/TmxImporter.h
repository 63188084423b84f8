#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

// Turns a map drawn in Tiled (isometric orientation) into a map folder the game loads:
// - the map's custom properties become the keys of "Settings" ("tileDimensions" defaults to the tile
//   width);
// - every tileset tile used carries the custom property "kind", the name of the map's tile kind; its other
//   custom properties become the keys of that kind's section, and kinds get IDs in name order;
// - every tile layer becomes a floor (IDs in layer order), with its layout file "<layer>.txt"; an empty cell
//   takes the kind named by the map's property "emptyKind";
// - every object with a type (class) in an object layer becomes an entity named after the object, its
//   custom properties becoming its keys; "position" and "dimensions" come from where it was drawn and
//   "floor" from the tile layer below its object layer, unless properties give them. An object layer with
//   the property "items" set holds the map's items instead.
// Layer data may be CSV or base64, plain, zlib or gzip compressed. The written "Map.txt" carries its
// checksum, so the folder loads as it is.
class TmxImporter {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Writes Map.txt and the layout files into the folder, creating it. Throws Error naming the file and
    // the layer and tile or object at fault.
    static void import(const std::filesystem::path& tmx, const std::filesystem::path& folder);
};

/*
 * Builds the map's items from the configuration's "Items" section and keeps the map's runtime item
 * copies. For each listed key, itemFactory reads an ID and makes the item object from the type in
 * the key's own section, under itemMutex. It then fills in the item's name, inventory text, font
 * and skin before calling the item's own init. Each item runs inside attempt, so a faulty item
 * does not stop the loop. Copies are stored in itemCopies, guarded by itemCopyMutex and keyed by
 * their own pointer, and clearItems drops them before the prototypes in items.
 */
#include "Item.h"
#include "Managers/ConfigManager.h"
#include "Managers/FontManager.h"
#include "Map.h"
#include "PipelineValues.h"
#include "System/Window.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

namespace {

using String = dun::Util::BasicString<char>;

// A type outside these three cases gets an empty prefix, so its name is just the context string.
const char* typePrefix(IItem::ItemType type) {
    switch (type) {
    case IItem::KEY:
        return "[KEY] ";
    case IItem::LOOT:
        return "[LOOT] ";
    case IItem::WEAPON:
        return "[WEAPON] ";
    }
    return "";
}

} // namespace

void Map::itemFactory(dun::Media::Config& config) {
    const String tag = getMapTag();
    for (const auto& key : config.getKeyNames("Items")) {
        // The cancel check runs before each key, so a cancelled load returns without taking the
        // final progress step.
        if (cancelled) {
            return;
        }
        if (!isLeftOut("Items", key)) {
            attempt([&] {
                const String context = tag + "[item=" + key + "]";
                const auto id = dun::Util::toIntegral<std::int32_t>(config["Items"][key]);
                IItem* item = nullptr;
                {
                    std::lock_guard guard(itemMutex);
                    // A second key with the same ID assigns into the same slot and replaces the
                    // item already there.
                    auto& slot = items[id];
                    slot = IItem::getItemObject(config[key]["type"]);
                    item = slot.get();
                }
                item->id = id;
                item->map = this;
                item->name = typePrefix(item->type) + context;

                item->inventoryName = getStringOrThrow(config, key, "inventoryName", context);
                // A blank or whitespace-only name falls back to the generated one, for example
                // "[KEY] " plus the tag plus "[item=door]".
                if (item->inventoryName.trim().isEmpty()) {
                    item->inventoryName = item->name;
                }
                item->inventoryText.text = item->inventoryName;
                // Glyphs are textures: without a window there is no context to make them in, and nothing to
                // draw.
                if (getWindow() != nullptr) {
                    item->inventoryText.font = &fontManager[dataPackage + "fonts/lucon.ttf"](
                                                    settings.inventoryTextSize, mipmapTextures)
                                                    .getFont();
                }
                item->showInInventory = getNumberOrThrow(config, key, "showInInventory", context) != 0.0f;

                // A skin is set only when both keys are present; either key alone is ignored.
                if (config.hasKey(key, "skinConfig") && config.hasKey(key, "inventorySkin")) {
                    const String skinConfig = config[key]["skinConfig"];
                    const String skin = config[key]["inventorySkin"];
                    skins.prepareSkin(skinConfig, skin, context);
                    item->iconAnimator.setSkin(skins[skinConfig], skin);
                }

                item->init(config, key);
            });
        }
        // Progress advances for left-out and failed keys too, so each key counts exactly once.
        ++loadProgress;
    }
    ++loadProgress;
}

IItem* Map::addItemCopy(std::unique_ptr<IItem> copy) {
    if (copy == nullptr) {
        DUN_THROW(String("Cannot keep a null item copy!"));
    }
    std::lock_guard guard(itemCopyMutex);
    IItem* kept = copy.get();
    // The raw pointer is both the map key and the returned handle, which is what removeItemCopy
    // looks up.
    itemCopies[kept] = std::move(copy);
    return kept;
}

bool Map::removeItemCopy(const IItem* copy) {
    std::unique_ptr<IItem> removed;
    {
        std::lock_guard guard(itemCopyMutex);
        const auto found = itemCopies.find(copy);
        if (found == itemCopies.end()) {
            return false;
        }
        // Moving the copy into removed means it is destroyed at return, after the lock is
        // released.
        removed = std::move(found->second);
        itemCopies.erase(found);
    }
    // Destroyed outside the lock: a weapon's sound handle waits for its stream to end.
    return true;
}

std::size_t Map::getItemCopyCount() {
    std::lock_guard guard(itemCopyMutex);
    return itemCopies.size();
}

void Map::clearItems() {
    std::map<const IItem*, std::unique_ptr<IItem>> copies;
    {
        std::lock_guard guard(itemCopyMutex);
        copies.swap(itemCopies);
    }
    // Copies borrow their prototypes' attack templates, so they go first.
    copies.clear();
    std::lock_guard guard(itemMutex);
    items.clear();
}

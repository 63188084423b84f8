#pragma once

#include <cstdint>
#include <vector>

class IEntity;
class IItem;
class Map;
class SaveSection;

// The items an entity carries, in the order they were added. It holds copies only, never the map's
// prototypes, and does not delete them: the owner's map keeps every copy in its table of item copies
// and destroys them when it is cleared, or earlier when release is called.
class Inventory {
public:
    explicit Inventory(IEntity* owner = nullptr) : owner(owner) {}
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    // Updates every held item in order; throws when the inventory has no owner.
    void update(float dt);
    std::vector<IItem*> getItems() const { return items; }
    bool hasItem(std::int32_t id) const;
    // Takes in the item (a prototype, or another inventory's copy) and returns what stands for it here: a
    // stackable item whose ID is already held raises the held stacks and the last of them is returned;
    // otherwise a fresh copy named "[CLONE] " + the item's name, owned by the owner's map.
    IItem* addItem(IItem* item);
    // Makes this inventory hold its own copies of the source's items, same names, IDs and counts, in the
    // same order, each owned by this owner's map; used when an entity is copied (checkpoints, spawns).
    // Copies held before are released first.
    void copyFrom(const Inventory& source);
    // Hands every held copy back to the owner's map, which destroys it now; the list empties. For an
    // entity that goes before its map is cleared, so that copies do not pile up; pointers to the copies
    // (an equipped weapon) must be dropped with it.
    void release();
    // For saved games: "inventory", the held items as "<item ID>:<count>" pairs in order.
    void writeState(SaveSection& section) const;
    // Holds fresh copies of the listed items of the owner's map with those counts, in that order (the
    // copies held before are released). The whole list is checked first: an item the map lacks or a
    // negative count throws and changes nothing.
    void readState(SaveSection& section);

    // The entity the copies belong to; set by the owning entity's constructor.
    IEntity* owner = nullptr;

private:
    // A fresh copy of the item named "[CLONE] " + its name, owned by the owner's map and owned here by
    // the owner; not yet in the list.
    IItem* makeCopy(Map& map, const IItem& item);

    std::vector<IItem*> items;
};

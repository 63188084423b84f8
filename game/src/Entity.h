#pragma once

#include "DrawQueue.h"
#include "Media/Config.h"
#include "SoundEmitter.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class DirectionalAnimators;
class IEntity;
class IItem;
class ITile;
class Inventory;
class Map;
class MapFloor;
class SaveSection;
class SeededRandom;

// What one entity tells another (or the floor tells an entity). Built zeroed, filled, handed to the
// receiver's event by reference and dropped; receivers never keep it.
struct EntityEvent {
    // Receivers ignore the types they do not know.
    enum Type : std::int32_t {
        NONE = 0,
        // The floor's contact test: the source's box overlaps the receiver's.
        TOUCHED = 1,
        // The floor's sight test: the receiver, a seer, sees the source.
        SEEN = 2,
        // Go to floorID at position (a portal's warp).
        MOVE_TO_FLOOR = 3,
        // A trigger of the receiver's group fired.
        TRIGGERED = 4,
        // Damage of `amount` from the source.
        HIT = 5,
        ENABLED = 6,
        DISABLED = 7,
        // Something raised the alarm at position.
        ALARM = 8,
        // The source asks whether the receiver holds the item itemID; a holder answers ITEM_GIVEN.
        ITEM_ASKED = 9,
        // A copy of the item for the receiver to take in.
        ITEM_GIVEN = 10,
        // Stop every sound.
        SILENCE = 11
    };
    Type type = NONE;
    IEntity* source = nullptr;
    IItem* item = nullptr;
    std::int32_t itemID = 0;
    std::int32_t floorID = 0;
    dun::Util::Vec2f position{0.0f, 0.0f};
    float amount = 0.0f;
};

// Everything on a floor that is not a tile. The map owns every entity; floors and other entities hold
// plain pointers. Positions and sizes are in tile units, directions in compass degrees (0 toward -y,
// 90 toward +x), times in milliseconds.
class IEntity {
public:
    using String = dun::Util::BasicString<char>;

    enum EntityType : std::int32_t {
        STATIC = 0,
        PLAYER = 1,
        TRIGGER = 2,
        TEXT = 3,
        PORTAL = 4,
        ITEM = 5,
        TRAP = 6,
        ENEMY = 7,
        ATTACK = 8,
        CHEST = 9,
        DOOR = 10,
        CHECKPOINT = 11,
        SPAWNER = 12,
        FOG_REVEALER = 13
    };

    // What an entity's cells let through. Doors answer for themselves; every other entity stands open.
    enum class Passage : std::int8_t { OPEN, SHUT, LOCKED };

    // The slots of heuristicByType, in order, and the word after "heuristic " that names each slot in an
    // entity's configuration.
    static constexpr std::size_t heuristicTypeCount = 13;
    static constexpr std::array<EntityType, heuristicTypeCount> heuristicTypes{
        STATIC, PLAYER, PORTAL, TRIGGER,    ITEM,    TRAP,        ENEMY,
        ATTACK, CHEST,  DOOR,   CHECKPOINT, SPAWNER, FOG_REVEALER};
    static constexpr std::array<const char*, heuristicTypeCount> heuristicTypeNames{
        "static", "player", "portal", "trigger",    "item",    "trap",       "enemy",
        "attack", "chest",  "door",   "checkpoint", "spawner", "fogRevealer"};
    // The heuristicByType slot of a type; -1 for text entities and values that are no type.
    static int heuristicSlot(std::int32_t type);

    const EntityType type;
    // Display name, quoted by messages as "[entity=".
    String name;
    // ID of the floor the entity is on.
    std::int32_t floor = 0;
    // Centre.
    dun::Util::Vec2f position{0.0f, 0.0f};
    dun::Util::Vec2f dimensions{1.0f, 1.0f};
    std::int32_t group = 0;
    // Still drawn, tinted, on explored cells that are not visible now.
    bool seeInFog = true;
    // Facing sectors of the entity's animations: 1, 4 or 8.
    std::int32_t directions = 8;
    // Cost limit of a dynamic entity's path search; 0 for none.
    std::int32_t maxHeuristic = 0;
    // Alive for targeting while above 0.
    float health = 0.0f;
    float maxHealth = 0.0f;
    // Compass degrees in [0, 360).
    float direction = 0.0f;
    // Full opening angle of the sight cone; 360 or more sees all around.
    float fieldOfView = 0.0f;
    // Sight radius, also the half-size of the view box.
    float viewDistance = 0.0f;
    MapFloor* currentFloor = nullptr;
    bool dynamic = false;
    // Neither static nor dynamic: belongs to no floor.
    bool passive = false;
    // The entity's own inventory, whose items spawned copies get copies of.
    Inventory* inventory = nullptr;
    // Drop and spawn lists leave out entities that are not.
    bool spawnable = true;
    // Path cost of a particular entity in the way, by entity ID.
    std::map<std::int32_t, std::int32_t> heuristicEntity;
    // Path cost of an entity in the way by its type, in the slots of heuristicTypes.
    std::array<std::int32_t, heuristicTypeCount> heuristicByType;
    // Path cost of a particular tile kind.
    std::map<const ITile*, std::int32_t> heuristicTile;
    std::int32_t heuristicSolid = 1;
    std::int32_t heuristicWall = 0;

    // Derived by updateBounds.
    dun::Util::Vec2i tileCoordinate{0, 0};
    dun::Util::Vec2f topLeft{0.0f, 0.0f};
    dun::Util::Vec2f viewMin{0.0f, 0.0f};
    dun::Util::Vec2f viewMax{0.0f, 0.0f};
    dun::Util::Vec2f halfDimensions{0.0f, 0.0f};

    // Takes part in the floor's contact detection and hears event 1.
    bool touchable = false;
    // Looks: the floor runs the sight test with it as the seer and sends it event 2.
    bool canSee = false;
    // Joins the floor's alarm listeners when added (event 8).
    bool hearsAlarms = false;
    // Hears the floor's silence (event 11).
    bool hearsSilence = false;
    // Touching it gives the other side no event 1.
    bool silentToTouch = false;
    // Never seen by others.
    bool hiddenFromSight = false;

    // The ID the map registered the entity under; -1 until then.
    std::int32_t id = -1;
    // The ID of the map's entity a spawned copy was made from, so that a saved game can make it again;
    // -1 for the entities of the map's package (and for attacks, whose templates belong to weapons).
    std::int32_t spawnedFrom = -1;
    // The map that owns the entity; set by the map when it registers the entity, and by spawning.
    Map* map = nullptr;
    // Plays the entity's sounds at its position.
    SoundEmitter sound;

    IEntity(const IEntity&) = delete;
    IEntity& operator=(const IEntity&) = delete;
    virtual ~IEntity();

    // Reads the kind's own keys from the section `entry`; the common keys were read before.
    virtual void init(dun::Media::Config& config, const String& entry) = 0;
    // Advances the entity by dt milliseconds.
    virtual void update(float dt) = 0;
    virtual void event(const EntityEvent& event) = 0;
    // Queues the drawables of the current state and facing sector.
    virtual void render(DrawQueue& queue) = 0;
    // Called on a fresh copy: reattaches the sound to the copy and restarts what the kind restarts.
    virtual void reset() = 0;
    // Drops every pointer this entity keeps to `gone`, which the map is about to destroy.
    virtual void forget(const IEntity* gone) { (void)gone; }
    // For checkpoints, after copyEntity from a source of the same kind: takes the run-time state that a
    // copy otherwise starts afresh but that a restore must give back. The map's entities outlive restores
    // (a restore fills them from their copies), so pointers to them stay good.
    virtual void copyRunState(const IEntity& source) { (void)source; }
    // For saved games: writes into the entity's section what a checkpoint's copy of it keeps and play can
    // change, the base fields first (floor, position, direction, health, maxHealth, group); a kind adds
    // its own run state. The section's type and template keys are the map's.
    virtual void writeState(SaveSection& section) const;
    // Reads back what writeState wrote, into an entity of the same kind made from the map's package (or
    // spawned from its template): the entity is then as a checkpoint's copy of it would be. Throws, through
    // the section, for a missing key or a value out of its range.
    virtual void readState(SaveSection& section);
    // The kind's own random generator, which a checkpoint seeds afresh and a save keeps; null for a kind
    // that draws no numbers.
    virtual SeededRandom* generator() { return nullptr; }
    const SeededRandom* generator() const { return const_cast<IEntity*>(this)->generator(); }

    // "static", "player", ... "fogRevealer" (attacks have no type name). Throws on an empty or unknown name.
    static std::unique_ptr<IEntity> getEntityObject(const String& typeName);
    static std::unique_ptr<IEntity> getEntityObject(const EntityType& type);

    // Open, shut, or shut and locked: read by the floor for movement and sight and by path costs.
    virtual Passage passage() const { return Passage::OPEN; }
    // Whether `holder` carries the item that unlocks this entity; false for all that have no lock.
    virtual bool opensFor(const IEntity& holder) const {
        (void)holder;
        return false;
    }

    // The path cost that `other` in the way adds to a tile for this entity; below 1 blocks.
    std::int32_t getHeuristic(const IEntity& other) const;
    // The same from the other's ID and type, which a caller may keep at hand; `other` itself is asked
    // only for its passage.
    std::int32_t getHeuristic(std::int32_t otherId, std::int32_t otherType, const IEntity& other) const;
    // The path cost of a tile of that kind for this entity; below 1 blocks.
    std::int32_t getHeuristic(const ITile& tile) const;
    // Recomputes the derived bounds from position, dimensions and viewDistance.
    void updateBounds();
    // The animation sector the direction falls in: sector 0 is centred on 0 degrees.
    std::int32_t getFacingSector() const;
    // Gives the set's first `directions` animators the skins skinName + "0", + "1", ... of the skin
    // configuration, prepared through the map's skin manager.
    void setDirectionalSkins(DirectionalAnimators& set, const String& skinConfig, const String& skinName,
                             const String& context);
    // "[map=<map name>][entity=<entry>]": the end of every message of a kind's init.
    String entryContext(const String& entry) const;

protected:
    explicit IEntity(EntityType type);

    // The base fields of a copy; the sound is stopped and left detached until reset.
    void copyBase(const IEntity& source);
    // When the section has "skinConfig" and the skin key, sets the skins into the set.
    void setOptionalSkins(dun::Media::Config& config, const String& entry, const String& skinKey,
                          DirectionalAnimators& set);
    // Stops the sound and makes it follow this entity's position (a copy's emitter must not follow the
    // original).
    void reattachSound();
    // Keeps the named sound playing in a loop: started unless it is already the emitter's sound.
    void keepSoundCurrent(SoundEmitter::Sound* soundAsset);
    // The sound named by an optional key, loaded from the map's package; null when the key is absent.
    SoundEmitter::Sound* readOptionalSound(dun::Media::Config& config, const String& entry, const String& key,
                                           String& soundName);

    // The messages of an ID read from a configuration text: the first when the text is no integer (followed
    // by "[ID=" and the text), the second when the map holds nothing under it (followed by the bracket
    // and the ID).
    struct IdTexts {
        const char* invalid;
        const char* missing;
        const char* missingBracket;
    };
    // The IDs of a comma-separated list; an empty or blank text is an empty list. A piece that is no
    // integer throws the IdTexts' first message. Failures name `source` (the caller's __FILE__) as
    // their file, so a kind's messages come from the kind.
    static std::vector<std::int32_t> parseIdList(const String& text, const char* invalid,
                                                 const String& context, const char* source);
    // One ID; the text is trimmed first.
    static std::int32_t parseId(const String& text, const char* invalid, const String& context,
                                const char* source);
    // The required key as a list of group IDs ("Group ID was not a valid integer! [ID=").
    std::vector<std::int32_t> readGroupIds(dun::Media::Config& config, const String& entry, const String& key,
                                           const char* source);
    // The required key as a list of item IDs, each looked up in the map's item table ("Item ID was not a
    // valid integer! [ID=", "Item ID does not exist! [itemID=").
    std::vector<IItem*> readItemIds(dun::Media::Config& config, const String& entry, const String& key,
                                    const char* source);
    // The item of one ID text with the item messages above.
    IItem* findItem(const String& text, const String& context, const char* source);
    // The required key as a list of entity IDs looked up in the map's entity table. With
    // `spawnableOnly`, entities that may not be spawned or dropped are left out silently.
    std::vector<IEntity*> readEntityIds(dun::Media::Config& config, const String& entry, const String& key,
                                        const IdTexts& texts, bool spawnableOnly, const char* source);
    // The entity of one ID text with those messages.
    IEntity* findEntity(const String& text, const IdTexts& texts, const String& context, const char* source);
    // A required number read as a flag: non-zero is true.
    static bool readFlag(dun::Media::Config& config, const String& entry, const String& key,
                         const String& context);
    // An optional switch, false when absent: only "0" or "1", so that a slip ("yes", a key meant for
    // another kind) cannot quietly switch a feature off. Throws "A <kind>'s <key> must be 0 or 1!".
    static bool readOptionalSwitch(dun::Media::Config& config, const String& entry, const String& key,
                                   const char* kind, const String& context);
};

// Copies the base fields and the configured members of `source` into `target`, which must be of the
// same type; run-time members of the target start afresh.
void copyEntity(IEntity& target, const IEntity& source);

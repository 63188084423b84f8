/*
 * Builds a weapon from its map configuration section and, on each use, spawns a copy of its attack
 * template on the holder's floor, plays its use sound at the holder and raises an alarm there.
 * init creates the attack template, which the prototype owns through ownedTemplate; copyFrom hands
 * copies the same raw pointer, so copies depend on their prototype staying alive. update and event
 * both demand an owner, so only inventory copies, never prototypes, may receive them.
 */
#include "Items/WeaponItem.h"

#include "Entities/AttackEntity.h"
#include "Entity.h"
#include "Managers/AudioManager.h"
#include "Managers/ConfigManager.h"
#include "Map.h"
#include "MapFloor.h"
#include "PipelineValues.h"
#include "utilities/Throw.h"

WeaponItem::WeaponItem() : IItem(WEAPON) {
    isWeapon = true;
}

WeaponItem::~WeaponItem() = default;

void WeaponItem::init(dun::Media::Config& config, const String& entry) {
    // Prefixes every error message, e.g. "[map=Name][item=entry]"; the map part is empty without a
    // map.
    const String context = "[map=" + (map != nullptr ? map->getName() : String()) + "][item=" + entry + "]";
    useAgroRadius = getNumberOrThrow(config, entry, "useAgroRadius", context);

    // The ATTACK kind is assumed to be an AttackEntity, hence the release and static_cast into the
    // owning pointer.
    auto made = IEntity::getEntityObject(IEntity::ATTACK);
    ownedTemplate.reset(static_cast<AttackEntity*>(made.release()));
    // A repeated init replaces and destroys the previous template.
    attackTemplate = ownedTemplate.get();
    attackTemplate->name = "[ATTACK] " + entry;
    // The attack takes its skins and sounds from this map's package.
    attackTemplate->map = map;
    attackTemplate->group = getWholeNumberOrThrow(config, entry, "attackGroup", context);
    attackTemplate->seeInFog = getNumberOrThrow(config, entry, "attackSeeInFog", context) != 0.0f;
    // Before init, which loads the attack's skins for this many directions.
    attackTemplate->directions = getWholeNumberOrThrow(config, entry, "attackDirections", context);
    // The template reads its own keys from the weapon's section, entry.
    attackTemplate->init(config, entry);

    // Cleared first so a re-init without "useSound" keeps no sound from before.
    useSound = String();
    useSoundAsset = nullptr;
    if (config.hasKey(entry, "useSound")) {
        useSound = config[entry]["useSound"];
        if (!useSound.isEmpty()) {
            // With a map, the sound is looked up by the map's address plus the name in the map's
            // audio; without one, in the process-wide audio manager, which loads it on first
            // request.
            useSoundAsset =
                map != nullptr ? &map->getAudio()[map->getAddress() + useSound] : &audioManager[useSound];
        }
    }
}

void WeaponItem::update(float dt) {
    checkOwner();
    iconAnimator.update(dt);
}

void WeaponItem::event(const ItemEvent& itemEvent) {
    checkOwner();
    // Stack events (1 and 2) are ignored; only a use acts.
    if (itemEvent.type == 0) {
        use(itemEvent.direction);
    }
}

void WeaponItem::copyFrom(const WeaponItem& source) {
    copyBase(source);
    // A borrowed pointer: the copy's ownedTemplate stays empty, so destroying the copy leaves the
    // template alive.
    attackTemplate = source.attackTemplate;
    useSound = source.useSound;
    useSoundAsset = source.useSoundAsset;
    useAgroRadius = source.useAgroRadius;
    // The copy's emitter starts silent and tied to no position, whatever the target played before.
    sound.stop();
    sound.setPositionHolder(nullptr);
}

void WeaponItem::use(float direction) {
    MapFloor* floor = owner->currentFloor;
    if (floor == nullptr || attackTemplate == nullptr) {
        // An entity off every floor has nowhere to attack; a weapon never initialised has nothing to spawn.
        return;
    }
    auto* attack = static_cast<AttackEntity*>(floor->spawnEntity(attackTemplate, owner->position, direction));
    attack->start(owner);
    if (useSoundAsset != nullptr) {
        // The emitter holds a pointer to the owner's position, so the audio manager's update moves
        // the sound with the owner.
        sound.setPositionHolder(&owner->position);
        sound.play(useSoundAsset);
    }
    // Raised on every use, with or without a sound, over useAgroRadius tiles around the owner.
    floor->alarm(owner, owner->position, useAgroRadius);
}

void WeaponItem::checkOwner() const {
    if (owner == nullptr) {
        DUN_THROW("Item owner null! [item=" + name + "]");
    }
}

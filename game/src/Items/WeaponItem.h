#pragma once

#include "Item.h"
#include "SoundEmitter.h"

#include <memory>

class AttackEntity;

// An item that can be equipped and used: each use puts a copy of its attack template on the user's
// floor and raises an alarm around the user.
class WeaponItem : public IItem {
public:
    WeaponItem();
    ~WeaponItem() override;

    // "useAgroRadius", the attack's group, fog and directions keys, the attack template's own keys
    // (read from this same section) and the optional "useSound".
    void init(dun::Media::Config& config, const String& entry) override;
    // Advances the icon; throws when no entity holds the weapon.
    void update(float dt) override;
    // Type 0 uses the weapon toward the event's direction; throws when no entity holds the weapon.
    void event(const ItemEvent& itemEvent) override;
    // The configured members; a copy borrows the source's attack template and gets a silent sound handle.
    void copyFrom(const WeaponItem& source);

    // The attack every use spawns: owned by the prototype that made it in init, borrowed by its copies.
    AttackEntity* attackTemplate = nullptr;
    SoundEmitter sound;
    // Empty when the section has no "useSound".
    String useSound;
    SoundEmitter::Sound* useSoundAsset = nullptr;
    // Tiles.
    float useAgroRadius = 0.0f;

private:
    void use(float direction);
    void checkOwner() const;

    std::unique_ptr<AttackEntity> ownedTemplate;
};

#pragma once

#include "Animator.h"
#include "Entities/DirectionalAnimators.h"
#include "Entity.h"
#include "EntitySteering.h"
#include "Graphics/Canvas.h"
#include "Graphics/Shape.h"
#include "Graphics/Sprite.h"
#include "Graphics/Text.h"
#include "Inventory.h"
#include "System/WindowEvent.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

// The character the user walks through the map: it follows the keys and the held mouse button through
// the shared steering, uses its weapon on a right click, zooms the camera with the wheel, carries an
// inventory with one equipped weapon, takes hits with a spell of invincibility, reveals the fog around
// itself, and draws the life gauge, the weapon's icon and, while the inventory key is held, the list.
// It reads the frame's input events; when it has died, the map plays its death screen.
class PlayerEntity : public IEntity {
public:
    enum State : std::int32_t { IDLE = 0, MOVING = 1, DYING = 2, DEAD = 3 };

    PlayerEntity();

    // Reads the movement values, health, starting inventory (comma-separated item IDs, each copied in;
    // the first weapon is equipped), the invincibility and dying times, the life gauge of the map's
    // settings ("overlaySkinConfig" with "lifeSkin"), the optional state sounds and the four state skins.
    void init(dun::Media::Config& config, const String& entry) override;
    void update(float dt) override;
    // 9 answers whether the item is held, 10 takes a copy of the item (not equipped), 11 stops the sound;
    // other types are left to the behaviour.
    void event(const EntityEvent& event) override;
    void render(DrawQueue& queue) override;
    // Reattaches the sound and forgets every held key and button and the open inventory list.
    void reset() override;
    // The configured members, and copies of the carried items (the weapon equipped is the copy of the
    // source's); the state, timers and movement start afresh, standing where the source stands.
    void copyFrom(const PlayerEntity& source);

    // The set drawn in the current state.
    DirectionalAnimators& stateAnimators();

    // The map point under a window position, through the world canvas's camera.
    static dun::Util::Vec2f cursorMapPoint(const dun::Util::Vec2f& windowPoint);
    // Scales the canvas by `factor` (kept within the zoom limits) so that the canvas point under the
    // window point stays under it.
    static void zoomAbout(dun::Graphics::Canvas& canvas, const dun::Util::Vec2f& windowPoint, float factor);

    DirectionalAnimators moving;
    DirectionalAnimators idle;
    DirectionalAnimators dead;
    DirectionalAnimators dying;
    // Empty when the section has no such key.
    String moveSound;
    String idleSound;
    String deadSound;
    String hurtSound;
    String dyingSound;
    SoundEmitter::Sound* moveSoundAsset = nullptr;
    SoundEmitter::Sound* idleSoundAsset = nullptr;
    SoundEmitter::Sound* deadSoundAsset = nullptr;
    SoundEmitter::Sound* hurtSoundAsset = nullptr;
    SoundEmitter::Sound* dyingSoundAsset = nullptr;

    // Steering: speeds in tiles per second, turning in degrees per step unit.
    float speed = 0.0f;
    float turnSpeed = 0.0f;
    float maxMoveSpeed = 0.0f;
    float maxTurnSpeed = 0.0f;
    float moveAcceleration = 0.0f;
    float turnAcceleration = 0.0f;
    dun::Util::Vec2f targetPoint{0.0f, 0.0f};
    dun::Util::Vec2i targetTile{0, 0};
    dun::Util::Vec2f previousPosition{0.0f, 0.0f};
    dun::Util::Vec2i previousTile{0, 0};
    float heading = 0.0f;
    // Waypoints, the next one in front; empty while walking straight.
    std::deque<dun::Util::Vec2f> path;
    // The corridor last tested by the steering, for the debug overlay.
    EntitySteering::Corridor corridor;

    // The move-with-mouse button is down.
    bool mouseHeld = false;
    // By the window's key code, true while the key is down.
    std::array<bool, 255> keyDown{};
    std::int32_t state = IDLE;
    std::int32_t nextState = IDLE;
    // The name without its state label.
    String baseName;
    // Milliseconds.
    float invincibilityTimer = 0.0f;
    float invincibilityTime = 0.0f;
    float flickerTimer = 0.0f;
    float invincibilityFlickerTime = 0.0f;
    // Not drawn in this flicker phase.
    bool hidden = false;
    // What the player carries; IEntity::inventory points here.
    Inventory inventoryStore{this};
    // The equipped copy inside the inventory, or null.
    IItem* weapon = nullptr;
    float dyingTimer = 0.0f;
    float dyingTime = 0.0f;
    // The life gauge, one frame per share of health.
    Animator lifeAnimator;
    // The inventory list: its background, its scroll in pixels, and whether it is open.
    dun::Graphics::Shape inventoryBackground;
    float inventoryScroll = 0.0f;
    bool inventoryOpen = false;
    // The cursor in window pixels as the last mouse event left it.
    dun::Util::Vec2f mousePosition{0.0f, 0.0f};
    // The HUD's own drawables of the frame.
    dun::Graphics::Sprite lifeSprite;
    dun::Graphics::Sprite weaponIcon;
    dun::Graphics::Text weaponText;

private:
    // The inventory rows, the gauge and the weapon icon for this frame; a left release over a weapon's
    // row equips it.
    void layOutHud(float dt);
    // The frame's input events, then the target they ask for.
    void processInput(float dt);
    void handleEvent(const dun::System::WindowEvent& event);
    // Runs the state's animation and sound and the dying and dead steps.
    void runState(float dt);
    // The sprites of the HUD for the overlay canvas, kept so the canvas can point at them.
    std::vector<const dun::Graphics::Sprite*> hudSprites;
};

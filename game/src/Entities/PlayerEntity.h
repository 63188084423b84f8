#pragma once

#include "Animator.h"
#include "Entities/WalkerEntity.h"
#include "Graphics/Canvas.h"
#include "Graphics/Shape.h"
#include "Graphics/Sprite.h"
#include "Graphics/Text.h"
#include "PadState.h"
#include "System/WindowEvent.h"

#include <array>
#include <cstdint>
#include <vector>

// The character the user walks through the map: it follows the keys, the held mouse button and the
// gamepad through the shared steering, uses its weapon on a right click (or the pad's A, aimed with the
// right stick), zooms the camera with the wheel, carries an inventory with one equipped weapon, takes
// hits with a spell of invincibility, reveals the fog around itself, and draws the life gauge, the
// weapon's icon and, while the inventory key is held, the list.
// It reads the frame's input events; when it has died, the map plays its death screen.
class PlayerEntity : public WalkerEntity {
public:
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

    // The map point under a window position, through the world canvas's camera.
    static dun::Util::Vec2f cursorMapPoint(const dun::Util::Vec2f& windowPoint);
    // Scales the canvas by `factor` (kept within the zoom limits) so that the canvas point under the
    // window point stays under it.
    static void zoomAbout(dun::Graphics::Canvas& canvas, const dun::Util::Vec2f& windowPoint, float factor);

    // The move-with-mouse button is down.
    bool mouseHeld = false;
    // By the window's key code, true while the key is down.
    std::array<bool, 255> keyDown{};
    // The active gamepad, followed as the keys are: A uses the weapon, Y holds the inventory open like
    // the inventory key, the shoulders step through the weapons like keyWeaponPrevious and keyWeaponNext.
    PadState pad;
    // Milliseconds.
    float invincibilityTimer = 0.0f;
    float invincibilityTime = 0.0f;
    float flickerTimer = 0.0f;
    float invincibilityFlickerTime = 0.0f;
    // Not drawn in this flicker phase.
    bool hidden = false;
    // The life gauge, one frame per share of health.
    Animator lifeAnimator;
    // The inventory list: its background, its scroll in pixels, and whether it is open.
    dun::Graphics::Shape inventoryBackground;
    float inventoryScroll = 0.0f;
    bool inventoryOpen = false;
    // The rows of the open list that fit its background this frame.
    std::vector<IItem*> shownRows;
    // The faint copy of the player's sprites drawn over the world, and its opacity.
    std::vector<dun::Graphics::Sprite> silhouette;
    static constexpr float silhouetteAlpha = 0.4f;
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
    // keyWeaponPrevious and keyWeaponNext step through the weapons held, in the inventory's order, round
    // the end; the digits 1 to 9 equip the first to the ninth. Other keys, and a key for a weapon not
    // held, change nothing.
    void chooseWeapon(std::int16_t key);
    // A pad button pressed outside the inventory list.
    void pressPadButton(std::uint8_t button);
    // Uses the equipped weapon toward the compass angle, turning the player to face the strike.
    void useWeapon(float angle);
    // Runs the state's animation and sound and the dying and dead steps.
    void runState(float dt);
    // The sprites of the HUD for the overlay canvas, kept so the canvas can point at them.
    std::vector<const dun::Graphics::Sprite*> hudSprites;
};

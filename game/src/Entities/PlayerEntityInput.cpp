#include "Entities/PlayerEntity.h"
#include "EntitySteering.h"
#include "Graphics/Canvas.h"
#include "Isometric.h"
#include "Item.h"
#include "Map.h"
#include "PipelineValues.h"
#include "System/KeyCode.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using dun::System::WindowEvent;
using dun::Util::Vec2f;

namespace {

constexpr float minimumZoom = 0.03f;
constexpr float maximumZoom = 2.0f;

} // namespace

Vec2f PlayerEntity::cursorMapPoint(const Vec2f& windowPoint) {
    const Vec2f canvasPoint = worldCanvas != nullptr ? worldCanvas->screenToCanvas(windowPoint) : windowPoint;
    return inverseIsometricProjection(canvasPoint, worldScaleInverse);
}

void PlayerEntity::zoomAbout(dun::Graphics::Canvas& canvas, const Vec2f& windowPoint, float factor) {
    const Vec2f before = canvas.screenToCanvas(windowPoint);
    const float scale = std::clamp(canvas.view.scale.x() * factor, minimumZoom, maximumZoom);
    canvas.view.scale = {scale, scale};
    // The offset that puts the same canvas point under the window point again.
    const Vec2f after = canvas.screenToCanvas(windowPoint);
    canvas.view.offset += (after - before) * scale;
}

void PlayerEntity::handleEvent(const WindowEvent& event) {
    // Followed also while the list is open, or Y let go there would hold it open.
    pad.follow(event);
    if (event.type == WindowEvent::Mouse || event.type == WindowEvent::Wheel) {
        mousePosition = Vec2f(event.position);
    }
    const bool isKey = event.type == WindowEvent::Key && event.key >= 0 &&
                       static_cast<std::size_t>(event.key) < keyDown.size();
    if (inventoryOpen) {
        if (event.type == WindowEvent::Wheel) {
            inventoryScroll += 40.0f * static_cast<float>(event.wheel);
        } else if (isKey && event.key == keyCameraReset && !event.flag) {
            inventoryScroll = 0.0f;
        }
        // The inventory key is still followed, or the list could never close.
        if (isKey) {
            keyDown[static_cast<std::size_t>(event.key)] = event.flag;
        }
        return;
    }
    if (event.type == WindowEvent::Mouse && event.button == WindowEvent::Left) {
        mouseHeld = event.flag;
    } else if (event.type == WindowEvent::Mouse && event.button == WindowEvent::Right && !event.flag) {
        useWeapon(EntitySteering::compassAngle(cursorMapPoint(mousePosition) - position));
    } else if (event.type == WindowEvent::PadButton && event.flag) {
        pressPadButton(event.button);
    } else if (event.type == WindowEvent::Wheel && worldCanvas != nullptr) {
        for (std::int32_t notch = 0; notch < std::abs(event.wheel); ++notch) {
            const float scale = worldCanvas->view.scale.x();
            if (event.wheel > 0 && scale < maximumZoom) {
                zoomAbout(*worldCanvas, mousePosition, 1.1f);
            } else if (event.wheel < 0 && scale > minimumZoom) {
                zoomAbout(*worldCanvas, mousePosition, 0.9f);
            }
        }
    } else if (isKey) {
        if (event.flag) {
            chooseWeapon(event.key);
        }
        if (event.key == keyCameraReset && !event.flag && worldCanvas != nullptr && map != nullptr) {
            const float scale = map->getSettings().cameraScale;
            worldCanvas->view.scale = {scale, scale};
        }
        keyDown[static_cast<std::size_t>(event.key)] = event.flag;
    }
}

void PlayerEntity::useWeapon(float angle) {
    if (weapon == nullptr) {
        return;
    }
    IItem::ItemEvent use;
    use.type = 0;
    use.item = weapon;
    use.direction = angle;
    weapon->event(use);
    // The player turns to face the strike, so a swing that turns with its user stays where it was aimed.
    direction = use.direction;
    steering.heading = use.direction;
}

void PlayerEntity::pressPadButton(std::uint8_t button) {
    switch (button) {
    case WindowEvent::PadA: {
        // The stick points on the screen; the map's axes lie turned and squashed under it. Without an aim
        // the strike goes where the player faces.
        const auto aim = pad.getAimDirection();
        useWeapon(aim ? EntitySteering::compassAngle(inverseIsometricProjection(*aim, Vec2f(1.0f, 1.0f)))
                      : direction);
        break;
    }
    case WindowEvent::PadLeftShoulder:
        chooseWeapon(keyWeaponPrevious);
        break;
    case WindowEvent::PadRightShoulder:
        chooseWeapon(keyWeaponNext);
        break;
    default:
        break;
    }
}

void PlayerEntity::chooseWeapon(std::int16_t key) {
    namespace KeyCode = dun::System::KeyCode;
    const bool stepping = key == keyWeaponPrevious || key == keyWeaponNext;
    const bool digit = key >= KeyCode::Digit1 && key <= KeyCode::Digit9;
    if (!stepping && !digit) {
        return;
    }
    std::vector<IItem*> weapons;
    for (IItem* item : inventoryStore.getItems()) {
        // As in the list: a weapon kept out of it (a foe's claws taken with its kill) is not chosen.
        if (item->isWeapon && item->showInInventory) {
            weapons.push_back(item);
        }
    }
    if (weapons.empty()) {
        return;
    }
    const auto count = static_cast<std::ptrdiff_t>(weapons.size());
    if (digit) {
        const std::ptrdiff_t index = key - KeyCode::Digit1;
        if (index < count) {
            weapon = weapons[static_cast<std::size_t>(index)];
        }
        return;
    }
    const auto held = std::find(weapons.begin(), weapons.end(), weapon);
    std::ptrdiff_t index = 0;
    if (held == weapons.end()) {
        // Nothing equipped yet: the first step forward takes the first, one back the last.
        index = key == keyWeaponNext ? 0 : count - 1;
    } else {
        index = (held - weapons.begin() + (key == keyWeaponNext ? 1 : count - 1)) % count;
    }
    weapon = weapons[static_cast<std::size_t>(index)];
}

void PlayerEntity::processInput(float dt) {
    for (const WindowEvent& event : inputEvents) {
        handleEvent(event);
    }
    // The map hears the keys in every update, also in those this player missed (it waited on the floor
    // being faded to, or the game was paused): a key let go meanwhile must not walk on, one held must.
    if (map != nullptr && map->followsKeys()) {
        for (std::size_t key = 0; key < keyDown.size(); ++key) {
            keyDown[key] = map->isKeyHeld(key);
        }
        pad = map->getPad();
    }
    const auto held = [this](std::int16_t key) {
        return key >= 0 && static_cast<std::size_t>(key) < keyDown.size() &&
               keyDown[static_cast<std::size_t>(key)];
    };

    if (inventoryOpen) {
        EntitySteering::stop(*this);
        if (mousePosition.y() < 100.0f) {
            inventoryScroll += dt / 3.5f;
        } else if (mousePosition.y() > static_cast<float>(windowDimensions.y()) - 100.0f) {
            inventoryScroll -= dt / 3.5f;
        }
        inventoryOpen = held(keyInventory) || pad.isHeld(WindowEvent::PadY);
        return;
    }
    if (mouseHeld && focused) {
        const Vec2f point = cursorMapPoint(mousePosition);
        const Vec2f away = point - position;
        if (std::sqrt(away.x() * away.x() + away.y() * away.y()) >= dimensions.x()) {
            EntitySteering::setTarget(*this, point);
        }
    } else {
        EntitySteering::stop(*this);
    }

    int dx = (held(keyMoveLeft) ? -1 : 0) + (held(keyMoveRight) ? 1 : 0);
    int dy = (held(keyMoveUp) ? -1 : 0) + (held(keyMoveDown) ? 1 : 0);
    if (dx == 0 && dy == 0) {
        // The pad walks the same eight screen directions as the keys.
        const dun::Util::Vec2i walk = pad.getWalkDirection();
        dx = walk.x();
        dy = walk.y();
    }
    if ((dx != 0 || dy != 0) && steering.path.empty()) {
        const float step = dt / 1000.0f * steering.maxMoveSpeed;
        steering.speed = step;
        // The screen's up is the map's (+1, -1): the walk's compass angle turned back by 45 degrees.
        const float theta =
            EntitySteering::compassAngle(Vec2f(static_cast<float>(dx), static_cast<float>(dy)));
        const double phi = (static_cast<double>(theta) + 45.0 - 90.0) * std::numbers::pi_v<double> / 180.0;
        // One step ahead of where it stands, not of the last target: a walker sliding along a wall would
        // otherwise chase a target that runs on into the wall, and slide ever slower.
        EntitySteering::setTarget(*this, position + Vec2f(static_cast<float>(std::cos(phi) * step),
                                                          static_cast<float>(std::sin(phi) * step)));
    }
    inventoryOpen = held(keyInventory) || pad.isHeld(WindowEvent::PadY);
}

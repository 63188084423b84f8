/*
 * Builds the player's heads-up display each update. layOutHud picks the life gauge frame and
 * places the equipped weapon's icon and name. While the inventory list is open, it also lays out
 * the visible rows, equips a weapon whose row gets a left release, and colours each row's frame.
 * Positions are in overlay units, measured from the screen size in resolution. render later hands
 * hudSprites, the background and the shown rows' drawables to the overlay canvas, so layOutHud
 * runs at the start of update.
 */
#include "Entities/PlayerEntity.h"
#include "Graphics/Canvas.h"
#include "Item.h"
#include "Map.h"
#include "PipelineValues.h"
#include "utilities/StringConvert.h"

#include <algorithm>
#include <cmath>

using dun::System::WindowEvent;
using dun::Util::Vec2f;
using dun::Util::Vec4f;

namespace {

constexpr float margin = 10.0f;
constexpr float listTop = 60.0f;
constexpr float listWidth = 360.0f;
const Vec4f equippedFrame{1.0f, 0.8f, 0.2f, 1.0f};
const Vec4f plainFrame{0.55f, 0.55f, 0.6f, 1.0f};

// Edges count as inside; second holds the width and height, not the far corner.
bool inside(const dun::Graphics::Shape& rectangle, const Vec2f& point) {
    return point.x() >= rectangle.first.x() && point.x() <= rectangle.first.x() + rectangle.second.x() &&
           point.y() >= rectangle.first.y() && point.y() <= rectangle.first.y() + rectangle.second.y();
}

// A left release of the frame in overlay units, if any.
bool leftRelease(Vec2f& point) {
    // Every input event of the frame is scanned, so when there are several releases the last one's
    // point wins.
    bool found = false;
    for (const WindowEvent& event : inputEvents) {
        if (event.type == WindowEvent::Mouse && event.button == WindowEvent::Left && !event.flag) {
            const Vec2f where(event.position);
            // Without an overlay canvas the raw window position is used.
            point = overlayCanvas != nullptr ? overlayCanvas->screenToCanvas(where) : where;
            found = true;
        }
    }
    return found;
}

} // namespace

void PlayerEntity::layOutHud(float dt) {
    hudSprites.clear();
    const Vec2f screen(resolution);

    // The life gauge: one frame per share of health, bottom-left.
    if (maxHealth > 0.0f && lifeAnimator.getSkin() != nullptr) {
        // Example: with 5 frames, health 30 of maxHealth 100 gives floor(1.5), which is frame 1.
        // Full health would give 5, so the frame is capped at frames - 1.
        const int frames = lifeAnimator.getFrameCount();
        const int frame =
            static_cast<int>(std::floor(std::max(health, 0.0f) / maxHealth * static_cast<float>(frames)));
        lifeAnimator.setFrame(std::min(frame, frames - 1));
        lifeAnimator.update(dt);
        lifeSprite = lifeAnimator.getSprite();
        lifeSprite.position = {margin, screen.y() - lifeSprite.size.y() - margin};
        hudSprites.push_back(&lifeSprite);
    }

    // The equipped weapon's icon and name, bottom-right.
    if (weapon != nullptr) {
        weapon->iconAnimator.update(dt);
        weaponIcon = weapon->iconAnimator.getSprite();
        // Sized like the inventory icons; without a map the animator's own size is kept.
        weaponIcon.size = map != nullptr ? map->getSettings().inventoryIconDimensions : weaponIcon.size;
        weaponIcon.position = {screen.x() - margin - weaponIcon.size.x(),
                               screen.y() - margin - weaponIcon.size.y()};
        hudSprites.push_back(&weaponIcon);
        weaponText = weapon->inventoryText;
        // Measured here: the name may not have been drawn yet, and a width of 0 would put a long name
        // off the screen's right edge.
        if (weaponText.font != nullptr) {
            dun::Graphics::Canvas::measureText(weaponText);
        }
        // Right-aligned to the icon's left with a margin, but never placed left of the screen
        // margin; vertically it sits at the icon's middle.
        weaponText.position = {std::max(margin, weaponIcon.position.x() - weaponText.width - margin),
                               screen.y() - margin - weaponIcon.size.y() * 0.5f};
    }

    // A closed list keeps no rows, so render draws none and no click can equip a weapon.
    if (!inventoryOpen) {
        shownRows.clear();
        return;
    }
    const Vec2f icon = map != nullptr ? map->getSettings().inventoryIconDimensions : Vec2f(48.0f, 48.0f);
    const Vec2f gap = map != nullptr ? map->getSettings().inventoryIconGap : Vec2f(8.0f, 8.0f);
    const float rowHeight = icon.y() + gap.y();
    std::vector<IItem*> rows;
    for (IItem* item : inventoryStore.getItems()) {
        // Only items marked showInInventory are listed, so the scrolling and the weapon clicks
        // refer to this filtered list.
        if (item->showInInventory) {
            rows.push_back(item);
        }
    }
    // The list scrolls by whole rows and only as far as it runs past the bottom of the screen: scrolled
    // further (the cursor resting near an edge is enough) it would leave an empty stretch in its
    // background, and a row cut by its edge would be drawn outside it.
    const float room = screen.y() - listTop - margin;
    // Example: a screen height of 720 and 56-pixel rows give room 650 and fit 11. With 15 rows, 4
    // are hidden, so the scroll is clamped to between -224 and 0.
    const std::size_t fit = rowHeight > 0.0f
                                ? static_cast<std::size_t>(std::max(1.0f, std::floor(room / rowHeight)))
                                : rows.size();
    const std::size_t hiddenRows = rows.size() > fit ? rows.size() - fit : 0;
    inventoryScroll = std::clamp(inventoryScroll, -static_cast<float>(hiddenRows) * rowHeight, 0.0f);
    // Rounded to a whole row: a scroll of -100 with 56-pixel rows starts at row 2.
    const std::size_t firstRow =
        rowHeight > 0.0f
            ? std::min(hiddenRows, static_cast<std::size_t>(std::lround(-inventoryScroll / rowHeight)))
            : 0;
    const std::size_t shown = std::min(rows.size(), fit);

    // The background starts one gap above the first row and grows with the number of rows shown.
    inventoryBackground.first = {margin, listTop - gap.y()};
    inventoryBackground.second = {listWidth, rowHeight * static_cast<float>(shown) + gap.y()};
    inventoryBackground.colour = {0.05f, 0.05f, 0.08f, 0.75f};
    inventoryBackground.lineWidth = 0.0f;

    Vec2f click;
    // Read once, then tested against each row's frame as that frame is placed below.
    const bool clicked = leftRelease(click);
    float y = listTop;
    shownRows.assign(rows.begin() + static_cast<std::ptrdiff_t>(firstRow),
                     rows.begin() + static_cast<std::ptrdiff_t>(firstRow + shown));
    for (IItem* item : shownRows) {
        item->iconAnimator.update(dt);
        item->iconSprite = item->iconAnimator.getSprite();
        item->iconSprite.position = {margin + gap.x(), y};
        item->iconSprite.size = icon;
        item->frame.first = {margin + gap.x() * 0.5f, y - gap.y() * 0.5f};
        item->frame.second = {listWidth - gap.x(), rowHeight};
        item->frame.lineWidth = 2.0f;
        // Only weapons can be equipped by a click; a release anywhere else in the list changes
        // nothing.
        if (clicked && item->isWeapon && inside(item->frame, click)) {
            weapon = item;
        }
        String label = item->inventoryName;
        if (item->stackable) {
            label = label + " x" + dun::Util::toString(item->count);
        }
        item->inventoryText.text = label;
        item->inventoryText.position = {margin + gap.x() * 2.0f + icon.x(),
                                        y + icon.y() * 0.5f + item->inventoryText.height * 0.5f};
        y += rowHeight;
    }
    // A second pass, because a click on a later row may change the weapon after the earlier rows
    // were placed.
    for (IItem* item : shownRows) {
        item->frame.colour = item == weapon ? equippedFrame : plainFrame;
    }
}

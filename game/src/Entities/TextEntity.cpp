#include "Entities/TextEntity.h"

#include "Graphics/Canvas.h"
#include "Graphics/Font.h"
#include "Managers/ConfigManager.h"
#include "Managers/FontManager.h"
#include "Map.h"
#include "PipelineValues.h"
#include "System/Window.h"

#include <algorithm>

std::vector<dun::Graphics::Text> TextEntity::shownLines;
dun::Graphics::Shape TextEntity::background;
bool TextEntity::drawnThisFrame = false;

namespace {

// Pixel height of the message font.
constexpr int fontSize = 20;

// The line's advance, and the room it takes below the one above: from the top of its tallest letter to
// the bottom of its deepest one, and never less than the font's size with a quarter for the gap between
// lines. Lines are stacked by these heights with the text placed on its baseline, so a height of the
// tallest letter alone would let one line's descenders run into the next line's capitals.
void measure(dun::Graphics::Text& line) {
    line.width = 0.0f;
    line.height = static_cast<float>(fontSize) * 1.25f;
    if (line.font == nullptr) {
        return;
    }
    float ascent = 0.0f;
    float descent = 0.0f;
    for (std::uint32_t i = 0; i < line.text.getLength(); ++i) {
        const dun::Graphics::Font::Metrics metric = line.font->getMetric(line.text[i]);
        line.width += static_cast<float>(metric.horiAdvance >> 6) * line.scale.x();
        ascent = std::max(ascent, static_cast<float>(metric.horiBearingY >> 6) * line.scale.y());
        descent = std::max(descent,
                           static_cast<float>((metric.height - metric.horiBearingY) >> 6) * line.scale.y());
    }
    line.height = std::max(line.height, ascent + descent);
}

} // namespace

TextEntity::TextEntity() : IEntity(TEXT) {
    passive = true;
    spawnable = false;
}

void TextEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    message = getStringOrThrow(config, entry, "message", context);
    hoverTime = getNumberOrThrow(config, entry, "hoverTime", context);
    endsMap = readOptionalSwitch(config, entry, "endsMap", "text", context);
    lines.clear();
    // Glyphs are textures: without a window there is no context to make them in, and nothing to draw.
    dun::Graphics::Font* font = nullptr;
    if (map != nullptr ? map->getWindow() != nullptr : window != nullptr) {
        font = &fontManager[dataPackage + "fonts/lucon.ttf"](fontSize, mipmapTextures).getFont();
    }
    // The configuration holds one line per entry, so line breaks are written as the two characters \n.
    const String breakText("\\n");
    std::uint32_t start = 0;
    const std::uint32_t length = message.getLength();
    while (true) {
        const long at = start + breakText.getLength() <= length ? message.indexOf(breakText, start) : -1;
        const std::uint32_t end = at < 0 ? length : static_cast<std::uint32_t>(at);
        dun::Graphics::Text line;
        line.text = message.substring(start, end - start);
        line.font = font;
        measure(line);
        lines.push_back(line);
        if (at < 0) {
            break;
        }
        start = end + breakText.getLength();
    }
    showing = false;
    timer = 0.0f;
    maxLineWidth = totalHeight = 0.0f;
}

void TextEntity::update(float dt) {
    if (showing) {
        timer += dt;
        if (timer >= hoverTime) {
            showing = false;
            timer = 0.0f;
        }
    }
    drawnThisFrame = false;
}

void TextEntity::event(const EntityEvent& event) {
    if (event.type != EntityEvent::TRIGGERED) {
        return;
    }
    // The ending screen shows these words itself; a map that could not end (its player is dying) shows
    // them as any other message.
    if (endsMap && map != nullptr && map->endAsWon(message)) {
        return;
    }
    showing = true;
    timer = 0.0f;
    // The newest message replaces whatever box is up.
    shownLines.clear();
    maxLineWidth = totalHeight = 0.0f;
    for (const dun::Graphics::Text& line : lines) {
        shownLines.push_back(line);
        maxLineWidth = std::max(maxLineWidth, line.width);
        totalHeight += line.height;
    }
    background.second = {maxLineWidth + 20.0f, totalHeight + 20.0f};
}

void TextEntity::render(DrawQueue&) {
    if (!showing || drawnThisFrame) {
        return;
    }
    drawnThisFrame = true;
    const float width = static_cast<float>(resolution.x());
    background.first = {width * 0.5f - background.second.x() * 0.5f, 30.0f};
    background.colour = {0.05f, 0.04f, 0.03f, 0.8f};
    float y = 40.0f;
    for (dun::Graphics::Text& line : shownLines) {
        y += line.height;
        line.position = {width * 0.5f - line.width * 0.5f, y};
    }
    if (overlayCanvas == nullptr) {
        return;
    }
    overlayCanvas->addRectangle(&background);
    for (dun::Graphics::Text& line : shownLines) {
        if (line.font != nullptr) {
            overlayCanvas->addText(&line);
        }
    }
}

void TextEntity::reset() {
    reattachSound();
}

void TextEntity::copyFrom(const TextEntity& source) {
    copyBase(source);
    message = source.message;
    lines = source.lines;
    hoverTime = source.hoverTime;
    endsMap = source.endsMap;
    showing = false;
    timer = 0.0f;
    maxLineWidth = source.maxLineWidth;
    totalHeight = source.totalHeight;
}

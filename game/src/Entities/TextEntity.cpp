#include "Entities/TextEntity.h"

#include "Managers/ConfigManager.h"

TextEntity::TextEntity() : IEntity(TEXT) {
    passive = true;
    spawnable = false;
}

void TextEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    message = getStringOrThrow(config, entry, "message", context);
    hoverTime = getNumberOrThrow(config, entry, "hoverTime", context);
    lines.clear();
    // The configuration holds one line per entry, so line breaks are written as the two characters \n.
    const String breakText("\\n");
    std::uint32_t start = 0;
    const std::uint32_t length = message.getLength();
    while (true) {
        const long at = start + breakText.getLength() <= length ? message.indexOf(breakText, start) : -1;
        const std::uint32_t end = at < 0 ? length : static_cast<std::uint32_t>(at);
        dun::Graphics::Text line;
        line.text = message.substring(start, end - start);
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

void TextEntity::update(float) {}

void TextEntity::event(const EntityEvent&) {}

void TextEntity::render(DrawQueue&) {}

void TextEntity::reset() {
    reattachSound();
}

void TextEntity::copyFrom(const TextEntity& source) {
    copyBase(source);
    message = source.message;
    lines = source.lines;
    hoverTime = source.hoverTime;
    showing = false;
    timer = 0.0f;
    maxLineWidth = source.maxLineWidth;
    totalHeight = source.totalHeight;
}

#include "Entities/TextEntity.h"

TextEntity::TextEntity() : IEntity(TEXT) {
    passive = true;
    spawnable = false;
}

void TextEntity::init(dun::Media::Config&, const String&) {}

void TextEntity::update(float) {}

void TextEntity::event(const EntityEvent&) {}

void TextEntity::render(DrawQueue&) {}

void TextEntity::reset() {
    reattachSound();
}

void TextEntity::copyFrom(const TextEntity& source) {
    copyBase(source);
}

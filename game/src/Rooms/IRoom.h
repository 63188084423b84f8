#pragma once

// One screen of the program (the main menu or the game room). The Application owns the current one and
// updates and renders it every pass.
class IRoom {
public:
    virtual ~IRoom() = default;
    // Drops the room's content; called only by code that knows the room's kind.
    virtual void unload() = 0;
    // Advances the room by step milliseconds.
    virtual void update(float step) = 0;
    // Adds the room's drawables to the canvases.
    virtual void render() = 0;
};

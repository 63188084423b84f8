#pragma once

#include "System/WindowEvent.h"
#include "System/WindowMode.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <cstdint>
#include <deque>

struct SDL_Window;

namespace dun::System {

// A desktop window with an OpenGL compatibility context (current on the creating thread) and a queue of
// input events. Everything but the shared-context calls belongs to the thread that created it.
class Window {
public:
    // Opens and shows the window; dimensions is the size asked of the desktop.
    Window(const Util::BasicString<char>& title, const Util::Vector<int, 2>& dimensions);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void setMode(WindowMode mode);
    WindowMode getMode() const { return mode; }
    // Keeps the cursor inside the client area, or releases it.
    void clipCursor(bool clip);
    // In client pixels.
    Util::Vector<int, 2> getCursorPos() const;
    Util::Vector<int, 2> getClientSize() const;
    void setPosition(const Util::Vector<int, 2>& position);
    // The client area's size in windowed mode; a resize event follows once the window system has done it.
    void setClientSize(const Util::Vector<int, 2>& size);
    // Closes the context and the window; the object stays until deleted.
    void destroy();
    bool isDestroyed() const { return destroyed; }

    // Filled by pumpMessages, emptied from the front by the main loop.
    std::deque<WindowEvent>& getEvents() { return events; }

    // True once after the window system may have lost what the window showed (it was exposed, shown,
    // restored or resized) and at first: the next frame must be presented even if it is the same.
    bool takeRepaint() {
        const bool wanted = repaintWanted;
        repaintWanted = false;
        return wanted;
    }

    // Clears the colour buffer of the window itself to opaque black.
    void clear();
    void swapBuffers();

    // A context sharing objects with the window's, for a loader thread. Call on the window's thread; the
    // window's context stays current here.
    void* createSharedContext();
    // Makes the context current on the calling thread with this window; nullptr releases the thread's.
    void makeCurrent(void* context);
    static void deleteContext(void* context);

    SDL_Window* getNativeWindow() const { return window; }
    // The SDL_GLContext of the window.
    void* getRenderContext() const { return renderContext; }

    // Takes every waiting system event without blocking and queues it on the window it belongs to; the
    // active gamepad's input (see Gamepads), like a quit request, goes to every window. The first window
    // starts the gamepads.
    static void pumpMessages();
    // Modal box with an OK button and no icon, owned by the window when one is given.
    static void showMessage(const Util::BasicString<char>& caption, const Util::BasicString<char>& text,
                            const Window* owner);
    // The desktop size of the primary display.
    static Util::Vector<int, 2> getScreenSize();

private:
    void queue(const WindowEvent& event) { events.push_back(event); }
    static void dispatch(const void* sdlEvent);

    SDL_Window* window = nullptr;
    void* renderContext = nullptr;
    std::deque<WindowEvent> events;
    WindowMode mode = WindowMode::Windowed;
    // Where the window was and how large before it went fullscreen; restored when it leaves.
    Util::Vector<int, 2> windowedSize{0, 0};
    Util::Vector<int, 2> windowedPosition{0, 0};
    bool destroyed = true;
    bool repaintWanted = true;
    std::uint32_t windowId = 0;
};

} // namespace dun::System

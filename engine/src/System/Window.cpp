#include "System/Window.h"

#include "System/Gamepads.h"
#include "System/KeyCode.h"
#include "utilities/Throw.h"

#include <GL/glew.h>
#include <SDL.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace dun::System {

using Util::BasicString;

namespace {

// Live windows by SDL window ID, so the process-wide pump can hand each event to its window.
std::map<std::uint32_t, Window*>& liveWindows() {
    static std::map<std::uint32_t, Window*> windows;
    return windows;
}

// The video subsystem stays up from the first window to the end of the process: a display server that
// resets when its last client leaves (an X server's default) refuses whoever connects in that moment, so
// letting the connection go between windows can make the next one fail. It is not shut down at exit: every
// window has restored the display mode when it was destroyed, the system closes the connection, and the
// GL driver stays loaded, so leak checks at exit can still tell the driver's own allocations apart.
bool startVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    // GLEW loads through GLX, so only an X11 window can carry our context; without this, a failed
    // connection would fall through to another driver and surface as an unexplained GLEW failure.
    // SDL_VIDEODRIVER in the environment still wins.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// The pads, opened from the first window on and kept, like the video subsystem, to the end of the process.
std::unique_ptr<Gamepads>& gamepads() {
    static std::unique_ptr<Gamepads> pads;
    return pads;
}

BasicString<char> errorText(bool unknownWhenEmpty = false) {
    const char* text = SDL_GetError();
    if (unknownWhenEmpty && (text == nullptr || text[0] == 0)) {
        return "Unknown error.";
    }
    return BasicString<char>(text == nullptr ? "" : text);
}

std::uint8_t buttonOf(std::uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return WindowEvent::Left;
    case SDL_BUTTON_MIDDLE:
        return WindowEvent::Middle;
    case SDL_BUTTON_RIGHT:
        return WindowEvent::Right;
    case SDL_BUTTON_X1:
        return WindowEvent::Extra1;
    default:
        return WindowEvent::Extra2;
    }
}

// Translates one SDL event; false for events the game does not see.
bool translate(const SDL_Event& e, WindowEvent& out) {
    switch (e.type) {
    case SDL_QUIT:
        out.type = WindowEvent::OpenClose;
        out.flag = false;
        return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out.type = WindowEvent::OpenClose;
            out.flag = false;
            return true;
        case SDL_WINDOWEVENT_MOVED:
            out.type = WindowEvent::Moved;
            out.position = {e.window.data1, e.window.data2};
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.type = WindowEvent::Resized;
            out.size = {e.window.data1, e.window.data2};
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.type = WindowEvent::Focus;
            out.flag = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            return true;
        default:
            return false;
        }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = WindowEvent::Key;
        out.key = KeyCode::fromScancode(e.key.keysym.scancode);
        out.flag = e.key.state == SDL_PRESSED;
        return true;
    case SDL_MOUSEMOTION:
        out.type = WindowEvent::Mouse;
        out.button = WindowEvent::MoveOnly;
        out.position = {e.motion.x, e.motion.y};
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.type = WindowEvent::Mouse;
        out.button = buttonOf(e.button.button);
        out.position = {e.button.x, e.button.y};
        out.flag = e.button.state == SDL_PRESSED;
        return true;
    case SDL_MOUSEWHEEL:
        out.type = WindowEvent::Wheel;
        out.position = {e.wheel.mouseX, e.wheel.mouseY};
        out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        return true;
    default:
        return false;
    }
}

std::uint32_t windowIdOf(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return e.key.windowID;
    case SDL_MOUSEMOTION:
        return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.windowID;
    case SDL_MOUSEWHEEL:
        return e.wheel.windowID;
    default:
        return 0;
    }
}

} // namespace

Window::Window(const BasicString<char>& title, const Util::Vector<int, 2>& dimensions) {
    if (!startVideo()) {
        DUN_THROW("Failed to register window class! " + errorText());
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);

    SDL_ClearError();
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, dimensions.x(),
                              dimensions.y(), SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        DUN_THROW("Failed to create window! " + errorText(true));
    }
    windowId = SDL_GetWindowID(window);
    destroyed = false;
    // A failure past this point must not leave the window or the subsystem behind.
    try {
        renderContext = SDL_GL_CreateContext(window);
        if (renderContext == nullptr) {
            DUN_THROW("Failed to create render context! " + errorText());
        }
        if (SDL_GL_MakeCurrent(window, renderContext) != 0) {
            DUN_THROW("Failed to switch render context! " + errorText());
        }
        const GLenum glew = glewInit();
        if (glew != GLEW_OK) {
            DUN_THROW("Failed to initialise GLEW! " +
                      BasicString<char>(reinterpret_cast<const char*>(glewGetErrorString(glew))));
        }
    } catch (...) {
        if (renderContext != nullptr) {
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(renderContext);
        }
        SDL_DestroyWindow(window);
        throw;
    }
    liveWindows()[windowId] = this;
    if (gamepads() == nullptr) {
        gamepads() = std::make_unique<Gamepads>();
    }
    WindowEvent opened;
    opened.type = WindowEvent::OpenClose;
    opened.flag = true;
    queue(opened);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
}

Window::~Window() {
    try {
        destroy();
    } catch (const std::exception&) {
        // The window is gone either way; a destructor has nobody to tell.
    }
}

void Window::destroy() {
    if (destroyed) {
        return;
    }
    liveWindows().erase(windowId);
    bool released = true;
    if (renderContext != nullptr) {
        if (SDL_GL_GetCurrentContext() == renderContext) {
            released = SDL_GL_MakeCurrent(window, nullptr) == 0;
        }
        SDL_GL_DeleteContext(renderContext);
        renderContext = nullptr;
    }
    const auto reason = errorText();
    SDL_DestroyWindow(window);
    window = nullptr;
    destroyed = true;
    if (!released) {
        DUN_THROW("Failed to destroy render context! " + reason);
    }
}

void Window::setMode(WindowMode wanted) {
    if (wanted == mode) {
        return;
    }
    switch (wanted) {
    case WindowMode::Windowed:
    case WindowMode::Borderless:
        // The desktop's own mode was never changed, so leaving fullscreen restores the style, and the
        // size and place the window had before: without a window manager to do it, the window would stay
        // as large as the screen.
        if (mode == WindowMode::Fullscreen) {
            if (SDL_SetWindowFullscreen(window, 0) != 0) {
                DUN_THROW("Failed to set window mode! " + errorText());
            }
            SDL_SetWindowSize(window, windowedSize.x(), windowedSize.y());
            SDL_SetWindowPosition(window, windowedPosition.x(), windowedPosition.y());
        }
        SDL_SetWindowBordered(window, wanted == WindowMode::Windowed ? SDL_TRUE : SDL_FALSE);
        break;
    case WindowMode::Fullscreen:
        SDL_GetWindowSize(window, &windowedSize.x(), &windowedSize.y());
        SDL_GetWindowPosition(window, &windowedPosition.x(), &windowedPosition.y());
        SDL_ShowWindow(window);
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            DUN_THROW("Failed to set window mode! " + errorText());
        }
        SDL_SetWindowBordered(window, SDL_FALSE);
        break;
    default:
        DUN_THROW(BasicString<char>("Failed to set window mode! Invalid window mode."));
    }
    mode = wanted;
}

void Window::clipCursor(bool clip) {
    if (clip) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        const SDL_Rect client{0, 0, width, height};
        if (SDL_SetWindowMouseRect(window, &client) != 0) {
            DUN_THROW("Failed to clip the cursor! " + errorText());
        }
    } else if (SDL_GetWindowMouseRect(window) != nullptr && SDL_SetWindowMouseRect(window, nullptr) != 0) {
        DUN_THROW("Failed to un-clip the cursor! " + errorText());
    }
}

Util::Vector<int, 2> Window::getCursorPos() const {
    // The global position works whether or not the pointer is over this window.
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    return {x - left, y - top};
}

Util::Vector<int, 2> Window::getClientSize() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return {width, height};
}

void Window::setPosition(const Util::Vector<int, 2>& position) {
    SDL_SetWindowPosition(window, position.x(), position.y());
}

void Window::setClientSize(const Util::Vector<int, 2>& size) {
    SDL_SetWindowSize(window, size.x(), size.y());
}

void Window::clear() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    if (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Window::swapBuffers() {
    SDL_GL_SwapWindow(window);
}

void* Window::createSharedContext() {
    if (SDL_GL_MakeCurrent(window, renderContext) != 0) {
        DUN_THROW("Failed to switch render context! " + errorText());
    }
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    void* shared = SDL_GL_CreateContext(window);
    const auto reason = errorText();
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    // Creating a context makes it current here; the window's context must stay the current one.
    const bool restored = SDL_GL_MakeCurrent(window, renderContext) == 0;
    if (shared == nullptr) {
        DUN_THROW("Failed to create render context! " + reason);
    }
    if (!restored) {
        SDL_GL_DeleteContext(shared);
        DUN_THROW("Failed to switch render context! " + errorText());
    }
    return shared;
}

void Window::makeCurrent(void* context) {
    if (SDL_GL_MakeCurrent(context == nullptr ? nullptr : window, context) != 0) {
        DUN_THROW("Failed to switch render context! " + errorText());
    }
}

void Window::deleteContext(void* context) {
    if (context != nullptr) {
        SDL_GL_DeleteContext(context);
    }
}

void Window::dispatch(const void* sdlEvent) {
    const auto& e = *static_cast<const SDL_Event*>(sdlEvent);
    auto& windows = liveWindows();
    // A pad belongs to no window; one SDL event of it may stand for several of ours (a pad that goes
    // releases what it held).
    std::vector<WindowEvent> padEvents;
    if (gamepads() != nullptr && gamepads()->translate(e, padEvents)) {
        for (const WindowEvent& event : padEvents) {
            for (auto& entry : windows) {
                entry.second->queue(event);
            }
        }
        return;
    }
    const std::uint32_t id = windowIdOf(e);
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (const auto found = windows.find(id); found != windows.end()) {
                found->second->repaintWanted = true;
            }
            break;
        default:
            break;
        }
    }
    WindowEvent event;
    if (!translate(e, event)) {
        return;
    }
    if (id == 0) {
        // Events of the whole program (the quit request) reach every window.
        for (auto& entry : windows) {
            entry.second->queue(event);
        }
        return;
    }
    const auto found = windows.find(id);
    if (found != windows.end()) {
        found->second->queue(event);
    }
}

void Window::pumpMessages() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        dispatch(&e);
    }
}

void Window::showMessage(const BasicString<char>& caption, const BasicString<char>& text,
                         const Window* owner) {
    SDL_ShowSimpleMessageBox(0, caption.c_str(), text.c_str(),
                             owner == nullptr || owner->destroyed ? nullptr : owner->window);
}

Util::Vector<int, 2> Window::getScreenSize() {
    SDL_DisplayMode desktop;
    if (!startVideo() || SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        DUN_THROW("Failed to get the screen size! " + errorText());
    }
    return {desktop.w, desktop.h};
}

} // namespace dun::System

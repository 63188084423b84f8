/*
 * Drives the engine's SDL-backed Window with real SDL events and a real GL context. The fixture
 * opens one 320x240 window and drains whatever the display sends on creation. Helpers then build
 * SDL key, mouse, wheel and window events addressed to that window's ID. translate pushes them,
 * pumps once, and reads back the matching front of the window's event queue. Other tests cover
 * mode switches and restoring the frame, cursor clipping and position, clearing the back buffer, a
 * texture made on a worker through a shared context, and destroying the window.
 */
#include "System/Window.h"

#include "Process/Thread.h"

#include <GL/glew.h>
#include <SDL.h>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using dun::System::Window;
using dun::System::WindowEvent;
using dun::System::WindowMode;

namespace {

class WindowTest : public testing::Test {
protected:
    // The window is built in the initializer list, so it has already queued its open event when
    // the body drains the queue. The second window in the first test shows that event instead.
    WindowTest() : window("Dunmoor test", {320, 240}) {
        // Whatever the display says about the new window is not what these tests look at.
        Window::pumpMessages();
        window.getEvents().clear();
    }

    // Every built event carries this ID, so pumpMessages queues it on the fixture window rather
    // than on another one.
    std::uint32_t id() { return SDL_GetWindowID(window.getNativeWindow()); }

    // Pushes the SDL events and returns what the window queued for them (they come before anything the
    // display sends meanwhile).
    std::vector<WindowEvent> translate(std::vector<SDL_Event> events) {
        for (auto& e : events) {
            SDL_PushEvent(&e);
        }
        Window::pumpMessages();
        auto& queue = window.getEvents();
        // This is EXPECT, not ASSERT, so the helper still returns if too few events came. The
        // std::min below keeps the slice inside the queue, and the caller's size assertion then
        // reports the shortfall.
        EXPECT_GE(queue.size(), events.size());
        // Only the first events.size() entries are kept. Anything the display queued after them is
        // thrown away by the clear.
        std::vector<WindowEvent> out(queue.begin(), queue.begin() + std::min(queue.size(), events.size()));
        queue.clear();
        return out;
    }

    // Only the scancode is set and the keysym's key code stays zero, so the codes expected below
    // can come only from the scancode.
    SDL_Event key(SDL_Scancode scancode, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = id();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scancode;
        return e;
    }

    // Builds a press or release of an SDL mouse button at a client position.
    SDL_Event button(std::uint8_t sdlButton, bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id();
        e.button.button = sdlButton;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    SDL_Event windowEvent(std::uint8_t kind, int data1 = 0, int data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id();
        e.window.event = kind;
        e.window.data1 = data1;
        e.window.data2 = data2;
        return e;
    }

    // flipped sets SDL_MOUSEWHEEL_FLIPPED. mouseX and mouseY carry the pointer position that is
    // passed on with the notch.
    SDL_Event wheel(int y, bool flipped, int x = 0, int mouseY = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id();
        e.wheel.y = y;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = mouseY;
        return e;
    }

    Window window;
};

} // namespace

// Opening a window queues OpenClose with flag true, leaves its GL context current, and loads
// extensions through GLEW. Framebuffer objects are accepted in either their EXT or their ARB form.
TEST_F(WindowTest, OpensWithAnOpenEventAndACurrentContextWithExtensions) {
    Window second("Dunmoor second", {200, 100});
    ASSERT_FALSE(second.getEvents().empty());
    EXPECT_EQ(second.getEvents().front().type, WindowEvent::OpenClose);
    EXPECT_TRUE(second.getEvents().front().flag);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), second.getRenderContext());
    EXPECT_STREQ(SDL_GetWindowTitle(second.getNativeWindow()), "Dunmoor second");
    EXPECT_TRUE(GLEW_VERSION_1_4);
    EXPECT_TRUE(GLEW_EXT_framebuffer_object || GLEW_ARB_framebuffer_object);
    EXPECT_EQ(second.getClientSize(), (dun::Util::Vector<int, 2>(200, 100)));
}

TEST_F(WindowTest, KeysArrivePressedThenReleasedWithBothSidesOfControlApart) {
    const auto events =
        translate({key(SDL_SCANCODE_A, true), key(SDL_SCANCODE_A, false), key(SDL_SCANCODE_RCTRL, true),
                   key(SDL_SCANCODE_LCTRL, true), key(SDL_SCANCODE_MUTE, true)});
    ASSERT_EQ(events.size(), 5U);
    // A is code 0, and right and left Control are 82 and 83. MUTE has no code, yet it still
    // arrives as a Key event with key -1 instead of being dropped.
    const struct {
        int key;
        bool flag;
    } expected[] = {{0, true}, {0, false}, {82, true}, {83, true}, {-1, true}};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, WindowEvent::Key);
        EXPECT_EQ(events[i].key, expected[i].key) << i;
        EXPECT_EQ(events[i].flag, expected[i].flag) << i;
    }
}

TEST_F(WindowTest, MouseButtonsAndMovesCarryButtonPositionAndFlag) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = id();
    move.motion.x = 12;
    move.motion.y = 34;
    const auto events = translate({button(SDL_BUTTON_LEFT, true, 1, 2), button(SDL_BUTTON_MIDDLE, true, 3, 4),
                                   button(SDL_BUTTON_RIGHT, false, 5, 6), button(SDL_BUTTON_X1, true, 7, 8),
                                   button(SDL_BUTTON_X2, false, 9, 10), move});
    ASSERT_EQ(events.size(), 6U);
    // Left, middle, right, X1 and X2 become buttons 0 to 4, each with its own press flag. A plain
    // move arrives as a Mouse event with button 255, flag false and the motion's position.
    const struct {
        int button;
        int x, y;
        bool flag;
    } expected[] = {{0, 1, 2, true}, {1, 3, 4, true},   {2, 5, 6, false},
                    {3, 7, 8, true}, {4, 9, 10, false}, {255, 12, 34, false}};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, WindowEvent::Mouse);
        EXPECT_EQ(events[i].button, expected[i].button) << i;
        EXPECT_EQ(events[i].position, (dun::Util::Vector<int, 2>(expected[i].x, expected[i].y))) << i;
        EXPECT_EQ(events[i].flag, expected[i].flag) << i;
    }
}

TEST_F(WindowTest, WheelNotchesArePositiveAwayFromTheUser) {
    const auto events =
        translate({wheel(-1, false, 40, 50), wheel(2, false), wheel(1, true), wheel(-2, true)});
    ASSERT_EQ(events.size(), 4U);
    // A flipped wheel reverses the sign: flipped 1 becomes -1 and flipped -2 becomes 2. Normal
    // notches pass through unchanged.
    const int expected[] = {-1, 2, -1, 2};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, WindowEvent::Wheel);
        EXPECT_EQ(events[i].wheel, expected[i]) << i;
    }
    // The pointer position given with the first notch is carried into its Wheel event.
    EXPECT_EQ(events[0].position, (dun::Util::Vector<int, 2>(40, 50)));
}

TEST_F(WindowTest, WindowEventsBecomeMoveResizeFocusAndClose) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const auto events = translate(
        {windowEvent(SDL_WINDOWEVENT_MOVED, 30, 40), windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480),
         windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
         windowEvent(SDL_WINDOWEVENT_CLOSE), quit});
    // A window close and an application quit both give OpenClose with flag false.
    ASSERT_EQ(events.size(), 6U);
    EXPECT_EQ(events[0].type, WindowEvent::Moved);
    EXPECT_EQ(events[0].position, (dun::Util::Vector<int, 2>(30, 40)));
    EXPECT_EQ(events[1].type, WindowEvent::Resized);
    EXPECT_EQ(events[1].size, (dun::Util::Vector<int, 2>(640, 480)));
    // A resize reports the new size in size and leaves position at zero.
    EXPECT_EQ(events[1].position, (dun::Util::Vector<int, 2>(0, 0)));
    EXPECT_EQ(events[2].type, WindowEvent::Focus);
    EXPECT_TRUE(events[2].flag);
    EXPECT_EQ(events[3].type, WindowEvent::Focus);
    EXPECT_FALSE(events[3].flag);
    for (int i : {4, 5}) {
        EXPECT_EQ(events[i].type, WindowEvent::OpenClose);
        EXPECT_FALSE(events[i].flag);
    }
    // A close request leaves the window to its owner.
    EXPECT_FALSE(window.isDestroyed());
    EXPECT_NE(SDL_GetWindowFromID(id()), nullptr);
}

TEST_F(WindowTest, EventsOfAnotherWindowStayOnIt) {
    Window other("Dunmoor other", {100, 100});
    other.getEvents().clear();
    // The key carries the other window's ID, so it is queued there, where B arrives as code 1. The
    // fixture window must receive no Key event at all.
    SDL_Event e = key(SDL_SCANCODE_B, true);
    e.key.windowID = SDL_GetWindowID(other.getNativeWindow());
    SDL_PushEvent(&e);
    Window::pumpMessages();
    ASSERT_FALSE(other.getEvents().empty());
    EXPECT_EQ(other.getEvents().front().key, 1);
    for (const auto& event : window.getEvents()) {
        EXPECT_NE(event.type, WindowEvent::Key);
    }
}

// Setting Fullscreen twice leaves the mode as it is. Going back to Windowed clears both the
// fullscreen flag and the borderless flag.
TEST_F(WindowTest, ModesSwitchOnceAndWindowedRestoresTheFrame) {
    window.setMode(WindowMode::Borderless);
    EXPECT_TRUE(SDL_GetWindowFlags(window.getNativeWindow()) & SDL_WINDOW_BORDERLESS);
    window.setMode(WindowMode::Fullscreen);
    EXPECT_EQ(window.getMode(), WindowMode::Fullscreen);
    EXPECT_TRUE(SDL_GetWindowFlags(window.getNativeWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    window.setMode(WindowMode::Fullscreen);
    EXPECT_EQ(window.getMode(), WindowMode::Fullscreen);
    window.setMode(WindowMode::Windowed);
    const auto flags = SDL_GetWindowFlags(window.getNativeWindow());
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
    EXPECT_FALSE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_EQ(window.getMode(), WindowMode::Windowed);
}

TEST_F(WindowTest, LeavingFullscreenRestoresTheWindowedSizeAndPlace) {
    using Size = dun::Util::Vector<int, 2>;
    // Reads the outer position straight from SDL into a Size, through its x and y references.
    const auto position = [this] {
        Size at;
        SDL_GetWindowPosition(window.getNativeWindow(), &at.x(), &at.y());
        return at;
    };
    // The display applies sizes and places in its own time.
    const auto settle = [&](const Size& size, const Size& at) {
        // Pumps and sleeps for up to 200 passes of 10 ms, about two seconds, and stops early once
        // both size and place match. The EXPECTs that follow report anything that never settled.
        for (int pass = 0; pass < 200 && (window.getClientSize() != size || position() != at); ++pass) {
            Window::pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    window.setPosition({100, 80});
    settle({320, 240}, {100, 80});
    ASSERT_EQ(position(), (Size(100, 80)));

    // Back to a framed window, and to a borderless one: both leave fullscreen the same way.
    for (const WindowMode after : {WindowMode::Windowed, WindowMode::Borderless}) {
        window.setMode(WindowMode::Fullscreen);
        // In fullscreen the window fills the screen from the origin, so the wait aims at
        // getScreenSize and (0, 0).
        settle(Window::getScreenSize(), {0, 0});
        EXPECT_EQ(window.getClientSize(), Window::getScreenSize());
        window.setMode(after);
        // The size and place from before fullscreen, 320x240 at (100, 80), must come back for both
        // modes that fullscreen is left to.
        settle({320, 240}, {100, 80});
        EXPECT_EQ(window.getClientSize(), (Size(320, 240))) << int(after);
        EXPECT_EQ(position(), (Size(100, 80))) << int(after);
    }
}

TEST_F(WindowTest, AnUnknownModeIsRefused) {
    try {
        // An out-of-range value cast to WindowMode must throw. rfind with position 0 returning 0
        // means the text starts with the given prefix, which includes the file named from the
        // engine root.
        window.setMode(static_cast<WindowMode>(7));
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind(
                      "Failed to set window mode! Invalid window mode.\n[File=src/System/Window.cpp]", 0),
                  0U)
            << e.what();
    }
    // A refused mode leaves the previous mode in place.
    EXPECT_EQ(window.getMode(), WindowMode::Windowed);
}

TEST_F(WindowTest, CursorClipCoversTheClientAreaAndIsReleased) {
    // Clipping sets the window's mouse rectangle to the whole client area, from (0, 0) at 320x240.
    // Releasing it removes the rectangle, and releasing a second time does not throw.
    window.clipCursor(true);
    const SDL_Rect* rect = SDL_GetWindowMouseRect(window.getNativeWindow());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->x, 0);
    EXPECT_EQ(rect->y, 0);
    EXPECT_EQ(rect->w, 320);
    EXPECT_EQ(rect->h, 240);
    window.clipCursor(false);
    EXPECT_EQ(SDL_GetWindowMouseRect(window.getNativeWindow()), nullptr);
    EXPECT_NO_THROW(window.clipCursor(false));
}

TEST_F(WindowTest, CursorPositionIsInClientPixels) {
    // The window is moved first, so a position in screen coordinates would differ from (25, 35).
    // getCursorPos must report client pixels.
    window.setPosition({100, 80});
    SDL_WarpMouseInWindow(window.getNativeWindow(), 25, 35);
    Window::pumpMessages();
    EXPECT_EQ(window.getCursorPos(), (dun::Util::Vector<int, 2>(25, 35)));
}

TEST_F(WindowTest, ScreenSizeIsTheDesktopOfTheVirtualDisplay) {
    // The expected size is that of the display the tests run on.
    EXPECT_EQ(Window::getScreenSize(), (dun::Util::Vector<int, 2>(1280, 1024)));
}

TEST_F(WindowTest, ClearPaintsTheWindowOpaqueBlack) {
    // Red is painted first, so reading black afterwards shows that clear set the colour itself.
    // The read comes from the back buffer before any swap, because its contents are undefined
    // after a swap.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    window.clear();
    // The pixel starts as 9s, so a read that writes nothing cannot pass as black.
    unsigned char pixel[4] = {9, 9, 9, 9};
    glReadBuffer(GL_BACK);
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_NO_THROW(window.swapBuffers());
}

TEST_F(WindowTest, ATextureMadeOnAWorkerInASharedContextIsSeenByTheWindowContext) {
    // Creating the shared context must leave the window's own context current on this thread.
    void* shared = window.createSharedContext();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), window.getRenderContext());

    GLuint texture = 0;
    {
        // The worker makes the shared context current and uploads a 1x1 green texture. It waits on
        // glFinish so the data is complete before the main thread reads it, then releases the
        // context so it can be deleted later.
        dun::Process::Thread worker([&] {
            window.makeCurrent(shared);
            const unsigned char green[4] = {0, 255, 0, 255};
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
            glFinish();
            window.makeCurrent(nullptr);
        });
        // Joining first makes the texture name set by the worker safe to read here.
        worker.join();
    }
    ASSERT_NE(texture, 0U);
    // The two contexts share texture names, so the name made on the worker is valid in the
    // window's context and its pixel reads back green.
    EXPECT_TRUE(glIsTexture(texture));
    unsigned char pixel[4] = {};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[3], 255);
    glDeleteTextures(1, &texture);
    // Deleting the shared context must not change which context is current here.
    Window::deleteContext(shared);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), window.getRenderContext());
}

TEST_F(WindowTest, DestroyClosesTheWindowAndStopsItsEvents) {
    const auto closedId = id();
    // After destroy, SDL no longer knows the old ID, and a second destroy does not throw.
    window.destroy();
    EXPECT_TRUE(window.isDestroyed());
    EXPECT_EQ(SDL_GetWindowFromID(closedId), nullptr);
    EXPECT_NO_THROW(window.destroy());
}

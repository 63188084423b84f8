/*
 * Tests that InputRecorder writes each update's events and time step to a file and that a replay
 * gives them back. record() takes a path and a seed and returns a recorder, and takeUpdate is
 * called on it once per update. The test ends the recorder's scope before replay() opens the same
 * file. The replay then returns the seed and, on each takeUpdate, sets the caller's events and
 * step to the recorded ones until isFinished is true. A second test reads a hand-written version-1
 * file and checks that an unknown event type is refused, with its file and line named.
 */
#include "InputRecorder.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::System::WindowEvent;

namespace {

// Sets only the four fields a pad event uses, so position, size and key keep WindowEvent's
// defaults on both sides of a comparison.
WindowEvent padEvent(std::int32_t type, std::uint8_t button, std::int32_t wheel, bool flag) {
    WindowEvent event;
    event.type = type;
    event.button = button;
    event.wheel = wheel;
    event.flag = flag;
    return event;
}

// Compares every field by hand and prints the update, the index and the actual fields. The
// ASSERT_EQ on size returns from this helper only, not from the calling test.
void expectSameEvents(const std::vector<WindowEvent>& actual, const std::vector<WindowEvent>& expected,
                      std::uint32_t update) {
    ASSERT_EQ(actual.size(), expected.size()) << "update " << update;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const WindowEvent& a = actual[i];
        const WindowEvent& e = expected[i];
        EXPECT_TRUE(a.type == e.type && a.position == e.position && a.size == e.size &&
                    a.button == e.button && a.key == e.key && a.wheel == e.wheel && a.flag == e.flag)
            << "update " << update << ", event " << i << ": type " << a.type << " button " << int(a.button)
            << " key " << a.key << " wheel " << a.wheel << " flag " << a.flag;
    }
}

// Keeps only the first line of the thrown message, so a check can match the part that names the
// file and line. "<read>" means replay did not throw.
std::string refusal(const std::string& path) {
    try {
        InputRecorder::replay(path.c_str());
    } catch (const std::exception& e) {
        const std::string text = e.what();
        return text.substr(0, text.find('\n'));
    }
    return "<read>";
}

} // namespace

// A game played with a pad is played back with the same pad: every field of every pad event, the raw
// extremes of the axes included, comes back in its update and order.
TEST(InputRecorder, PadEventsPlayBackAsRecorded) {
    const test::TempDir dir;
    const std::string path = (dir.path() / "pad.txt").string();
    WindowEvent key;
    key.type = WindowEvent::Key;
    key.key = 22;
    key.flag = true;
    // The empty middle update and the axis values at both ends of the signed 16-bit range (-32768
    // and 32767) must also come back unchanged.
    const std::vector<std::vector<WindowEvent>> updates = {
        {padEvent(WindowEvent::PadConnection, 0, 0, true),
         padEvent(WindowEvent::PadAxis, WindowEvent::PadLeftX, -32768, false),
         padEvent(WindowEvent::PadAxis, WindowEvent::PadLeftY, 32767, false), key},
        {},
        {padEvent(WindowEvent::PadButton, WindowEvent::PadA, 0, true),
         padEvent(WindowEvent::PadAxis, WindowEvent::PadRightTrigger, 32767, false),
         padEvent(WindowEvent::PadButton, WindowEvent::PadA, 0, false),
         padEvent(WindowEvent::PadConnection, 0, 0, false)},
    };
    {
        const auto recorder = InputRecorder::record(path.c_str(), 42);
        for (auto events : updates) {
            float step = 16.0f;
            // The step is passed by reference. Here its value of 16 is what gets written, and the
            // replay must return it.
            recorder->takeUpdate(events, step, 16.0f);
        }
    }
    const auto replay = InputRecorder::replay(path.c_str());
    EXPECT_EQ(replay->getSeed(), 42u);
    for (std::uint32_t update = 1; update <= updates.size(); ++update) {
        ASSERT_FALSE(replay->isFinished());
        // A stray PadB press is placed in the vector first, so the comparison shows that replay
        // replaces the caller's events instead of appending to them.
        std::vector<WindowEvent> events{padEvent(WindowEvent::PadButton, WindowEvent::PadB, 0, true)};
        float step = 0.0f;
        // The step starts at 0 and must come back as the recorded 16.
        replay->takeUpdate(events, step, 16.0f);
        expectSameEvents(events, updates[update - 1], update);
        EXPECT_EQ(step, 16.0f);
    }
    EXPECT_TRUE(replay->isFinished());
}

// Recordings made before pads still read; a type no event has is refused with the line it stands on.
TEST(InputRecorder, OlderRecordingsReadAndUnknownTypesAreRefused) {
    const test::TempDir dir;
    // The first number after "event" is the update it belongs to. This file has events only in
    // updates 5 and 6.
    const std::string old = dir.write("old.txt", "dunmoor-recording 1\nseed 7\nevent 5 2 0 0 0 0 0 3 0 1\n"
                                                 "event 6 6 0 0 0 0 0 -1 0 0\nend 8\n")
                                .string();
    const auto replay = InputRecorder::replay(old.c_str());
    std::vector<WindowEvent> events;
    float step = 0.0f;
    // Updates 1 to 4 carry no events, so after the loop the vector holds only what update 5 gave.
    for (int update = 1; update <= 5; ++update) {
        replay->takeUpdate(events, step, 16.0f);
    }
    WindowEvent pressed;
    pressed.type = WindowEvent::Key;
    pressed.key = 3;
    pressed.flag = true;
    expectSameEvents(events, {pressed}, 5);
    replay->takeUpdate(events, step, 16.0f);
    WindowEvent closing;
    closing.type = WindowEvent::OpenClose;
    expectSameEvents(events, {closing}, 6);

    // Both 10 and -1 stand on the third line of the file, and each must be refused with line=3.
    for (const char* type : {"10", "-1"}) {
        const std::string bad = dir.write("bad.txt", std::string("dunmoor-recording 1\nseed 7\nevent 2 ") +
                                                         type + " 0 0 0 0 0 -1 0 1\n")
                                    .string();
        EXPECT_EQ(refusal(bad), "Recording is not valid! [file=" + bad + "][line=3]") << type;
    }
}

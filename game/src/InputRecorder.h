#pragma once

#include "System/WindowEvent.h"
#include "utilities/BasicString.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

// Writes or plays back the input of a run, so that a run can be sent as a file and played again the
// same way. Updates that reach the room are numbered from 1; a recording holds the seed every generator
// of the run is derived from, each update's events and each step that was not one update interval, and
// the number of the last update. A text file, one record a line:
//   dunmoor-recording 1
//   seed <n>
//   step <update> <milliseconds>
//   event <update> <type> <x> <y> <width> <height> <button> <key> <wheel> <flag>
// (every WindowEvent type, the gamepad's too, in its fields as WindowEvent names them)
//   end <update>
class InputRecorder {
public:
    using String = dun::Util::BasicString<char>;
    using Events = std::vector<dun::System::WindowEvent>;

    // Starts a recording into the file (replacing it) with the seed of this run.
    static std::unique_ptr<InputRecorder> record(const String& path, std::uint32_t seed);
    // Reads a whole recording; throws for a file that cannot be read or is not a recording. With a copy
    // path, what is played back is recorded there again, as a recording of this run.
    static std::unique_ptr<InputRecorder> replay(const String& path, const String& copyPath = String());

    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    bool isReplaying() const { return replaying; }
    std::uint32_t getSeed() const { return seed; }
    // Updates taken so far.
    std::uint32_t getUpdateNumber() const { return updateNumber; }

    // One update that reaches the room, with the events it sees and its step in milliseconds. Recording
    // writes them; replaying puts the recorded ones in their place.
    void takeUpdate(Events& events, float& step, float interval);
    // Replaying: every recorded update has been taken.
    bool isFinished() const;
    // Recording: writes the end line; later updates are not recorded.
    void finish();

private:
    InputRecorder() = default;
    void open(const String& path);
    void write(const char* format, ...);
    void writeUpdate(const Events& events, float step, float interval);

    bool replaying = false;
    std::uint32_t seed = 0;
    std::uint32_t updateNumber = 0;
    std::uint32_t lastUpdate = 0;
    std::FILE* file = nullptr;
    String path;
    std::map<std::uint32_t, Events> events;
    std::map<std::uint32_t, float> steps;
};

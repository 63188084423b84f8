/*
 * Records a run's input to a text file or reads one back to play it again. record opens the file
 * and writes the header and seed. replay parses the whole file up front into maps, keyed by update
 * number, of events and of steps that differ from the interval; with a copy path it also opens a
 * new recording of the replayed run. Each update passes through takeUpdate, which raises the
 * shared update counter, swaps in recorded input when replaying and writes the update if a file is
 * open. finish writes the end line and closes the file, and the destructor calls it.
 */
#include "InputRecorder.h"

#include "utilities/Throw.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

using dun::System::WindowEvent;

std::unique_ptr<InputRecorder> InputRecorder::record(const String& path, std::uint32_t seed) {
    // The constructor is private, so std::make_unique cannot reach it; plain new inside the
    // class's own static member can.
    std::unique_ptr<InputRecorder> recorder(new InputRecorder());
    // The seed has to be set before open, because open writes it into the header.
    recorder->seed = seed;
    recorder->open(path);
    return recorder;
}

void InputRecorder::open(const String& target) {
    path = target;
    // Mode "wb" truncates an existing file, and binary mode writes the '\n' line ends without
    // translation.
    file = std::fopen(target.c_str(), "wb");
    if (file == nullptr) {
        DUN_THROW("Could not write recording! [file=" + target + "][error=" + String(std::strerror(errno)) +
                  "]");
    }
    // This header is exactly what replay checks on a file's first line.
    write("dunmoor-recording 1\nseed %u\n", seed);
}

std::unique_ptr<InputRecorder> InputRecorder::replay(const String& path, const String& copyPath) {
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in) {
        DUN_THROW("Could not read recording! [file=" + path + "]");
    }
    std::unique_ptr<InputRecorder> recorder(new InputRecorder());
    recorder->replaying = true;
    recorder->path = path;
    std::string line;
    std::uint32_t number = 0;
    bool seedSeen = false;
    bool endSeen = false;
    // Every malformed record throws through this, naming the line currently being read.
    const auto invalid = [&] {
        DUN_THROW("Recording is not valid! [file=" + path +
                  "][line=" + String(std::to_string(number).c_str()) + "]");
    };
    while (std::getline(in, line)) {
        ++number;
        // Stripping a trailing '\r' lets files saved with CRLF line ends parse the same.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        if (number == 1) {
            std::string version;
            fields >> version;
            if (word != "dunmoor-recording" || version != "1") {
                invalid();
            }
            continue;
        }
        std::uint32_t update = 0;
        if (word.empty()) {
            continue;
        } else if (word == "seed") {
            if (!(fields >> recorder->seed)) {
                invalid();
            }
            seedSeen = true;
        } else if (word == "step") {
            float step = 0.0F;
            // Updates are numbered from 1, so update 0 is rejected; '!(step > 0)' also rejects
            // NaN. A second step line for the same update overwrites the first.
            if (!(fields >> update >> step) || !(step > 0.0F) || update == 0) {
                invalid();
            }
            recorder->steps[update] = step;
        } else if (word == "event") {
            WindowEvent event;
            int button = 0;
            int key = 0;
            int flag = 0;
            // The range checks make the casts below fit: button into uint8, key into int16 (-1
            // allowed), and the type within Mouse..PadConnection. Several events for one update
            // accumulate in file order.
            if (!(fields >> update >> event.type >> event.position[0] >> event.position[1] >> event.size[0] >>
                  event.size[1] >> button >> key >> event.wheel >> flag) ||
                update == 0 || event.type < WindowEvent::Mouse || event.type > WindowEvent::PadConnection ||
                button < 0 || button > 255 || key < -1 || key > 32767) {
                invalid();
            }
            event.button = static_cast<std::uint8_t>(button);
            event.key = static_cast<std::int16_t>(key);
            event.flag = flag != 0;
            recorder->events[update].push_back(event);
        } else if (word == "end") {
            if (!(fields >> recorder->lastUpdate)) {
                invalid();
            }
            endSeen = true;
        } else {
            invalid();
        }
        // Any word left after a record's expected fields makes the line invalid.
        std::string rest;
        if (fields >> rest) {
            invalid();
        }
    }
    // A file with no lines, or with no seed line, is rejected.
    if (number == 0 || !seedSeen) {
        invalid();
    }
    // A recording cut short (the recorded run crashed) plays to its last recorded update.
    if (!endSeen) {
        // For example, with the last event at update 40 and the last step at update 42, replay
        // runs to update 42.
        recorder->lastUpdate = 0;
        if (!recorder->events.empty()) {
            recorder->lastUpdate = recorder->events.rbegin()->first;
        }
        if (!recorder->steps.empty()) {
            recorder->lastUpdate = std::max(recorder->lastUpdate, recorder->steps.rbegin()->first);
        }
    }
    // The copy is opened after parsing, so its header carries the seed that was read.
    if (!copyPath.isEmpty()) {
        recorder->open(copyPath);
    }
    return recorder;
}

// An end line is written even when the caller never called finish.
InputRecorder::~InputRecorder() {
    finish();
}

void InputRecorder::write(const char* format, ...) {
    // Without a file (replaying with no copy path, or after finish) writing does nothing.
    if (file == nullptr) {
        return;
    }
    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(file, format, arguments);
    va_end(arguments);
    // Kept on disk as it goes: a run that crashes still leaves its input behind.
    std::fflush(file);
}

void InputRecorder::takeUpdate(Events& updateEvents, float& step, float interval) {
    ++updateNumber;
    if (replaying) {
        // Replaying, the live events are discarded; an update with no recorded events gets an
        // empty list and one with no step line gets the interval.
        updateEvents.clear();
        const auto found = events.find(updateNumber);
        if (found != events.end()) {
            updateEvents = found->second;
        }
        const auto recordedStep = steps.find(updateNumber);
        step = recordedStep != steps.end() ? recordedStep->second : interval;
    }
    // This runs in both modes, so a copy path receives the replayed input.
    writeUpdate(updateEvents, step, interval);
}

void InputRecorder::writeUpdate(const Events& updateEvents, float step, float interval) {
    if (file == nullptr) {
        return;
    }
    // Steps equal to the interval are left out; replay fills them back in from the interval. %.9g
    // prints enough digits for a float to read back to the same value.
    if (step != interval) {
        write("step %u %.9g\n", updateNumber, static_cast<double>(step));
    }
    for (const WindowEvent& event : updateEvents) {
        write("event %u %d %d %d %d %d %d %d %d %d\n", updateNumber, event.type, event.position[0],
              event.position[1], event.size[0], event.size[1], static_cast<int>(event.button),
              static_cast<int>(event.key), event.wheel, event.flag ? 1 : 0);
    }
}

bool InputRecorder::isFinished() const {
    // Only a replay ever finishes; a recorder that is recording always reports false.
    return replaying && updateNumber >= lastUpdate;
}

void InputRecorder::finish() {
    if (file != nullptr) {
        write("end %u\n", updateNumber);
        std::fclose(file);
        // Clearing the pointer makes a second finish, such as the destructor's after an explicit
        // call, write nothing, and later updates are no longer written.
        file = nullptr;
    }
}

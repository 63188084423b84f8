#pragma once

#include <string>

namespace test {

// The process-wide engine as start-up leaves it (window, managers, canvases, the Application), reading
// the data package the build made, for as long as the object lives. Settings come from the text given,
// as "config.txt" would give them; shutdown and the flags' start values follow at the end.
class EngineSession {
public:
    explicit EngineSession(const std::string& settings);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // Back to the start values of the flags and the pass's lists.
    static void resetFlags();
};

} // namespace test

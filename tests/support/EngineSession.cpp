#include "support/EngineSession.h"

#include "Pipeline.h"
#include "support/SkinFixture.h"

#include <cstdlib>

namespace test {

EngineSession::EngineSession(const std::string& settings) {
    // Start-up opens the default audio device; with no sound card only the silent output opens.
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto config = configFrom(settings);
    applySettings(config);
    dataPackage = std::string(DUN_RUNTIME_DIR "/dunmoor.dp:").c_str();
    resetFlags();
    startEngine();
}

EngineSession::~EngineSession() {
    shutdown();
    resetFlags();
    dataPackage = "dunmoor.dp:";
}

void EngineSession::resetFlags() {
    running = true;
    focused = false;
    fullscreen = false;
    developerMode = false;
    commandLine.clear();
    inputEvents.clear();
    takePendingWorkerException();
}

} // namespace test

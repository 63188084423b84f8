#include "Application.h"
#include "InputRecorder.h"
#include "LaunchOptions.h"
#include "Pipeline.h"
#include "Utilities/Exception.h"
#include "Utilities/Timer.h"

#include <cstdio>
#include <exception>

namespace {

// Runs one step of the program's life and turns any failure into the error report.
template <typename Step> bool guarded(Step step) {
    try {
        step();
        return true;
    } catch (const dun::Util::Exception& e) {
        reportFatalError(dun::Util::BasicString<char>(e.what()));
    } catch (const std::exception& e) {
        reportFatalError("std::exception: " + dun::Util::BasicString<char>(e.what()));
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const LaunchOptions options = LaunchOptions::parse(argc, argv);
    // Answered before anything needs config.txt, a display or a sound device.
    if (options.help || options.version) {
        echoCommandLine(argc, argv);
        std::fputs((options.help ? LaunchOptions::helpText() : LaunchOptions::versionText()).c_str(), stdout);
        return 0;
    }
    audioEnabled = !options.noAudio;
    const bool ran = guarded([&] {
        init(argc, argv);
        startEngine();
        if (!options.replay.isEmpty()) {
            application->setRecorder(InputRecorder::replay(options.replay, options.record));
        } else if (!options.record.isEmpty()) {
            application->setRecorder(InputRecorder::record(options.record, dun::Util::Timer::getTickCount()));
        }
        while (running) {
            updatePipeline();
            application->update();
            application->render();
        }
    });
    if (options.stateOnExit && application != nullptr) {
        std::printf("%s\n", application->getStateLine().c_str());
        std::fflush(stdout);
    }
    // Shutdown failures are reported the same way rather than ending the program without a word.
    const bool shutDown = guarded(shutdown);
    // The normal shutdown runs either way, but a failure must not look like success to whoever started us.
    return ran && shutDown ? 0 : 1;
}

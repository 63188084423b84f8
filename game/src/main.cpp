#include "Application.h"
#include "Pipeline.h"
#include "Utilities/Exception.h"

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
    const bool ran = guarded([&] {
        init(argc, argv);
        startEngine();
        while (running) {
            updatePipeline();
            application->update();
            application->render();
        }
    });
    // Shutdown failures are reported the same way rather than ending the program without a word.
    const bool shutDown = guarded(shutdown);
    // A failure must not look like success to whoever started the program.
    return ran && shutDown ? 0 : 1;
}

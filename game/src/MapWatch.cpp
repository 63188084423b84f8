#include "MapWatch.h"

#include "Process/Thread.h"

#include <cstdio>

MapWatch::MapWatch(const String& watched) : folder(watched), watcher(watched.toStdString()) {}

MapWatch::~MapWatch() {
    // A check under way writes its result into this object: it ends before the members go.
    check.reset();
}

bool MapWatch::isBusy() const {
    return quiet >= 0.0f || check != nullptr;
}

bool MapWatch::update(float step) {
    for (const auto& file : watcher.takeChanges()) {
        quiet = 0.0f;
        // A folder too busy to list counts as every file changed, sounds too.
        if (file.empty() || file.ends_with(".mp3") || file.ends_with(".MP3")) {
            pendingSoundChange = true;
        }
    }
    if (check != nullptr) {
        if (!check->hasEnded()) {
            return false;
        }
        check->join();
        check.reset();
        // Changes that came while the check ran are checked again first: it may have read half of them.
        if (quiet >= 0.0f) {
            return false;
        }
        if (!result.valid) {
            fault =
                result.faults.empty() ? std::string("The map could not be checked!") : result.faults.front();
            std::fprintf(stderr, "Map not reloaded: %s\n", fault.c_str());
            std::fflush(stderr);
            return false;
        }
        fault.clear();
        return true;
    }
    if (quiet < 0.0f) {
        return false;
    }
    quiet += step;
    if (quiet >= settleTime) {
        quiet = -1.0f;
        startCheck();
    }
    return false;
}

void MapWatch::startCheck() {
    soundChange = soundChange || pendingSoundChange;
    pendingSoundChange = false;
    const std::string path = folder.toStdString();
    check = std::make_unique<dun::Process::Thread>([this, path] {
        MapValidator::Options options;
        options.firstOnly = true;
        options.checksumRequired = false;
        options.warnings = false;
        result = MapValidator::validate(path, options);
    });
}

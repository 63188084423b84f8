#pragma once

#include "Map.h"
#include "System/WindowEvent.h"
#include "support/EngineSession.h"
#include "support/MapFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

// A shipped campaign (maps/<name>.dmap of the build), loaded as the game loads it in the engine as start-up
// leaves it, whose Application's floor and camera the map follows. One at a time in a process.
class Campaign {
public:
    explicit Campaign(const std::string& name);
    ~Campaign();
    Campaign(const Campaign&) = delete;
    Campaign& operator=(const Campaign&) = delete;

    // Waits up to thirty seconds for the load; then the first update has been played.
    bool load();
    // The first line of the load's failure, or "<no failure>".
    std::string failure() { return failures.waitForFirstLine(); }
    // One update of a 60th of a second with these input events.
    void frame(const std::vector<dun::System::WindowEvent>& events = {});
    // Every entity the map holds whose display name ends with the name.
    std::vector<IEntity*> entitiesNamed(const std::string& name);

    Map& map() { return *loaded; }
    IEntity& player() { return *loaded->getPlayer(); }

private:
    EngineSession session;
    std::string address;
    FailureCatcher failures;
    std::unique_ptr<Map> loaded;
};

// A key going down or up.
dun::System::WindowEvent keyEvent(std::int16_t code, bool pressed);

} // namespace test

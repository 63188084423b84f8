#include "support/Campaign.h"

#include "Application.h"
#include "Entity.h"
#include "Pipeline.h"

#include <chrono>
#include <thread>

namespace test {

Campaign::Campaign(const std::string& name)
    : session(""), address(std::string(DUN_RUNTIME_DIR) + "/maps/" + name + ".dmap:") {
    // The keys walk whatever the focus; the held mouse button walks only in a focused window.
    focused = true;
}

Campaign::~Campaign() {
    // The map goes before the engine it loaded into; its tile scale with it.
    loaded.reset();
    worldScale = worldScaleInverse = {1.0f, 1.0f};
}

bool Campaign::load() {
    loaded = std::make_unique<Map>(failures.reporter());
    // Played as the game room plays a map: through the started engine's view, back to its menu.
    if (application != nullptr) {
        loaded->setView(&application->getView());
        loaded->setBackToMenu([] { application->backToMenu(); });
    }
    loaded->load(address.c_str());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (loaded->getState() != Map::Playing && std::chrono::steady_clock::now() < limit &&
           !failures.hasFailure()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (loaded->getState() != Map::Playing) {
        return false;
    }
    frame();
    return loaded->getPlayer() != nullptr;
}

void Campaign::frame(const std::vector<dun::System::WindowEvent>& events) {
    inputEvents = events;
    loaded->update(1000.0f / 60.0f);
    inputEvents.clear();
}

std::vector<IEntity*> Campaign::entitiesNamed(const std::string& name) {
    std::vector<IEntity*> found;
    for (IEntity* entity : loaded->getEntities()) {
        const std::string text = entity->name.toStdString();
        if (text.size() >= name.size() && text.compare(text.size() - name.size(), name.size(), name) == 0) {
            found.push_back(entity);
        }
    }
    return found;
}

dun::System::WindowEvent keyEvent(std::int16_t code, bool pressed) {
    dun::System::WindowEvent event;
    event.type = dun::System::WindowEvent::Key;
    event.key = code;
    event.flag = pressed;
    return event;
}

} // namespace test

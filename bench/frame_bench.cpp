// Whole game passes of a big generated map, through the real Application, game room, map, floor and
// renderer: each iteration is one update of the world followed by one render of the four canvases into
// the window, as the main loop does them. Run under Xvfb (llvmpipe draws in software there).
//
// The map is a folder made here beside the staged Cellar's art: one 256 x 256 floor of flagstones and
// moss inside walls, with wall pillars and short wall runs all over it, fog of war on (reveal of war off,
// so every cell in view is drawn, tinted where the player cannot see it). On it stand 2,000 entities: the
// player in the middle, enemies all over the floor that have noticed it and run at it, projectiles in
// flight along the open rows, heaps of coins and barrels.
//
//   frameDefaultZoom  the camera at the map's own scale (1), the player standing: the camera stands still.
//   frameZoomedOut    the camera zoomed out as far as the game room lets it, the whole floor in view.
//   framePlay         play: the player walks along its open row (the walking keys held from the first
//                     timed pass) and the camera follows it at the map's own scale, so the floor is drawn
//                     afresh every pass, while the enemies chase and the bolts fly.
//
// Counters, per pass: updateMs (the loop's pipeline pass and the application's update), renderMs (the
// application's render up to a finished frame), threadCpuMs (CPU of the main thread over the whole pass)
// and processCpuMs (every thread of the process, llvmpipe's rasteriser threads among them). The time of a
// benchmark is the whole pass.
#include "Application.h"
#include "Entities/AttackEntity.h"
#include "Entity.h"
#include "Items/WeaponItem.h"
#include "Map.h"
#include "MapChecksum.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "Rooms/GameRoom.h"
#include "support/ProcessCpu.h"

#include <GL/gl.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace {

constexpr int side = 256;
constexpr int enemies = 500;
constexpr int projectiles = 300;
constexpr int items = 600;
// With the player and the projectiles: 2,000 entities on the floor.
constexpr int statics = 2000 - 1 - enemies - projectiles - items;
constexpr int projectileItem = 20;
const std::filesystem::path folder = std::filesystem::temp_directory_path() / "dunmoor_frame_bench";

std::string number(float value) {
    return std::to_string(value);
}

std::string place(float x, float y) {
    return "floor = 0\nposition = { " + number(x) + ", " + number(y) + " }\n";
}

// Enemies of the Cellar's ghoul kind whose aggressive view covers the whole floor, so that once they have
// noticed the player none of them gives up the chase.
std::string enemySection(const std::string& name, float x, float y) {
    return "[" + name + "]\ntype = enemy\n" + place(x, y) +
           "dimensions = { 0.6, 0.6 }\ndirection = 270\ngroup = 1\nseeInFog = 1\ndirections = 4\n"
           "maxHeuristic = 100\nfieldOfView = 110\nviewDistance = 4\nmaxMoveSpeed = 1.2\nmaxTurnSpeed = 120\n"
           "moveAcceleration = 10\nturnAcceleration = 60\nagroFieldOfView = 360\nagroViewDistance = 400\n"
           "agroMaxMoveSpeed = 2.2\nagroMaxTurnSpeed = 240\nagroMoveAcceleration = 20\n"
           "agroTurnAcceleration = 120\nhealth = 40\ninventory = 12\npath = { " +
           number(x) + ", " + number(y) +
           " }\nloopPath = 0\nrandomizeWayPoints = 0\ntargetGroups = 0\nattackDelay = 1500\n"
           "wayPointDelay = 1500\ndyingTime = 800\nrandomRoam = 0\ndirectItems = 1\ndropEntities =\n"
           "hurtSound = sounds/ghoulHurt.mp3\ndyingSound = sounds/ghoulDying.mp3\nskinConfig = FoeSkins.txt\n"
           "skinIdle = ghoulIdle\nskinMove = ghoulMove\nskinDying = ghoulDying\nskinDead = ghoulDead\n";
}

std::string propSection(const std::string& name, bool item, float x, float y) {
    std::string text = "[" + name + "]\ntype = " + (item ? "item" : "static") + "\n" + place(x, y) +
                       "dimensions = { 0.5, 0.5 }\ndirection = 0\ngroup = 0\nseeInFog = 1\ndirections = 1\n"
                       "skinConfig = PropSkins.txt\n";
    return text + (item ? "targetGroups = 0\nskinIdle = coins\nitem = 1\n" : "skinIdle = barrel\n");
}

// A wall all round, a pillar every eighth cell and a short wall run every sixteenth row, walls only on
// even rows so that the odd rows stay open from one side to the other for the projectiles.
int tileAt(int column, int row) {
    if (row == 0 || column == 0 || row == side - 1 || column == side - 1) {
        return 3;
    }
    const bool pillar = column % 8 == 4 && row % 8 == 4;
    const bool run = row % 16 == 8 && column % 16 >= 10 && column % 16 <= 14;
    if (pillar || run) {
        return 3;
    }
    return (row * 7 + column * 3) % 11 == 0 ? 2 : 1;
}

// A free cell's centre: odd rows and columns hold no wall.
float freeCoordinate(std::mt19937& random) {
    return static_cast<float>(std::uniform_int_distribution<int>(1, side - 3)(random) | 1) + 0.5f;
}

void replaceKey(std::string& section, const std::string& key, const std::string& value) {
    const auto line = section.find("\n" + key + " = ");
    section.replace(line + 1, section.find('\n', line + 1) - line - 1, key + " = " + value);
}

void writeMap() {
    std::filesystem::remove_all(folder);
    std::filesystem::copy(DUN_CELLAR_STAGE, folder, std::filesystem::copy_options::recursive);

    std::string layout;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            layout += (column > 0 ? " " : "") + std::to_string(tileAt(column, row));
        }
        layout += "\n";
    }
    std::ofstream(folder / "big.txt", std::ios::binary) << layout;

    std::ifstream cellar(folder / "Map.txt", std::ios::binary);
    const std::string cellarText((std::istreambuf_iterator<char>(cellar)), std::istreambuf_iterator<char>());
    // The Cellar's settings and tiles, with every cell drawn under the fog.
    std::string settings = cellarText.substr(0, cellarText.find("[Floors]"));
    replaceKey(settings, "revealOfWar", "0");
    replaceKey(settings, "fogOfWar", "1");
    std::string text = settings + "[Floors]\nBig = 0\n[Big]\ndimensions = { " + std::to_string(side) + ", " +
                       std::to_string(side) + " }\nfloorBinary = big.txt\n";

    // The Cellar's items and weapons, and a slow bolt that flies on until it meets a wall.
    const auto itemsAt = cellarText.find("[Items]");
    const auto entitiesAt = cellarText.find("[Entities]");
    const auto weaponsAt = cellarText.find("[Sword]");
    const auto afterWeapons = cellarText.find("\n[", cellarText.find("[GhoulClaws]") + 1);
    std::string itemList = cellarText.substr(itemsAt, entitiesAt - itemsAt);
    itemList.insert(itemList.find('\n') + 1, "Bolt = " + std::to_string(projectileItem) + "\n");
    std::string bolt =
        cellarText.substr(cellarText.find("[Sling]"), cellarText.find("\n[", cellarText.find("[Sling]")) + 1 -
                                                          cellarText.find("[Sling]"));
    bolt.replace(0, bolt.find('\n'), "[Bolt]");
    replaceKey(bolt, "expiryDelay", "1000000000");
    replaceKey(bolt, "activateDelay", "1000000000");
    replaceKey(bolt, "projectileVelocity", "2");
    // A group that nothing on this floor belongs to: the bolts hit nobody on their way.
    replaceKey(bolt, "targetGroups", "7");
    text += itemList + cellarText.substr(weaponsAt, afterWeapons + 1 - weaponsAt) + bolt;

    // The Cellar's wanderer in the middle of the floor, too tough to fall while timed.
    std::string player = cellarText.substr(cellarText.find("[Wanderer]"));
    player = player.substr(0, player.find("\n[") + 1);
    replaceKey(player, "position", "{ 128.5, 129.5 }");
    replaceKey(player, "health", "1000000000");

    std::string keys = "[Entities]\nWanderer = 0\n";
    std::string sections = player;
    std::mt19937 random(2026);
    int id = 1;
    const auto add = [&](const std::string& name, const std::string& section) {
        keys += name + " = " + std::to_string(id++) + "\n";
        sections += section;
    };
    for (int i = 0; i < enemies; ++i) {
        const float x = freeCoordinate(random);
        add("Foe" + std::to_string(i), enemySection("Foe" + std::to_string(i), x, freeCoordinate(random)));
    }
    for (int i = 0; i < items + statics; ++i) {
        const std::string name = "Prop" + std::to_string(i);
        const float x = freeCoordinate(random);
        add(name, propSection(name, i < items, x, freeCoordinate(random)));
    }
    text += keys + sections;

    dun::Media::Config config;
    config.dataToConfig(std::vector<std::uint8_t>(text.begin(), text.end()));
    const std::string checksum = MapChecksum::compute(config).toStdString();
    replaceKey(text, "checksum", checksum);
    std::ofstream(folder / "Map.txt", std::ios::binary) << text;
}

// Time that moves only when the bench says so: every pass is exactly one update interval later than the
// one before, and waiting for the next update costs nothing.
struct StepClock {
    static constexpr std::int64_t frequency = 1'000'000;
    std::int64_t ticks = 0;

    // At least one tick: a wait shorter than a tick must still bring the update closer.
    void advance(float milliseconds) {
        ticks += std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(milliseconds * 1000.0f)));
    }
    Application::Clock clock() {
        return {[this] { return ticks; }, frequency, [this](float milliseconds) { advance(milliseconds); }};
    }
};

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double processCpuMs() {
    return bench::processCpuSeconds() * 1e3;
}

// One pass of the main loop without its render: the pipeline, then updates until one is due. Waiting
// moves the step clock on, so exactly one update runs.
void updatePass(StepClock& time) {
    time.advance(updateInterval);
    updatePipeline();
    do {
        application->update();
    } while (application->getStep() <= 0.0f);
}

void renderPass() {
    application->render();
    glFinish();
}

// The map started as from the command line, played until loaded, then set going: every enemy has seen
// the player, and the bolts are fired along the open rows around the middle of the floor.
Map* startMap(StepClock& time, benchmark::State& state) {
    application = std::make_unique<Application>(time.clock());
    application->startMap(folder.string().c_str());
    Map* map = nullptr;
    while (map == nullptr || map->getState() != Map::Playing || map->getCurrentFloor() == nullptr) {
        if (auto failure = takePendingWorkerException()) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                state.SkipWithError(e.what());
            }
            return nullptr;
        }
        updatePass(time);
        renderPass();
        GameRoom* room = application->getGameRoom();
        map = room != nullptr ? room->getMap() : nullptr;
        if (map != nullptr && map->getState() == Map::Loading) {
            std::this_thread::yield();
        }
    }
    MapFloor* floor = map->getCurrentFloor();
    IEntity* player = map->getPlayer();
    for (IEntity* entity : map->getEntities()) {
        if (entity->type == IEntity::ENEMY) {
            EntityEvent seen;
            seen.type = EntityEvent::SEEN;
            seen.source = player;
            entity->event(seen);
        }
    }
    auto* bolt = static_cast<WeaponItem*>(map->getItem(projectileItem));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> middle(64, side - 64);
    for (int i = 0; i < projectiles; ++i) {
        const float row = static_cast<float>(middle(random) | 1) + 0.5f;
        const float column = static_cast<float>(middle(random)) + 0.5f;
        auto* flying = static_cast<AttackEntity*>(floor->spawnEntity(
            bolt->attackTemplate, dun::Util::Vec2f(column, row), i % 2 == 0 ? 90.0f : 270.0f));
        flying->start(player);
    }
    return map;
}

// A key going down in the window, as the pipeline reports it.
dun::System::WindowEvent keyDown(std::int16_t key) {
    dun::System::WindowEvent event;
    event.type = dun::System::WindowEvent::Key;
    event.key = key;
    event.flag = true;
    return event;
}

void timePasses(benchmark::State& state, float zoom, bool walking = false) {
    StepClock time;
    Map* map = startMap(time, state);
    if (map == nullptr) {
        return;
    }
    if (zoom > 0.0f) {
        worldCanvas->view.scale = {zoom, zoom};
    }
    // The first updates plan every enemy's route across the floor; time the chase that follows.
    for (int i = 0; i < 10; ++i) {
        updatePass(time);
        renderPass();
    }
    if (walking) {
        // Right and up on the screen together walk along the map's +x: the player's row is open to the
        // floor's far wall, 125 cells on, farther than it walks while timed. The keys stay held.
        time.advance(updateInterval);
        updatePipeline();
        inputEvents.push_back(keyDown(keyMoveRight));
        inputEvents.push_back(keyDown(keyMoveUp));
        do {
            application->update();
        } while (application->getStep() <= 0.0f);
        renderPass();
    }
    const dun::Util::Vec2f walkedFrom = map->getPlayer()->position;
    double update = 0.0;
    double render = 0.0;
    double threadCpu = 0.0;
    double processCpu = 0.0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const double threadStart = threadCpuMs();
        const double processStart = processCpuMs();
        const auto start = Clock::now();
        updatePass(time);
        const auto updated = Clock::now();
        renderPass();
        const auto rendered = Clock::now();
        threadCpu += threadCpuMs() - threadStart;
        processCpu += processCpuMs() - processStart;
        update += std::chrono::duration<double, std::milli>(updated - start).count();
        render += std::chrono::duration<double, std::milli>(rendered - updated).count();
        state.SetIterationTime(std::chrono::duration<double>(rendered - start).count());
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["updateMs"] = update / passes;
    state.counters["renderMs"] = render / passes;
    state.counters["threadCpuMs"] = threadCpu / passes;
    state.counters["processCpuMs"] = processCpu / passes;
    state.counters["entities"] = static_cast<double>(map->getCurrentFloor()->getEntities().size());
    state.counters["zoom"] = static_cast<double>(worldCanvas->view.scale.x());
    state.counters["walked"] = static_cast<double>(map->getPlayer()->position.x() - walkedFrom.x());
    application.reset();
    packageManager.clear();
}

void frameDefaultZoom(benchmark::State& state) {
    timePasses(state, 0.0f);
}
void frameZoomedOut(benchmark::State& state) {
    timePasses(state, GameRoom::minimumZoom);
}

void framePlay(benchmark::State& state) {
    timePasses(state, 0.0f, true);
}

// 120 passes: two seconds of play, while the enemies are still on their way and the bolts in the air.
BENCHMARK(frameDefaultZoom)->Iterations(120)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(frameZoomedOut)->Iterations(120)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(framePlay)->Iterations(120)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    dun::Media::Config config;
    applySettings(config);
    // The screens and the banner take their images and font from the data package.
    dataPackage = DUN_RUNTIME_DIR "/dunmoor.dp:";
    audioEnabled = false;
    running = true;
    startEngine();
    writeMap();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}

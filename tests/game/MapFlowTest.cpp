#include "Application.h"
#include "Entities/AttackEntity.h"
#include "Entities/CheckpointEntity.h"
#include "Entities/EnemyEntity.h"
#include "Entities/TextEntity.h"
#include "Entities/TriggerEntity.h"
#include "Entity.h"
#include "Inventory.h"
#include "Map.h"
#include "MapFloor.h"
#include "Pipeline.h"
#include "System/KeyCode.h"
#include "System/Window.h"
#include "Tiles/Wall.h"
#include "audio/ToneMp3.h"
#include "support/AudioDevice.h"
#include "support/Campaign.h"
#include "support/MapFixture.h"
#include "support/SkinFixture.h"
#include "support/ZipWriter.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using dun::System::WindowEvent;
using dun::Util::Vec2f;
using test::replaceLine;

namespace {

WindowEvent keyRelease(std::int16_t code) {
    WindowEvent event;
    event.type = WindowEvent::Key;
    event.key = code;
    event.flag = false;
    return event;
}

WindowEvent escape() {
    WindowEvent event;
    event.type = WindowEvent::Key;
    event.key = dun::System::KeyCode::Escape;
    event.flag = true;
    return event;
}

WindowEvent leftClick(const Vec2f& at) {
    WindowEvent event;
    event.type = WindowEvent::Mouse;
    event.button = WindowEvent::Left;
    event.flag = true;
    event.position = {static_cast<int>(at.x()), static_cast<int>(at.y())};
    return event;
}

// Two floors, 0 and 1, and an Application whose current floor the map follows. The screen images come
// from the real data package, so the pause buttons have their sizes.
class MapFlowTest : public testing::Test {
protected:
    MapFlowTest() {
        running = true;
        resolution = {800, 600};
        inputEvents.clear();
        takePendingWorkerException();
        window = std::make_unique<dun::System::Window>("MapFlow", dun::Util::Vec2i(64, 64));
        textureManager.createContexts(*window);
        dataPackage = (std::string(DUN_RUNTIME_DIR) + "/dunmoor.dp:").c_str();
        application = std::make_unique<Application>(
            Application::Clock{.count = [] { return 0; }, .frequency = 1000, .sleep = [](float) {}});
    }
    ~MapFlowTest() override {
        map.reset();
        application.reset();
        textureManager.clear();
        textureManager.deleteContexts();
        window.reset();
        packageManager.clear();
        dataPackage = "dunmoor.dp:";
        inputEvents.clear();
        worldScale = worldScaleInverse = {1.0f, 1.0f};
        takePendingWorkerException();
    }

    // `hero` replaces the player's floor and position lines; `tiles` is added to the tile kinds.
    void load(const std::string& fade, const std::string& settings = "", const std::string& hero = "",
              const std::string& tiles = "", const std::string& ground = "0 1\n1 0\n") {
        std::string text = replaceLine(test::plainMapText, "floorFadeTime = 0", "floorFadeTime = " + fade);
        text = replaceLine(text, "Ground = 0",
                           "Ground = 0\nCave = 1\n[Cave]\ndimensions = { 2, 2 }\nfloorBinary = ground.txt");
        if (!settings.empty()) {
            text = replaceLine(text, "randomizeSoundtrack = 1", "");
            text = replaceLine(text, "soundtrackSize = 0", settings);
        }
        if (!hero.empty()) {
            text = replaceLine(text, "floor = 0", "");
            text = replaceLine(text, "position = { 0.5, 0.5 }", hero);
        }
        if (!tiles.empty()) {
            text = replaceLine(text, "Rock = 1", "Rock = 1\n" + tiles);
        }
        for (const auto& [from, to] : edits) {
            text = replaceLine(text, from, to);
        }
        folder = std::make_unique<test::MapFolder>(text, ground);
        for (const auto& [name, bytes] : files) {
            folder->write(name, bytes);
        }
        map = makeMap();
        map->load(folder->address().c_str());
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (map->getState() != Map::Playing && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(map->getState(), Map::Playing) << failures.waitForFirstLine();
    }

    // A map played as the game room plays one: through the application's view, back to its menu.
    std::unique_ptr<Map> makeMap() {
        auto made = std::make_unique<Map>(failures.reporter());
        made->setView(&application->getView());
        made->setBackToMenu([] { application->backToMenu(); });
        return made;
    }

    void frame(const std::vector<WindowEvent>& events = {}, float time = 16.0f) {
        inputEvents = events;
        map->update(time);
    }

    // A static entity of the map standing on a floor, as the entity factory leaves one.
    IEntity* place(std::int32_t floorId, const Vec2f& position, float health) {
        IEntity* entity = map->addSpawnedEntity(IEntity::getEntityObject("static"));
        entity->floor = floorId;
        entity->position = position;
        entity->health = health;
        entity->currentFloor = &map->getFloor(floorId);
        entity->currentFloor->addStaticEntity(entity);
        return entity;
    }

    test::FailureCatcher failures;
    // Lines of the map text replaced after the load's own changes, as by replaceLine.
    std::vector<std::pair<std::string, std::string>> edits;
    // Further files of the map folder.
    std::vector<std::pair<std::string, std::string>> files;
    std::unique_ptr<test::MapFolder> folder;
    std::unique_ptr<Map> map;
};

} // namespace

// The application still shows what the last map left (floor 1, its camera): a new map starts on its
// player's floor and position all the same, and its load's checkpoint keeps them.
TEST_F(MapFlowTest, TheFirstFrameShowsThePlayersFloorWithoutAFadeWhateverTheLastMapShowed) {
    for (const int playerFloor : {0, 1}) {
        SCOPED_TRACE(playerFloor);
        application->setCurrentFloor(1 - playerFloor);
        application->setCameraTarget({9.0f, 9.0f});
        load("500", "", playerFloor == 1 ? "floor = 1\nposition = { 1.5, 0.5 }" : "");
        const Vec2f start = playerFloor == 1 ? Vec2f(1.5f, 0.5f) : Vec2f(0.5f, 0.5f);
        frame();
        EXPECT_EQ(map->getState(), Map::Playing);
        EXPECT_EQ(map->getCurrentFloor(), map->findFloor(playerFloor));
        EXPECT_EQ(application->getCurrentFloor(), playerFloor);
        EXPECT_EQ(application->getCameraTarget(), start);

        // A death before any checkpoint of the map's own goes back to the load's.
        application->setCurrentFloor(1 - playerFloor);
        frame({}, 600.0f);
        frame({}, 600.0f);
        map->setState(Map::Dying);
        frame({escape()});
        EXPECT_EQ(map->getCurrentFloor(), map->findFloor(playerFloor));
        EXPECT_EQ(application->getCurrentFloor(), playerFloor);
        EXPECT_EQ(application->getCameraTarget(), start);
        map.reset();
    }
}

TEST_F(MapFlowTest, AFloorSwitchFadesOutForTheFadeTime) {
    load("100");
    frame();
    ASSERT_EQ(map->getCurrentFloor(), map->findFloor(0));
    application->setCurrentFloor(1);
    frame({}, 40.0f);
    EXPECT_EQ(map->getState(), Map::FloorFade);
    EXPECT_EQ(map->getCurrentFloor(), map->findFloor(0));
    frame({}, 40.0f);
    // The fade shows how far it has come.
    EXPECT_FLOAT_EQ(map->getFadeRectangle().colour.w(), 0.4f);
    EXPECT_EQ(map->getFadeRectangle().second, Vec2f(800.0f, 600.0f));
    frame({}, 40.0f);
    EXPECT_EQ(map->getState(), Map::Playing);
    EXPECT_EQ(map->getCurrentFloor(), map->findFloor(1));
    EXPECT_EQ(map->getFadeRectangle().colour.w(), 0.0f);
}

TEST_F(MapFlowTest, WithNoFadeTimeTheSwitchHappensInTheFrameItIsAskedFor) {
    load("0");
    frame();
    application->setCurrentFloor(1);
    frame();
    EXPECT_EQ(map->getState(), Map::Playing);
    EXPECT_EQ(map->getCurrentFloor(), map->findFloor(1));
}

TEST_F(MapFlowTest, PauseScreen) {
    load("0");
    frame();
    frame({escape()});
    ASSERT_EQ(map->getState(), Map::Paused);
    frame();
    ASSERT_TRUE(test::waitForTexture(textureManager[dataPackage + "images/resumeGame.png"]));
    ASSERT_TRUE(test::waitForTexture(textureManager[dataPackage + "images/backToMenu.png"]));
    ASSERT_TRUE(test::waitForTexture(textureManager[dataPackage + "images/options.png"]));
    frame();
    const auto& resume = map->getResumeButton();
    const auto& options = map->getOptionsButton();
    const auto& back = map->getBackButton();
    ASSERT_GT(resume.size.x(), 0.0f);
    // Centred: "Options" in the middle of the screen, "Resume" above and "Back to Menu" below, 20 apart.
    const float middle = 300.0f - options.size.y() * 0.5f;
    EXPECT_EQ(options.position, Vec2f((800.0f - options.size.x()) * 0.5f, middle));
    EXPECT_EQ(resume.position, Vec2f((800.0f - resume.size.x()) * 0.5f, middle - 20.0f - resume.size.y()));
    EXPECT_EQ(back.position, Vec2f((800.0f - back.size.x()) * 0.5f, middle + options.size.y() + 20.0f));

    // The keys alone: down to "Options", Enter opens them over the pause; Escape closes them and the game
    // stays paused.
    frame({keyRelease(dun::System::KeyCode::Down), keyRelease(dun::System::KeyCode::Enter)});
    EXPECT_TRUE(map->getScreens().getOptions().isOpen());
    frame({escape(), keyRelease(dun::System::KeyCode::Escape)});
    EXPECT_FALSE(map->getScreens().getOptions().isOpen());
    EXPECT_EQ(map->getState(), Map::Paused);

    // A click beside the buttons keeps the pause; Escape ends it, and so does the resume button.
    frame({leftClick({resume.position.x() - 2.0f, resume.position.y()})});
    EXPECT_EQ(map->getState(), Map::Paused);
    frame({escape()});
    EXPECT_EQ(map->getState(), Map::Playing);
    frame({escape()});
    frame({leftClick(resume.position + resume.size)});
    EXPECT_EQ(map->getState(), Map::Playing);
}

TEST_F(MapFlowTest, TheLoadingBarShowsTheShareOfStepsDone) {
    test::TempDir dir;
    const auto package = dir.path() / "Test.dmap";
    test::writeZip(package, test::plainMapPackage(test::withChecksum(test::plainMapText), "0 0\n0 0\n"));
    map = makeMap();
    {
        // Held by the test, the package keeps the loader at its first step.
        const auto held = packageManager.lock();
        map->load((package.string() + ":").c_str());
        // The bar runs across the window less a twentieth of its width at each end, a fifteenth of the
        // width above the bottom.
        for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1280, 1024}}) {
            resolution = {width, height};
            frame();
            EXPECT_EQ(map->getState(), Map::Loading);
            const auto w = static_cast<float>(width);
            const auto h = static_cast<float>(height);
            EXPECT_EQ(map->getBarBackground().first, Vec2f(w / 20.0f, h - w / 15.0f)) << width;
            EXPECT_EQ(map->getBarBackground().second, Vec2f(w - w / 10.0f, 5.0f)) << width;
            EXPECT_EQ(map->getBarFill().first, map->getBarBackground().first) << width;
            EXPECT_EQ(map->getBarFill().second, Vec2f(0.0f, 5.0f)) << width;
        }
        resolution = {800, 600};
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (map->getState() != Map::Playing && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Finished but not yet joined: every step is done, so the bar is full.
    map->setState(Map::Loading);
    frame();
    EXPECT_EQ(map->getLoadProgress(), map->getLoadTotal());
    EXPECT_FLOAT_EQ(map->getBarFill().second.x(), 720.0f);
}

TEST_F(MapFlowTest, TheBannerShowsForOneAndAHalfSecondsAfterTheLoadAndAfterEverySave) {
    load("0");
    ASSERT_TRUE(map->isMessageVisible());
    EXPECT_EQ(map->getMessage().text.toStdString(), "Checkpoint Saved");
    frame({}, 1000.0f);
    frame({}, 499.0f);
    EXPECT_TRUE(map->isMessageVisible());
    frame({}, 1.0f);
    EXPECT_FALSE(map->isMessageVisible());
    map->saveCheckpoint();
    EXPECT_TRUE(map->isMessageVisible());
    frame({}, 1499.0f);
    EXPECT_TRUE(map->isMessageVisible());
    frame({}, 1.0f);
    EXPECT_FALSE(map->isMessageVisible());
}

TEST_F(MapFlowTest, ACheckpointGivesBackTheFloorsEntitiesAndPositionsOfItsSave) {
    load("0");
    frame();
    IEntity* barrel = place(0, {0.5f, 0.5f}, 5.0f);
    IEntity* pebble = place(0, {1.5f, 0.5f}, 1.0f);
    MapFloor* before = map->getCurrentFloor();
    before->getCell(0, 0).explored = true;
    map->saveCheckpoint();

    // The world moves on: the barrel is moved and hurt, the pebble is taken off its floor, the fog
    // lifts elsewhere, a cell changes its tile and a clone appears.
    barrel->position = {1.5f, 1.5f};
    barrel->health = 1.0f;
    before->queueRemoval(pebble);
    frame();
    ASSERT_FALSE(before->getEntities().contains(pebble));
    before->getCell(0, 0).explored = false;
    before->getCell(1, 0).explored = true;
    ITile* const savedTile = before->getCell(1, 1).tile;
    before->getCell(1, 1).tile = map->getTile(savedTile == map->getTile(0) ? 1 : 0);
    IEntity* clone = before->spawnEntity(barrel, {1.5f, 0.5f}, 0.0f);

    for (int restore = 0; restore < 2; ++restore) {
        SCOPED_TRACE(restore);
        map->restoreCheckpoint();
        MapFloor* floor = map->getCurrentFloor();
        ASSERT_EQ(floor, map->findFloor(0));
        EXPECT_EQ(barrel->position, Vec2f(0.5f, 0.5f));
        EXPECT_EQ(barrel->health, 5.0f);
        EXPECT_EQ(barrel->currentFloor, floor);
        EXPECT_TRUE(floor->getEntities().contains(pebble));
        EXPECT_TRUE(floor->getStaticEntities().contains(pebble));
        EXPECT_EQ(pebble->currentFloor, floor);
        EXPECT_EQ(pebble->position, Vec2f(1.5f, 0.5f));
        EXPECT_FALSE(floor->getEntities().contains(clone));
        EXPECT_TRUE(floor->getCell(0, 0).explored);
        EXPECT_FALSE(floor->getCell(1, 0).explored);
        EXPECT_EQ(floor->getCell(1, 1).tile, savedTile);
        EXPECT_EQ(map->getMessage().text.toStdString(), "Checkpoint Restored");
        EXPECT_TRUE(map->isMessageVisible());
        // Play goes on over the restored floor; the world changes again before the next restore.
        frame();
        barrel->position = {1.0f, 1.0f};
        floor->getCell(0, 0).explored = false;
    }
}

// Every use of a weapon puts a fresh attack on the floor; kept after it is spent, they would grow the
// process for as long as the map is played.
TEST_F(MapFlowTest, SpentAttacksGoOnceNoCheckpointCanBringThemBack) {
    load("0");
    frame();
    // With no delays and no attacking time, an attack is spent within a few updates.
    const std::unique_ptr<IEntity> shape = IEntity::getEntityObject(IEntity::ATTACK);
    const auto attack = [&] {
        IEntity* made = map->getCurrentFloor()->spawnEntity(shape.get(), {0.5f, 0.5f}, 0.0f);
        static_cast<AttackEntity*>(made)->creator = map->getPlayer();
        return made;
    };
    const auto attacksInMap = [&] {
        int count = 0;
        for (const IEntity* entity : map->getEntities()) {
            count += entity->type == IEntity::ATTACK ? 1 : 0;
        }
        return count;
    };
    const auto play = [&] {
        for (int i = 0; i < 10; ++i) {
            frame();
        }
    };
    // A foe off every floor chasing one of them must not be left pointing at it.
    auto* hunter = static_cast<EnemyEntity*>(map->addSpawnedEntity(IEntity::getEntityObject("enemy")));
    for (int i = 0; i < 3; ++i) {
        hunter->target = attack();
    }
    play();
    EXPECT_EQ(attacksInMap(), 0);
    EXPECT_EQ(hunter->target, nullptr);

    // One in flight when the checkpoint is saved comes back with every restore, so it stays until the
    // next save; one made after the save is on no restored floor and goes.
    IEntity* saved = attack();
    map->saveCheckpoint();
    play();
    EXPECT_EQ(attacksInMap(), 1);
    map->restoreCheckpoint();
    EXPECT_TRUE(map->getCurrentFloor()->getEntities().contains(saved));
    play();
    attack();
    map->restoreCheckpoint();
    play();
    EXPECT_EQ(attacksInMap(), 1) << "the one made after the save";
    map->saveCheckpoint();
    play();
    EXPECT_EQ(attacksInMap(), 0);
    map->restoreCheckpoint();
    play();
    EXPECT_EQ(attacksInMap(), 0);
}

TEST_F(MapFlowTest, RestoringACheckpointTakenOnAnotherFloorReturnsThereWithoutAFade) {
    load("500");
    frame();
    IEntity* player = map->getPlayer();
    ASSERT_NE(player, nullptr);
    // The player goes down to floor 1; the camera follows after the fade.
    map->getCurrentFloor()->warpEntity(player, 1);
    player->position = {1.5f, 1.5f};
    frame({}, 300.0f);
    frame({}, 300.0f);
    frame();
    ASSERT_EQ(map->getCurrentFloor(), map->findFloor(1));
    ASSERT_EQ(application->getCameraTarget(), Vec2f(1.5f, 1.5f));
    map->saveCheckpoint();

    // And back up.
    map->getCurrentFloor()->warpEntity(player, 0);
    player->position = {0.5f, 0.5f};
    frame({}, 300.0f);
    frame({}, 300.0f);
    frame();
    ASSERT_EQ(map->getCurrentFloor(), map->findFloor(0));

    map->restoreCheckpoint();
    EXPECT_EQ(map->getCurrentFloor(), map->findFloor(1));
    EXPECT_EQ(map->getCurrentFloorId(), 1);
    EXPECT_EQ(application->getCurrentFloor(), 1);
    EXPECT_EQ(application->getCameraTarget(), Vec2f(1.5f, 1.5f));
    EXPECT_EQ(player->floor, 1);
    EXPECT_EQ(player->currentFloor, map->findFloor(1));
    EXPECT_TRUE(map->findFloor(1)->getEntities().contains(player));
    EXPECT_FALSE(map->findFloor(0)->getEntities().contains(player));
    frame();
    EXPECT_EQ(map->getState(), Map::Playing);
    EXPECT_EQ(map->getCurrentFloor(), map->findFloor(1));
}

TEST_F(MapFlowTest, DyingFadesToRedAndEscapeRestoresTheCheckpoint) {
    load("0");
    frame();
    IEntity* barrel = place(0, {0.5f, 0.5f}, 5.0f);
    map->saveCheckpoint();
    barrel->position = {1.5f, 1.5f};

    map->setState(Map::Dying);
    frame({}, 750.0f);
    EXPECT_EQ(map->getState(), Map::Dying);
    EXPECT_FLOAT_EQ(map->getDeathTimer(), 750.0f);
    EXPECT_FLOAT_EQ(map->getDeathRectangle().colour.w(), 0.25f);
    EXPECT_EQ(map->getDeathRectangle().colour.x(), 1.0f);
    EXPECT_EQ(map->getDeathRectangle().second, Vec2f(800.0f, 600.0f));
    // The timer stops once the fade is complete; the tint stays at half.
    frame({}, 1000.0f);
    frame({}, 1000.0f);
    EXPECT_FLOAT_EQ(map->getDeathTimer(), 1750.0f);
    EXPECT_FLOAT_EQ(map->getDeathRectangle().colour.w(), 0.5f);
    EXPECT_EQ(barrel->position, Vec2f(1.5f, 1.5f));

    frame({escape()});
    EXPECT_EQ(map->getState(), Map::Playing);
    EXPECT_EQ(map->getDeathTimer(), 0.0f);
    EXPECT_EQ(barrel->position, Vec2f(0.5f, 0.5f));
    EXPECT_EQ(map->getMessage().text.toStdString(), "Checkpoint Restored");
}

TEST_F(MapFlowTest, TheSoundtrackPlaysInOrderAndASingleTrackRepeats) {
    dun::Audio::DeviceContext::setProcessContext(test::openSilentDevice());
    audioManager.init();
    for (int i = 0; i < 3; ++i) {
        const auto bytes = dun::Tools::makeToneMp3(440.0 + 110.0 * i, 0.05);
        files.emplace_back("track" + std::to_string(i) + ".mp3", std::string(bytes.begin(), bytes.end()));
    }
    const auto playOrder = [&](const std::string& settings, std::size_t starts) {
        load("0", settings);
        std::vector<std::uint32_t> order;
        const SoundEmitter::Sound* playing = nullptr;
        bool ended = false;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (order.size() < starts && std::chrono::steady_clock::now() < limit) {
            const auto& music = map->getMusic();
            ended = music.hasFinished();
            frame();
            // A new playback: another track, or the same one again after it ended.
            if (music.getSound() != nullptr && !music.hasFinished() &&
                (music.getSound() != playing || ended)) {
                order.push_back(map->getSoundtrackIndex());
                playing = music.getSound();
            }
            audioManager.update({0.0f, 0.0f});
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        map.reset();
        return order;
    };
    EXPECT_EQ(playOrder("soundtrackSize = 3\nsoundtrack0 = track0.mp3\nsoundtrack1 = track1.mp3\n"
                        "soundtrack2 = track2.mp3\nrandomizeSoundtrack = 0",
                        5),
              (std::vector<std::uint32_t>{0, 1, 2, 0, 1}));
    EXPECT_EQ(playOrder("soundtrackSize = 1\nsoundtrack0 = track1.mp3\nrandomizeSoundtrack = 0", 3),
              (std::vector<std::uint32_t>{0, 0, 0}));
    audioManager.clear();
    dun::Audio::DeviceContext::setProcessContext(nullptr);
}

// A checkpoint touched in the update that kills the player (standing on spikes, say) must not save the
// dead player: every restore would bring back the death.
TEST_F(MapFlowTest, NoSaveRecordsADeadPlayerAndTheCheckpointWaitsForALiveOne) {
    load("0");
    frame();
    IEntity* player = map->getPlayer();
    ASSERT_NE(player, nullptr);
    IEntity* barrel = place(0, {0.5f, 0.5f}, 5.0f);
    map->saveCheckpoint();
    barrel->position = {1.5f, 1.5f};

    player->health = -3.0f;
    EXPECT_FALSE(map->saveCheckpoint());
    player->health = 40.0f;
    map->setState(Map::Dying);
    EXPECT_FALSE(map->saveCheckpoint());
    map->restoreCheckpoint();
    EXPECT_EQ(barrel->position, Vec2f(0.5f, 0.5f)) << "the save before the death stays";
    EXPECT_EQ(map->getState(), Map::Playing);

    // A one-use flag: the player steps on alive and is killed during its delay; it neither saves nor is
    // spent, and saves once a live player stands on it again.
    auto* shrine =
        static_cast<CheckpointEntity*>(map->addSpawnedEntity(IEntity::getEntityObject("checkpoint")));
    shrine->checkpointDelay = 300.0f;
    shrine->oneUse = true;
    const auto stand = [&](float dt) {
        EntityEvent touch;
        touch.type = EntityEvent::TOUCHED;
        touch.source = player;
        shrine->event(touch);
        shrine->update(dt);
        // The save a checkpoint asks for is taken at the end of the world's update.
        map->takeRequestedCheckpoint();
    };
    barrel->position = {1.0f, 1.0f};
    stand(200.0f);
    player->health = 0.0f;
    stand(200.0f);
    EntityEvent fired;
    fired.type = EntityEvent::TRIGGERED;
    shrine->event(fired);
    shrine->update(400.0f);
    map->takeRequestedCheckpoint();
    EXPECT_TRUE(shrine->enabled);
    EXPECT_FALSE(shrine->saved);
    map->restoreCheckpoint();
    EXPECT_EQ(barrel->position, Vec2f(0.5f, 0.5f));

    player->health = 40.0f;
    barrel->position = {1.0f, 1.5f};
    stand(300.0f);
    EXPECT_FALSE(shrine->enabled) << "spent by its one save";
    barrel->position = {0.0f, 0.0f};
    map->restoreCheckpoint();
    EXPECT_EQ(barrel->position, Vec2f(1.0f, 1.5f));
}

TEST_F(MapFlowTest, EscapeDuringAFloorSwitchPausesAndTheSwitchGoesOnAfterThePause) {
    load("100");
    frame();
    // The player takes the stairs: the next update starts the fade to its floor.
    map->getCurrentFloor()->warpEntity(map->getPlayer(), 1);
    frame({}, 40.0f);
    ASSERT_EQ(map->getState(), Map::FloorFade);
    frame({escape()}, 40.0f);
    EXPECT_EQ(map->getState(), Map::Paused);
    for (int i = 0; i < 5; ++i) {
        frame({}, 40.0f);
    }
    EXPECT_EQ(map->getState(), Map::Paused) << "the fade waits through the pause";
    EXPECT_EQ(map->getCurrentFloor(), map->findFloor(0));
    frame({escape()}, 40.0f);
    frame({}, 40.0f);
    frame({}, 40.0f);
    frame({}, 40.0f);
    EXPECT_EQ(map->getState(), Map::Playing);
    EXPECT_EQ(map->getCurrentFloor(), map->findFloor(1));
}

// A wall with a floor tile beneath it has one further layer per cell; restores must neither pile up new
// layers nor bring back layers that have not seen the fog lift.
TEST_F(MapFlowTest, AWallsLayersAreMadeOnceAndComeBackWithTheirFogThroughRestores) {
    load("0", "", "",
         "Brick = 2\n[Brick]\ntype = wall\nskinConfig = Actor.txt\nskin = idle0\nheuristic = 0\n"
         "sortDepth = 1\nsortPivotOffset = { 0, 0 }\nfloorTile = 0",
         "0 2\n1 0\n");
    auto* brick = dynamic_cast<WallTile*>(map->getTile(2));
    ASSERT_NE(brick, nullptr);
    frame();
    map->render();
    EXPECT_EQ(brick->getLayerCount(), 2U) << "one on each floor";
    for (int death = 0; death < 3; ++death) {
        SCOPED_TRACE(death);
        map->setState(Map::Dying);
        frame({escape()});
        frame();
        const MapCell& cell = map->getCurrentFloor()->getCell(1, 0);
        ASSERT_NE(cell.next, nullptr) << "the restored floor has the layer before it is drawn";
        EXPECT_EQ(cell.next->explored, cell.explored);
        EXPECT_EQ(cell.next->visible, cell.visible);
        map->render();
        EXPECT_EQ(brick->getLayerCount(), 2U);
    }
}

// A trigger a spawner or a drop puts on a floor fires like one the map was loaded with, updated once an
// update.
TEST_F(MapFlowTest, ASpawnedTriggerIsUpdatedOnceAnUpdate) {
    load("0");
    frame();
    auto* shrine =
        static_cast<CheckpointEntity*>(map->addSpawnedEntity(IEntity::getEntityObject("checkpoint")));
    shrine->map = map.get();
    shrine->enabled = false;
    auto plate = IEntity::getEntityObject("trigger");
    auto& prototype = static_cast<TriggerEntity&>(*plate);
    prototype.targets = {shrine};
    prototype.delay = 100.0f;
    prototype.dimensions = {0.5f, 0.5f};
    // On the floor the player is not on: the floor itself never updates it.
    IEntity* spawned = map->findFloor(1)->spawnEntity(plate.get(), {1.5f, 1.5f}, 0.0f);
    EntityEvent fired;
    fired.type = EntityEvent::TRIGGERED;
    spawned->event(fired);
    // Its first update acknowledges the firing; the delay then runs: 16 ms a step, 100 ms is reached in
    // the seventh update. The target hears of it only while enabled: a firing before is lost.
    for (int i = 0; i < 6; ++i) {
        frame();
    }
    EXPECT_FALSE(shrine->colliding);
    shrine->enabled = true;
    frame();
    EXPECT_TRUE(shrine->colliding) << "fired in the seventh update";
}

// An attack in flight when the checkpoint is saved comes back with its own creator, so that it spares
// its user and a kill's items reach someone; one whose creator is gone leaves the floor.
TEST_F(MapFlowTest, ARestoredAttackKeepsItsCreatorAndOneWithoutGoes) {
    load("0");
    frame();
    IEntity* player = map->getPlayer();
    auto shape = std::make_unique<AttackEntity>();
    shape->expiryDelay = shape->activateDelay = shape->attackingTime = 60000.0f;
    MapFloor* floor = map->getCurrentFloor();
    auto swing = std::make_unique<AttackEntity>();
    swing->weaponType = AttackEntity::MELEE;
    swing->attackingTime = 60000.0f;
    auto* owned = static_cast<AttackEntity*>(floor->spawnEntity(swing.get(), {0.5f, 0.5f}, 0.0f));
    owned->start(player);
    IEntity* barrel = place(0, {1.5f, 1.5f}, 5.0f);
    auto* stuck = static_cast<AttackEntity*>(floor->spawnEntity(shape.get(), {1.5f, 1.5f}, 0.0f));
    stuck->start(player);
    stuck->stuckTo = barrel;
    auto* orphan = static_cast<AttackEntity*>(floor->spawnEntity(shape.get(), {1.5f, 0.5f}, 0.0f));
    frame();
    const std::int32_t phase = owned->phase;
    const float phaseTimer = owned->phaseTimer;
    ASSERT_EQ(phase, AttackEntity::ATTACKING);
    map->saveCheckpoint();
    owned->creator = nullptr;
    stuck->stuckTo = nullptr;
    frame();
    map->restoreCheckpoint();
    EXPECT_EQ(owned->creator, player);
    EXPECT_EQ(owned->phase, phase);
    EXPECT_EQ(owned->phaseTimer, phaseTimer);
    EXPECT_EQ(stuck->creator, player);
    EXPECT_EQ(stuck->stuckTo, barrel);
    frame();
    EXPECT_TRUE(map->getCurrentFloor()->getEntities().contains(owned));
    EXPECT_FALSE(map->getCurrentFloor()->getEntities().contains(orphan));
}

// A frame that comes late hands the world all the time it missed. The walker crosses it in pieces: it
// picks up the key it walks over and stops at the wall, however long the frame.
TEST_F(MapFlowTest, ALateFrameWalksInPiecesOverTheKeyAndUpToTheWall) {
    const std::string stone =
        "sortDepth = 0\nsortPivotOffset = { 0, 0 }\nskinConfig = Actor.txt\nskin = idle0\n";
    edits = {{"[Cave]\ndimensions = { 2, 2 }", "[Cave]\ndimensions = { 12, 1 }"},
             {"[Ground]\ndimensions = { 2, 2 }", "[Ground]\ndimensions = { 12, 1 }"},
             {"[Items]", "[Items]\nKey = 0\n[Key]\ntype = key\ninventoryName = Key\nshowInInventory = 1\n"
                         "skinConfig = Actor.txt\ninventorySkin = idle0"},
             {"Hero = 0", "Hero = 0\nLyingKey = 1"},
             {"skinDying = dying",
              "skinDying = dying\n[LyingKey]\ntype = item\nfloor = 0\nposition = { 3.5, 0.5 }\n"
              "dimensions = { 0.5, 0.5 }\ndirection = 0\ngroup = 0\nseeInFog = 1\ndirections = 1\n"
              "targetGroups = 0\nskinConfig = Actor.txt\nskinIdle = idle\nitem = 0"}};
    load("0", "", "",
         "Stone = 2\nBrick = 3\n[Stone]\ntype = solid\nheuristic = 1\n" + stone +
             "[Brick]\ntype = wall\nheuristic = 0\nfloorTile = 2\n" + stone,
         "2 2 2 2 2 2 3 2 2 2 2 2\n");
    ASSERT_FALSE(HasFatalFailure());
    IEntity* hero = map->getPlayer();
    ASSERT_NE(hero, nullptr);
    frame();
    // The screen's up-right is the map's +x; two seconds walk past the key.
    frame({test::keyEvent(dun::System::KeyCode::W, true), test::keyEvent(dun::System::KeyCode::D, true)},
          2000.0f);
    EXPECT_GT(hero->position.x(), 4.0f);
    EXPECT_TRUE(hero->inventory->hasItem(0)) << "the key it walked over, taken";
    frame({}, 1500.0f);
    EXPECT_GT(hero->position.x(), 5.5f) << "walked up to the wall";
    EXPECT_LE(hero->position.x(), 5.75f + 1e-4f) << "and not through it";
}

// A text marked as the map's end ends it as won: the world stops, and the ending screen shows the
// campaign's name, the text's words, the time played and the deaths until a key, pressed once the screen
// has shown a moment, goes back to the menu. A dying player wins nothing.
TEST_F(MapFlowTest, AnEndingTextEndsTheMapAsWonWithTheTimePlayedAndTheDeaths) {
    edits = {{"Hero = 0", "Hero = 0\nEnding = 1"},
             {"skinDying = dying",
              "skinDying = dying\n[Ending]\ntype = text\n"
              "message = The keep is yours.\\nWell done!\nhoverTime = 1000\nendsMap = 1"}};
    load("0");
    ASSERT_FALSE(HasFatalFailure());
    auto* ending = dynamic_cast<TextEntity*>(map->getEntity(1));
    ASSERT_NE(ending, nullptr);
    EntityEvent fire;
    fire.type = EntityEvent::TRIGGERED;
    frame({}, 60000.0f);

    map->setState(Map::Dying);
    ending->event(fire);
    EXPECT_EQ(map->getState(), Map::Dying);
    EXPECT_TRUE(ending->showing) << "shown as any message";
    frame({escape()});
    ASSERT_EQ(map->getState(), Map::Playing);
    frame({}, 2000.0f);

    ending->event(fire);
    ASSERT_EQ(map->getState(), Map::Won);
    std::vector<std::string> lines;
    for (const auto& line : map->getEndingScreen().getLines()) {
        lines.push_back(line.text.toStdString());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Test", "", "The keep is yours.", "Well done!", "",
                                               "Time played: 1:02", "Deaths: 1", "",
                                               "Press Enter to return to the menu"}));
    const float played = map->getPlayTime();
    frame({test::keyEvent(dun::System::KeyCode::Enter, true)}, 500.0f);
    EXPECT_EQ(map->getPlayTime(), played) << "the world has stopped";
    EXPECT_EQ(application->getPendingRoom(), nullptr) << "a key pressed at once is not taken";
    frame({}, 600.0f);
    frame({test::keyEvent(dun::System::KeyCode::Enter, true)});
    EXPECT_NE(application->getPendingRoom(), nullptr) << "back to the menu";
}

// A checkpoint that restores health heals the player before its save, so that a restart comes back healed
// too; a dead player is neither healed nor saved.
TEST_F(MapFlowTest, ACheckpointThatRestoresHealthSavesThePlayerHealed) {
    edits = {{"Hero = 0", "Hero = 0\nShrine = 1"},
             {"skinDying = dying",
              "skinDying = dying\n[Shrine]\ntype = checkpoint\nfloor = 0\n"
              "position = { 0.5, 0.5 }\ndimensions = { 1, 1 }\ndirection = 0\ngroup = 0\n"
              "seeInFog = 1\ndirections = 1\ncheckpointDelay = 100\noneUse = 0\n"
              "restoresHealth = 1"}};
    load("0");
    ASSERT_FALSE(HasFatalFailure());
    IEntity* hero = map->getPlayer();
    ASSERT_NE(hero, nullptr);
    hero->health = 30.0f;
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    EXPECT_EQ(hero->health, 100.0f) << "healed by standing on the checkpoint";
    hero->health = 20.0f;
    map->setState(Map::Dying);
    frame({escape()});
    EXPECT_EQ(hero->health, 100.0f) << "the save holds the healed player";

    hero->health = 0.0f;
    EXPECT_FALSE(map->saveCheckpoint(true));
    EXPECT_EQ(hero->health, 0.0f);
}

#pragma once

#include "Animator.h"
#include "Graphics/Shape.h"
#include "Graphics/Sprite.h"
#include "Graphics/Text.h"
#include "Managers/AudioManager.h"
#include "Managers/ConfigManager.h"
#include "Managers/FailureReporter.h"
#include "Managers/SkinManager.h"
#include "Managers/TextureManager.h"
#include "MapSettings.h"
#include "Media/Config.h"
#include "Process/Thread.h"
#include "SoundEmitter.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

class IEntity;
class IItem;
class ITile;
class MapFloor;

// One playable level: its floors, tile kinds, entities and items by ID, its own asset managers, its
// settings, and the play around them (loading screen, floor switches, pause). Loads on a thread of its own.
class Map {
public:
    using String = dun::Util::BasicString<char>;

    enum State { Nothing = 0, Playing = 1, Loading = 2, FloorFade = 3, Dying = 5, Paused = 6 };

    // A failure on the map's own threads (the loader, its texture loaders) goes to the reporter, which is
    // called on that thread. Without one it is kept and raised by the next update.
    explicit Map(FailureReporter reporter = {});
    ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    // Starts loading the map at the address on the loader thread and returns at once. A package address
    // ends with ':'; an address without one is a bare configuration file read against the default package.
    void load(const String& address);
    // Waits for a running load, then drops everything loaded.
    void clear();
    // Waits for a running load to end, leaving what it made. Its failure, if any, has been reported by then.
    void waitForLoad();
    // The play step of one frame, in milliseconds.
    void update(float frameTime);
    void render();

    // Creates an empty floor under that ID (its map set to this one) when none exists.
    MapFloor& getFloor(std::int32_t id);
    MapFloor* findFloor(std::int32_t id);
    bool hasFloor(std::int32_t id);
    IEntity* getEntity(std::int32_t id);
    ITile* getTile(std::int32_t id);
    IItem* getItem(std::int32_t id);
    // The table of item copies held by inventories, apart from the prototypes so that no copy can meet an
    // item ID. The map owns each copy from addItemCopy until removeItemCopy or clearItems.
    IItem* addItemCopy(std::unique_ptr<IItem> copy);
    // Destroys a copy the map holds; false when it holds no such copy.
    bool removeItemCopy(const IItem* copy);
    std::size_t getItemCopyCount();
    // Destroys every item copy, then every prototype. Entities go first: their inventories point at copies.
    void clearItems();
    // Takes ownership of a spawned clone under a fresh ID above every used one, and returns it.
    IEntity* addSpawnedEntity(std::unique_ptr<IEntity> entity);
    // An attack that has left its floor for good: the map destroys it once its sound has ended and the
    // last checkpoint cannot bring it back (see sweepRetired).
    void retireEntity(IEntity* entity);

    // What a load made, in ID order: every entity (templates and passive ones too) and every floor ID.
    std::vector<IEntity*> getEntities();
    std::vector<std::int32_t> getFloorIds();
    std::size_t getItemCount();

    IEntity* getPlayer() const { return player; }
    MapFloor* getCurrentFloor() const { return currentFloor; }
    std::int32_t getCurrentFloorId() const { return currentFloorId; }
    const String& getAddress() const { return address; }
    const String& getName() const { return settings.name; }
    std::int32_t getState() const { return state; }
    void setState(std::int32_t value) { state = value; }
    std::int32_t getLoadProgress() const { return loadProgress; }
    std::int32_t getLoadTotal() const { return loadTotal; }

    TextureManager& getTextures() { return textures; }
    ConfigManager& getConfigs() { return configs; }
    SkinManager& getSkins() { return skins; }
    std::mt19937& getRandom() { return random; }
    MapSettings& getSettings() { return settings; }
    const std::vector<AudioManager::AudioAsset*>& getSoundtrack() const { return soundtrack; }
    const std::vector<IEntity*>& getPassiveEntities() const { return passiveEntities; }
    const std::vector<IEntity*>& getTriggerEntities() const { return triggerEntities; }

    // The steps of a load, run in this order on the loader thread. Public so that a configuration can be
    // taken through them one at a time.
    void populateManagers(dun::Media::Config& config);
    void settingsFactory(dun::Media::Config& config);
    void tileFactory(dun::Media::Config& config);
    void floorFactory(dun::Media::Config& config);
    void itemFactory(dun::Media::Config& config);
    void entityFactory(dun::Media::Config& config);

    // Snapshots the floors, entities and items, the current floor and the camera target, and shows
    // "Checkpoint Saved". The load ends with one, so a loaded map always has a checkpoint.
    void saveCheckpoint();
    // Puts the world back as the last save left it (a dying player plays on) and shows
    // "Checkpoint Restored".
    void restoreCheckpoint();
    bool hasCheckpoint() const { return checkpointSaved; }

    // The camera scale and the process-wide tile dimensions of the loaded settings. On the main thread,
    // which reads them every frame: the update that finds the load finished calls it.
    void applySettings();

    // "[map=<name>]", which opens the bracket list of every message about this map's content.
    String getMapTag() const;

    // The drawables of the loading and pause screens as the last update laid them out.
    const dun::Graphics::Shape& getBarBackground() const { return barBackground; }
    const dun::Graphics::Shape& getBarFill() const { return barFill; }
    const dun::Graphics::Sprite& getLoadingImage() const { return loadingImage; }
    const dun::Graphics::Sprite& getResumeButton() const { return resumeButton; }
    const dun::Graphics::Sprite& getBackButton() const { return backButton; }
    const dun::Graphics::Shape& getFadeRectangle() const { return fadeRectangle; }
    const dun::Graphics::Shape& getDeathRectangle() const { return deathRectangle; }
    const dun::Graphics::Text& getMessage() const { return message; }
    bool isMessageVisible() const { return messageVisible; }
    float getDeathTimer() const { return deathTimer; }
    std::uint32_t getSoundtrackIndex() const { return soundtrackIndex; }
    const SoundEmitter& getMusic() const { return music; }

private:
    void loaderRoutine(const String& configAddress);
    void reportFailure(std::exception_ptr failure);
    // The screen images come from the default package once a window exists to draw them.
    void requestScreenImages();
    // The font of the checkpoint banner, rasterised once per map.
    void requestBannerFont();
    // The play step by state; true when the world proceeds this frame.
    bool playStep(float frameTime);
    void switchFloor(float frameTime);
    void followPlayer();
    void layOutLoadingScreen();
    void layOutPauseScreen();
    void updateWorld(float frameTime);
    void updateBanner(float frameTime);
    void updateMusic();
    void layOutDeathScreen(float frameTime);
    void showMessage(const char* text);
    void dropCheckpoint();
    // Destroys the retired attacks that are on no floor, silent, and (unless `evenSaved`) not in the last
    // checkpoint; those a restore put back on a floor are live again and leave the list. Weapons spawn an
    // attack at every use: kept until the map ends, they would grow the process for as long as it plays.
    void sweepRetired(bool evenSaved);
    bool isOnAnyFloor(const IEntity* entity);
    // Every entity drops its pointers to `entity`, which then goes.
    void destroyEntity(IEntity* entity);

    // The destructor empties these through clear, in its order, before the members go.
    std::recursive_mutex floorMutex;
    std::map<std::int32_t, std::unique_ptr<MapFloor>> floors;
    std::recursive_mutex entityMutex;
    std::map<std::int32_t, std::unique_ptr<IEntity>> entities;
    TextureManager textures;
    std::recursive_mutex tileMutex;
    std::map<std::int32_t, std::unique_ptr<ITile>> tiles;
    ConfigManager configs;
    SkinManager skins;
    std::recursive_mutex itemMutex;
    std::map<std::int32_t, std::unique_ptr<IItem>> items;
    std::recursive_mutex itemCopyMutex;
    std::map<const IItem*, std::unique_ptr<IItem>> itemCopies;

    std::recursive_mutex loadMutex;
    std::unique_ptr<dun::Process::Thread> loaderThread;
    std::atomic<std::int32_t> loadProgress{0};
    std::atomic<std::int32_t> loadTotal{0};
    // Set while clear waits for a running load, which then stops at its next step.
    std::atomic<bool> cancelled{false};
    void* loaderContext = nullptr;
    FailureReporter failureReporter;
    // A loader failure kept for the next update when no reporter was given.
    std::mutex failureMutex;
    std::exception_ptr keptFailure;

    dun::Graphics::Shape barBackground;
    dun::Graphics::Shape barFill;
    dun::Graphics::Sprite loadingImage;
    TextureManager::TextureAsset* loadingTexture = nullptr;

    std::vector<IEntity*> passiveEntities;
    std::vector<IEntity*> triggerEntities;
    // Attacks that left their floor and are not yet destroyed, in the order they left.
    std::vector<IEntity*> retiredEntities;
    std::atomic<std::int32_t> state{Nothing};
    std::vector<const dun::Graphics::Sprite*> spriteList;
    IEntity* player = nullptr;
    std::int32_t currentFloorId = 0;
    MapFloor* currentFloor = nullptr;
    String address;
    SoundEmitter music;
    std::mt19937 random;

    dun::Graphics::Text message;
    float messageTimer = 0.0f;
    bool messageVisible = false;
    dun::Graphics::Shape fadeRectangle;
    float fadeTimer = 0.0f;
    dun::Graphics::Shape deathRectangle;
    float deathTimer = 0.0f;
    Animator gameOverAnimator;
    // The game-over animator's sprites of the frame, for the overlay.
    std::vector<const dun::Graphics::Sprite*> overlaySprites;
    dun::Graphics::Shape pauseRectangle;
    dun::Graphics::Sprite pauseLogo;
    dun::Graphics::Sprite resumeButton;
    dun::Graphics::Sprite backButton;
    TextureManager::TextureAsset* resumeTexture = nullptr;
    TextureManager::TextureAsset* backTexture = nullptr;

    MapSettings settings;
    std::vector<AudioManager::AudioAsset*> soundtrack;
    std::uint32_t soundtrackIndex = 0;

    // The last checkpoint: deep copies of the floors and of every entity and item by ID. The copied
    // floors list the live entities, which a restore fills again from the copies.
    bool checkpointSaved = false;
    std::int32_t checkpointFloorId = 0;
    dun::Util::Vec2f checkpointCamera{0.0f, 0.0f};
    std::map<std::int32_t, std::unique_ptr<MapFloor>> checkpointFloors;
    std::map<std::int32_t, std::unique_ptr<IEntity>> checkpointEntities;
    std::map<std::int32_t, std::unique_ptr<IItem>> checkpointItems;
};

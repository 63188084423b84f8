#pragma once

#include "Graphics/Shape.h"
#include "Graphics/Sprite.h"
#include "Graphics/Text.h"
#include "Managers/AudioManager.h"
#include "Managers/ConfigManager.h"
#include "Managers/FailureReporter.h"
#include "Managers/SkinManager.h"
#include "Managers/TextureManager.h"
#include "MapScreens.h"
#include "MapSettings.h"
#include "MapView.h"
#include "Media/Config.h"
#include "PadState.h"
#include "Process/Thread.h"
#include "SaveWriter.h"
#include "SeededRandom.h"
#include "SoundEmitter.h"
#include "utilities/BasicString.h"
#include "utilities/BasicVector.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class IEntity;
class IItem;
class ITile;
class MapFloor;

// One playable level: its floors, tile kinds, entities and items by ID, its own asset managers, its
// settings, and the play around them (loading screen, floor switches, pause). Loads on a thread of its own.
namespace dun::System {
class Window;
} // namespace dun::System

class Map {
public:
    using String = dun::Util::BasicString<char>;

    enum State { Nothing = 0, Playing = 1, Loading = 2, FloorFade = 3, Dying = 5, Paused = 6, Won = 7 };

    // A failure on the map's own threads (the loader, its texture loaders) goes to the reporter, which is
    // called on that thread. Without one it is kept and raised by the next update.
    explicit Map(FailureReporter reporter = {});
    ~Map();
    // The view the game shows this map through: the map moves it to the player's floor and position and
    // shows the floor it names. Without one (a map driven alone) the map shows its own current floor and
    // follows nobody.
    void setView(MapView* shown) { view = shown; }
    // Called when the player asks to leave for the menu: the pause screen's button, the ending's key.
    void setBackToMenu(std::function<void()> callback) { backToMenu = std::move(callback); }
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    // With a collector, a load notes each fault of a setting, tile, floor, item or entity there and goes on
    // with the rest, passing over what the fault left unmade, and never enters play: a check of the map
    // lists every fault in one pass. Without one (the game) the load stops at the first. Set before load.
    void collectFaults(FailureReporter collector) { faultCollector = std::move(collector); }
    // A map that is only checked uses no window even when the game has one: no GL contexts, no glyphs.
    void setWindowless(bool value) { windowless = value; }
    // The window the load uploads to and draws glyphs for; null without one or when windowless.
    dun::System::Window* getWindow() const;
    // The next load makes the player on this floor at this position (tiles) instead of where "Map.txt"
    // puts it, unless the floor is gone or the position lies outside it. Used once.
    void setPlayerStart(std::int32_t floorId, const dun::Util::Vec2f& position) {
        playerStart.emplace(floorId, position);
    }
    // A load is under way, or has ended but the play step has not yet taken it up.
    bool isLoading() const { return loaderThread != nullptr || state == Loading; }
    // Whether "Map.txt" must hold its checksum (on by default). Off for a folder a map maker is editing.
    void setChecksumRequired(bool required) { checksumRequired = required; }
    // The sounds of this map, by address: the game's own manager unless the map was given another (a check
    // of the map keeps its sounds apart from those the game is playing).
    AudioManager& getAudio() { return *audio; }
    void setAudio(AudioManager& manager) { audio = &manager; }
    // The address of every floor layout file the last load read, in the order read.
    const std::vector<String>& getLayoutAddresses() const { return layoutAddresses; }

    // Starts loading the map at the address on the loader thread and returns at once. A package address
    // ends with ':'; an address without one is a bare configuration file read against the default package.
    void load(const String& address);
    // Waits for a running load, then drops everything loaded.
    void clear();
    // Waits for a running load to end, leaving what it made. Its failure, if any, has been reported by then.
    void waitForLoad();
    // The longest piece the world is updated in, in milliseconds: a frame's step longer than this is
    // walked in pieces, so that nothing moves far enough in one to pass through a wall or over a touch.
    static constexpr float longestWorldStep = 20.0f;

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
    // Entering Dying counts a death.
    void setState(std::int32_t value) {
        if (value == Dying && state != Dying) {
            ++deaths;
        }
        state = value;
    }
    // Ends the map as won while it is played with a live player: the world stops and the ending screen
    // shows the campaign's name, these words, the time played and the deaths, until a key or click takes
    // the game back to the menu. False, and nothing happens, otherwise (a dying player wins nothing).
    bool endAsWon(const String& words);
    // Milliseconds the world has run since the load (not paused, not loading); deaths since the load.
    // Neither goes back with a checkpoint.
    float getPlayTime() const { return playTime; }
    std::int32_t getDeaths() const { return deaths; }
    const EndingScreen& getEndingScreen() const { return screens.getEnding(); }
    std::int32_t getLoadProgress() const { return loadProgress; }
    std::int32_t getLoadTotal() const { return loadTotal; }

    TextureManager& getTextures() { return textures; }
    ConfigManager& getConfigs() { return configs; }
    SkinManager& getSkins() { return skins; }
    SeededRandom& getRandom() { return random; }
    MapSettings& getSettings() { return settings; }
    const std::vector<AudioManager::AudioAsset*>& getSoundtrack() const { return soundtrack; }
    const std::vector<IEntity*>& getPassiveEntities() const { return passiveEntities; }

    // The steps of a load, run in this order on the loader thread. Public so that a configuration can be
    // taken through them one at a time.
    void populateManagers(dun::Media::Config& config);
    void settingsFactory(dun::Media::Config& config);
    void tileFactory(dun::Media::Config& config);
    void floorFactory(dun::Media::Config& config);
    void itemFactory(dun::Media::Config& config);
    void entityFactory(dun::Media::Config& config);

    // Snapshots the floors, entities and items, the current floor and the camera target, and shows
    // "Checkpoint Saved". The load ends with one, so a loaded map always has a checkpoint; it records the
    // player's floor and position. False, keeping the last save, while the player is dead or dying.
    // `restoreHealth` heals the player to full health before the snapshot, so that the save holds it too.
    // Every generator of the map (its own, each floor's, each entity's) is seeded afresh from the map's
    // first, so a saved game can hold them in one number each.
    bool saveCheckpoint(bool restoreHealth = false);
    // For a checkpoint in the world: refuses as saveCheckpoint does (and heals at once when asked), and
    // otherwise has the save taken once the world's update is over, so that it holds every entity as the
    // update left it, whichever came before the checkpoint.
    bool requestCheckpoint(bool restoreHealth);
    // Takes the save a checkpoint asked for in this update, if any; the end of each update calls it.
    void takeRequestedCheckpoint();
    // Puts the world back as the last save left it (a dying player plays on) and shows
    // "Checkpoint Restored".
    void restoreCheckpoint();
    bool hasCheckpoint() const { return checkpointSaved; }
    // A saved game of the map as its last checkpoint left it, in the configuration text: "[Checkpoint]"
    // (the floor and camera the checkpoint shows, and the time played and deaths as they are now), one
    // "[Floor <ID>]" per floor and one "[Entity <ID>]" per entity but attacks (see MapFloor::writeState
    // and IEntity::writeState). Throws when the map has no checkpoint. Main thread.
    String writeSave() const;
    // Puts a saved game into this map, which must be played with the checkpoint of its load: spawned
    // copies are made again from their templates under their saved IDs, every entity, inventory, floor
    // and explored cell is filled from the save, the checkpoint is taken and shown as a restore shows
    // it. A save that does not fit the map (an unknown section or key, an entity the map lacks, a type,
    // number or list out of place) throws one line saying what is wrong, and the map is put back as its
    // last checkpoint left it. The file's own "[Save]" and "[End]" sections are passed over.
    void readSave(const dun::Media::Config& save);
    // Keeps the campaign's saved game in `file`: every checkpoint from the end of the load on is written
    // there, off the main thread. With `continuing` the save already there is played on from instead,
    // once the load has finished; a save that cannot be played on (one that does not read, or whose map
    // changed, or of a campaign already ended) starts the campaign afresh, and one that does not read is
    // set aside with a line on standard error saying why. Call before load.
    void keepSaves(const String& file, bool continuing);
    // Waits until every save handed to the writer is on disk.
    void flushSaves();

    // The camera scale and the process-wide tile dimensions of the loaded settings. On the main thread,
    // which reads them every frame: the update that finds the load finished calls it.
    void applySettings();

    // "[map=<name>]", which opens the bracket list of every message about this map's content.
    String getMapTag() const;

    // Whether the key is down, followed from the input of every update whatever the play state, so that a
    // player who missed updates (on the floor being faded to, under the pause) walks as the keys are held
    // now. False for every key, and followsKeys false, until the first update.
    bool isKeyHeld(std::size_t key) const { return key < heldKeys.size() && heldKeys[key]; }
    bool followsKeys() const { return keysFollowed; }
    // The active gamepad, followed from the same input as the keys and with them.
    const PadState& getPad() const { return pad; }

    // The drawables of the loading and pause screens as the last update laid them out.
    const MapScreens& getScreens() const { return screens; }
    const dun::Graphics::Shape& getBarBackground() const { return screens.getBarBackground(); }
    const dun::Graphics::Shape& getBarFill() const { return screens.getBarFill(); }
    const dun::Graphics::Sprite& getLoadingImage() const { return screens.getLoadingImage(); }
    const dun::Graphics::Sprite& getResumeButton() const { return screens.getResumeButton(); }
    const dun::Graphics::Sprite& getBackButton() const { return screens.getBackButton(); }
    const dun::Graphics::Sprite& getOptionsButton() const { return screens.getOptionsButton(); }
    const dun::Graphics::Shape& getFadeRectangle() const { return screens.getFadeRectangle(); }
    const dun::Graphics::Shape& getDeathRectangle() const { return screens.getDeathRectangle(); }
    const dun::Graphics::Text& getMessage() const { return screens.getBanner(); }
    bool isMessageVisible() const { return screens.isBannerVisible(); }
    float getDeathTimer() const { return screens.getDeathTimer(); }
    std::uint32_t getSoundtrackIndex() const { return soundtrackIndex; }
    const SoundEmitter& getMusic() const { return music; }

private:
    // Ends a collecting load whose faults leave nothing more to read (they have been noted).
    struct LoadStopped {};
    void loaderRoutine(const String& configAddress);
    // One piece of the load, run at once: with a fault collector, a fault it raises is noted and false
    // returned; without one, the fault goes on up.
    bool attempt(const std::function<void()>& piece);
    // A Map.txt entry whose registration failed (its fault is noted): the factories pass over it.
    bool isLeftOut(const String& section, const String& key) const;
    void reportFailure(std::exception_ptr failure);
    // On the main thread, once the load has been joined: the settings, and the floor and camera of the
    // load's checkpoint.
    void enterPlay();
    // The play step by state; true when the world proceeds this frame.
    bool playStep(float frameTime);
    void switchFloor(float frameTime);
    void followPlayer();
    void updateWorldInPieces(float frameTime);
    void updateWorld(float frameTime);
    void updateMusic();
    void followKeys();
    void dropCheckpoint();
    // Whether a save now would record a dead player (the last save then stays).
    bool refusesCheckpoint() const;
    void reseedGenerators();
    // The snapshot itself: floors, entities, items, the shown floor and camera, the banner, the file.
    void copyCheckpoint();
    // Destroys the retired attacks that are on no floor, silent, and (unless `evenSaved`) not in the last
    // checkpoint; those a restore put back on a floor are live again and leave the list. Weapons spawn an
    // attack at every use: kept until the map ends, they would grow the process for as long as it plays.
    void sweepRetired(bool evenSaved);
    bool isOnAnyFloor(const IEntity* entity);
    // Every entity drops its pointers to `entity`, which then goes.
    void destroyEntity(IEntity* entity);
    // A saved game's spawned copy made again: a copy of the template as MapFloor::spawnEntity makes one,
    // on no floor, registered under the saved ID.
    IEntity* respawnEntity(const IEntity& from, std::int32_t id);
    // Hands the last checkpoint to the save writer, with "[Completed]" once the map has been won.
    void storeSave();
    // At the end of the load: plays on from the kept save when asked and it can be, and stores the save
    // of what is played from.
    void continueOrStore();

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
    FailureReporter faultCollector;
    bool faultNoted = false;
    bool checksumRequired = true;
    bool windowless = false;
    std::optional<std::pair<std::int32_t, dun::Util::Vec2f>> playerStart;
    AudioManager* audio;
    // Of one collecting load: entries left unmade ("<section>/<key>") and floors whose section failed, so
    // that what stands on them is not reported again.
    std::set<String> leftOut;
    std::set<std::int32_t> brokenFloors;
    std::vector<String> layoutAddresses;
    MapView* view = nullptr;
    std::function<void()> backToMenu;
    // Where the campaign's saves go (empty: none are kept), whether the save there is still to be played
    // on from, and the thread that writes them.
    String saveFile;
    bool continuePending = false;
    std::unique_ptr<SaveWriter> saveWriter;
    // A loader failure kept for the next update when no reporter was given.
    std::mutex failureMutex;
    std::exception_ptr keptFailure;

    std::vector<IEntity*> passiveEntities;
    // Scratch of one update: the triggers of every floor as they stood when it began.
    std::vector<IEntity*> triggerUpdates;
    // Attacks that left their floor and are not yet destroyed, in the order they left.
    std::vector<IEntity*> retiredEntities;
    std::atomic<std::int32_t> state{Nothing};
    std::array<bool, 255> heldKeys{};
    PadState pad;
    bool keysFollowed = false;
    std::vector<const dun::Graphics::Sprite*> spriteList;
    IEntity* player = nullptr;
    std::int32_t currentFloorId = 0;
    MapFloor* currentFloor = nullptr;
    String address;
    SoundEmitter music;
    SeededRandom random;

    float fadeTimer = 0.0f;
    float playTime = 0.0f;
    std::int32_t deaths = 0;
    // The loading bar, fades, death tint, pause screen, banner and ending.
    MapScreens screens;

    MapSettings settings;
    std::vector<AudioManager::AudioAsset*> soundtrack;
    std::uint32_t soundtrackIndex = 0;

    // The last checkpoint: deep copies of the floors and of every entity and item by ID. The copied
    // floors list the live entities, which a restore fills again from the copies.
    bool checkpointSaved = false;
    bool checkpointRequested = false;
    std::int32_t checkpointFloorId = 0;
    dun::Util::Vec2f checkpointCamera{0.0f, 0.0f};
    std::map<std::int32_t, std::unique_ptr<MapFloor>> checkpointFloors;
    std::map<std::int32_t, std::unique_ptr<IEntity>> checkpointEntities;
    std::map<std::int32_t, std::unique_ptr<IItem>> checkpointItems;
};

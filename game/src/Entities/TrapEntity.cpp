/*
 * Runs a trap's state cycle: init reads per-state tables of durations, damages, sounds and skins,
 * each indexed by the State values. update calls advance repeatedly, the first pass with the
 * frame's time and later passes with none, so states whose time has run out pass within a single
 * update. event only raises requests or sets nextState, and advance applies a new state at the
 * start of its next pass. A state change plays that state's sound once, while idle and dead keep
 * their sounds looping. copyFrom, copyRunState and the save methods carry the trap's place in its
 * cycle to copies, checkpoints and saves.
 */
#include "Entities/TrapEntity.h"

#include "Managers/ConfigManager.h"
#include "SaveSection.h"

#include <algorithm>

TrapEntity::TrapEntity() : IEntity(TRAP) {
    touchable = true;
    hearsSilence = true;
}

void TrapEntity::init(dun::Media::Config& config, const String& entry) {
    const String context = entryContext(entry);
    health = getNumberOrThrow(config, entry, "health", context);
    oneUse = readFlag(config, entry, "oneUse", context);
    stayTriggered = readFlag(config, entry, "stayTriggered", context);
    triggerOnTouchGroups = readGroupIds(config, entry, "triggerOnTouchGroups", __FILE__);
    attackGroups = readGroupIds(config, entry, "attackGroups", __FILE__);
    touchDelay = getNumberOrThrow(config, entry, "touchDelay", context);
    autoIntervalDelay = getNumberOrThrow(config, entry, "autoIntervalDelay", context);
    // States without a duration key keep 0, so elapse moves ENABLING on to IDLE and DISABLING on
    // to DISABLED in the pass they are reached.
    durations.fill(0.0f);
    for (std::size_t i = 0; i < stateCount; ++i) {
        if (durationKeys[i] != nullptr) {
            durations[i] = getNumberOrThrow(config, entry, durationKeys[i], context);
        }
    }
    // States without a damage key keep 0, and event sends a hit only for damage above 0, so those
    // states never hurt.
    damages.fill(0.0f);
    for (std::size_t i = 0; i < stateCount; ++i) {
        if (damageKeys[i] != nullptr) {
            damages[i] = getNumberOrThrow(config, entry, damageKeys[i], context);
        }
    }
    // Slots without a key stay null from the header's value-initialised array.
    for (std::size_t i = 0; i < stateCount; ++i) {
        if (soundKeys[i] != nullptr) {
            sounds[i] = readOptionalSound(config, entry, soundKeys[i], soundNames[i]);
        }
    }
    for (std::size_t i = 0; i < stateCount; ++i) {
        if (skinKeys[i] != nullptr) {
            setOptionalSkins(config, entry, skinKeys[i], stateAnimators[i]);
        }
    }
    state = nextState = IDLE;
    enabled = true;
    timer = 0.0f;
    triggerRequest = touched = false;
    // Kept apart from name because advance rebuilds name from it with the state's label on every
    // pass.
    baseName = name;
}

namespace {

// Put before the base name by state, so a trap named "Spikes" shows as "[TRIGGERED] Spikes" while
// triggered.
constexpr std::array<const char*, TrapEntity::stateCount> labels{
    "[IDLE] ",      "[ENABLING] ", "[TRIGGERING] ", "[TRIGGERED] ", "[RESETTING] ",
    "[DISABLING] ", "[DISABLED] ", "[DYING] ",      "[DEAD] "};

// Zero-length states pass in the frame they are reached; a whole cycle of them is far below this, which
// only guards against a configuration that could loop without end.
constexpr int maxPasses = 4 * static_cast<int>(TrapEntity::stateCount);

// An empty group list matches no group.
bool inGroups(const std::vector<std::int32_t>& groups, std::int32_t group) {
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

} // namespace

// With 9 states maxPasses is 36. Example: TRIGGERING lasts 0.5 and timer is 0.4; with dt 0.2 the
// first pass brings timer to 0.6, elapse leaves 0.1 and asks for TRIGGERED, and the second pass,
// with no time, enters TRIGGERED and plays its sound.
void TrapEntity::update(float dt) {
    float step = dt;
    for (int pass = 0; pass < maxPasses && advance(step); ++pass) {
        step = 0.0f;
    }
}

bool TrapEntity::advance(float dt) {
    // A state asked for by the last pass or by event takes effect here, so its sound, animator and
    // duration apply in this same pass.
    if (nextState != state) {
        state = nextState;
        // Idle and dead loop their sound below; the others play theirs once as they begin.
        if (state != IDLE && state != DEAD && state >= 0 && static_cast<std::size_t>(state) < stateCount) {
            sound.play(sounds[static_cast<std::size_t>(state)]);
        }
    }
    bool again = false;
    // A disabled or dead trap never checks for triggering; zero health sends it to DYING unless it
    // is already DEAD.
    if (health <= 0.0f || !enabled) {
        if (health <= 0.0f && state != DEAD) {
            nextState = DYING;
        }
        // The dying state's time runs out even though the trap is no longer alive.
        if (state == DYING) {
            timer += dt;
        }
    } else {
        timer += dt;
        // A request from a trigger or the interval sets the trap off at once, but a touch waits
        // until timer reaches touchDelay, counted from the first touch. Only IDLE can be set off;
        // a request raised in another state stays pending until the trap is idle again.
        if (((triggerRequest && !touched) || (touched && timer >= touchDelay)) && state == IDLE) {
            nextState = TRIGGERING;
            triggerRequest = touched = false;
            again = true;
        }
    }
    if (state < 0 || static_cast<std::size_t>(state) >= stateCount) {
        return again;
    }
    // State is in range here, so index is valid for every table.
    const auto index = static_cast<std::size_t>(state);
    name = labels[index] + baseName;
    stateAnimators[index].update(dt, getFacingSector());
    // Subtracting the duration, not zeroing timer, carries the overshoot into the next state; a
    // zero duration always passes.
    const auto elapse = [this, index, &again](std::int32_t next) {
        if (timer >= durations[index]) {
            timer -= durations[index];
            nextState = next;
            again = true;
        }
    };
    switch (state) {
    case IDLE:
        keepSoundCurrent(sounds[index]);
        // Example: autoIntervalDelay 2 and timer 2.1 leave timer 0.1 with a request raised; the
        // next pass, with no time, turns it into TRIGGERING.
        if (enabled && autoIntervalDelay > 0.0f && timer >= autoIntervalDelay) {
            timer -= autoIntervalDelay;
            triggerRequest = true;
            again = true;
        }
        break;
    case ENABLING:
        elapse(IDLE);
        break;
    case TRIGGERING:
        elapse(TRIGGERED);
        break;
    case TRIGGERED:
        // A trap that stays triggered never leaves TRIGGERED, while its timer keeps growing.
        if (!stayTriggered) {
            elapse(RESETTING);
        }
        break;
    case RESETTING:
        // Checked before elapse subtracts the duration; once disabled the trap comes back to IDLE
        // but is no longer set off.
        if (timer >= durations[index] && oneUse) {
            enabled = false;
        }
        elapse(IDLE);
        break;
    case DISABLING:
        elapse(DISABLED);
        break;
    case DYING:
        elapse(DEAD);
        break;
    case DEAD:
        keepSoundCurrent(sounds[index]);
        break;
    default:
        break;
    }
    return again;
}

void TrapEntity::event(const EntityEvent& event) {
    const bool alive = health > 0.0f;
    switch (event.type) {
    case EntityEvent::TOUCHED:
        if ((!enabled && !alive) || event.source == nullptr) {
            break;
        }
        // Timer is zeroed only by the first touch, so a toucher that keeps touching does not push
        // the touchDelay back.
        if (inGroups(triggerOnTouchGroups, event.source->group)) {
            if (!touched) {
                timer = 0.0f;
            }
            triggerRequest = touched = true;
        }
        // The hit goes back to the toucher with the damage of the trap's current state.
        if (inGroups(attackGroups, event.source->group) && state >= 0 &&
            static_cast<std::size_t>(state) < stateCount && damages[static_cast<std::size_t>(state)] > 0.0f) {
            EntityEvent hit;
            hit.type = EntityEvent::HIT;
            hit.source = this;
            hit.amount = damages[static_cast<std::size_t>(state)];
            event.source->event(hit);
        }
        break;
    case EntityEvent::TRIGGERED:
        if (enabled || alive) {
            triggerRequest = true;
        }
        break;
    case EntityEvent::ENABLED:
        // Only a trap with health changes; the new state begins on the next pass of advance.
        if (alive) {
            enabled = true;
            nextState = ENABLING;
        }
        break;
    case EntityEvent::DISABLED:
        if (alive) {
            enabled = false;
            nextState = DISABLING;
        }
        break;
    case EntityEvent::SILENCE:
        // Pending requests are dropped along with the sound.
        triggerRequest = touched = false;
        sound.stop();
        break;
    default:
        break;
    }
}

void TrapEntity::render(DrawQueue& queue) {
    if (state >= 0 && static_cast<std::size_t>(state) < stateCount) {
        stateAnimators[static_cast<std::size_t>(state)].render(queue, position);
    }
}

void TrapEntity::reset() {
    reattachSound();
}

void TrapEntity::copyFrom(const TrapEntity& source) {
    copyBase(source);
    stateAnimators = source.stateAnimators;
    soundNames = source.soundNames;
    sounds = source.sounds;
    baseName = source.baseName;
    oneUse = source.oneUse;
    stayTriggered = source.stayTriggered;
    triggerOnTouchGroups = source.triggerOnTouchGroups;
    attackGroups = source.attackGroups;
    touchDelay = source.touchDelay;
    autoIntervalDelay = source.autoIntervalDelay;
    durations = source.durations;
    damages = source.damages;
    // A one-use trap that has gone off, or one a trigger switched off, stays so in a copy.
    enabled = source.enabled;
    // Whatever state the source was in, the copy starts at rest: idle, or disabled when the source
    // was disabled.
    state = nextState = enabled ? IDLE : DISABLED;
    timer = 0.0f;
    triggerRequest = touched = false;
}

// Only another trap's cycle is copied; enabled and any pending request are left as they are.
void TrapEntity::copyRunState(const IEntity& source) {
    if (source.type != TRAP) {
        return;
    }
    const auto& trap = static_cast<const TrapEntity&>(source);
    state = trap.state;
    nextState = trap.nextState;
    timer = trap.timer;
}

void TrapEntity::writeState(SaveSection& section) const {
    IEntity::writeState(section);
    section.putFlag("enabled", enabled);
    section.putWhole("state", state);
    section.putWhole("nextState", nextState);
    section.putNumber("timer", timer);
}

void TrapEntity::readState(SaveSection& section) {
    IEntity::readState(section);
    // The states index the trap's tables of durations, damages, sounds and skins.
    constexpr auto last = static_cast<std::int32_t>(stateCount) - 1;
    enabled = section.getFlag("enabled");
    state = section.getWhole("state", 0, last);
    nextState = section.getWhole("nextState", 0, last);
    timer = section.getNumber("timer");
    // Requests are not saved, so a loaded trap starts with none.
    triggerRequest = touched = false;
}

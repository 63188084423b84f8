/*
 * Synthesises the map's sound effects and two music tracks as formulas of time, each handed to
 * CellarFoes::render with its length in seconds and then saved by CellarFoes::saveSound under the
 * folder. A few shared voices build them: pluck for plucked notes, drone for a breathing chord
 * under the tunes, thud for steps, and whiteNoise smoothed by a captured `last` value for hisses
 * and rumbles. write runs writeEffects first, then the tunes, and finally lists the relative paths
 * it wrote. That list is kept by hand and must name the same files as the save calls.
 */
#include "MoorKeepSounds.h"

#include "CellarFoes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace MoorKeepSounds {

namespace {

using CellarFoes::render;
using CellarFoes::whiteNoise;

constexpr double pi = 3.14159265358979323846;

// A note of a soft plucked string: a few harmonics, each dying away faster than the one below it.
double pluck(double frequency, double t) {
    double value = 0;
    // Harmonic h has amplitude 1/h and decays at 2.5 + 1.5h per second. The fundamental fades at 4
    // per second and the fourth harmonic at 8.5, so the upper harmonics brighten only the attack.
    for (int h = 1; h <= 4; ++h) {
        value += std::sin(2 * pi * frequency * h * t) * std::exp(-t * (2.5 + 1.5 * h)) / h;
    }
    // The min ramps the note in over its first 5 ms (t*200 reaches 1 at t = 0.005), so it starts
    // without a click.
    return value * std::min(1.0, t * 200);
}

// A low drone of a fifth that swells and fades with a slow breath.
double drone(double root, double t, double length) {
    // The swell is half a sine over the whole tune: 0 at the start and end, 1 at its middle. The
    // min holds it at 0 once t passes length.
    const double swell = std::sin(pi * std::min(1.0, t / length));
    // The root is joined by a fifth above (1.5 times) at 0.6 and the octave at 0.3, whose phase
    // wobbles at 0.2 Hz. The last factor breathes the level between 0.6 and 1.0 every 4 seconds.
    return (std::sin(2 * pi * root * t) + 0.6 * std::sin(2 * pi * root * 1.5 * t) +
            0.3 * std::sin(2 * pi * root * 2 * t + 0.5 * std::sin(2 * pi * 0.2 * t))) *
           swell * (0.8 + 0.2 * std::sin(2 * pi * 0.25 * t));
}

// A tune: a drone under plucked notes, (frequency, beats) pairs with 0 Hz for a rest.
std::vector<std::int16_t> tune(double root, const std::vector<std::pair<double, double>>& notes,
                               double beat) {
    // The tune's length is the sum of beats times beat; for moor, 20 beats of 0.6 s make 12 s.
    double length = 0;
    for (const auto& note : notes) {
        length += note.second * beat;
    }
    return render(length, [&](double t, std::uint32_t&) {
        // The lambda gets only t, so each call walks the whole note list again to recover every
        // note's start. Rests still advance start without sounding.
        double start = 0;
        double melody = 0;
        for (const auto& [frequency, beats] : notes) {
            const double end = start + beats * beat;
            // A note rings on past its beat while the next one starts.
            if (frequency > 0 && t >= start && t < end + 1.5) {
                // pluck gets the time since this note's own start, so each note has its own attack
                // and decay.
                melody += pluck(frequency, t - start);
            }
            start = end;
        }
        // Fades the mix out over the last half second; at t = length - 0.25 the fade is 0.5.
        const double fade = std::min(1.0, (length - t) * 2);
        // The drone sits well under the melody, 0.12 against 0.3.
        return (0.12 * drone(root, t, length) + 0.3 * melody) * fade;
    });
}

// A soft thud on the ground: low noise under a quick falling tone.
double thud(double t, std::uint32_t& s, double pitch) {
    // Negative times give silence, so a caller may pass a thud that has not begun yet.
    if (t < 0) {
        return 0;
    }
    const double envelope = std::exp(-t * 40);
    // The noise dies at 80 per second, twice the envelope's 40, leaving a short scuff over the
    // tone. The factor (1 - 3t) pulls the tone's pitch down as t grows.
    return (0.5 * whiteNoise(s) * std::exp(-t * 80) + std::sin(2 * pi * pitch * (1 - t * 3) * t)) * envelope;
}

void writeEffects(const std::filesystem::path& folder) {
    using CellarFoes::saveSound;
    // Two steps on turf, looped while the wanderer walks.
    saveSound(folder / "sounds/footsteps.mp3", render(0.5, [last = 0.0](double t, std::uint32_t& s) mutable {
                  // There are two steps per 0.5 s loop: step restarts at 0.25 s, and the second
                  // step is pitched 80 instead of 90 so the feet differ.
                  const double step = t < 0.25 ? t : t - 0.25;
                  const double value = thud(step, s, t < 0.25 ? 90 : 80);
                  // `last` is a one-pole low-pass kept across calls by the mutable lambda. Each
                  // call moves it 30% of the way toward the new value, dulling the thud.
                  last += 0.3 * (value - last);
                  return 0.5 * last;
              }));
    saveSound(folder / "sounds/hurt.mp3", render(0.3, [](double t, std::uint32_t& s) {
                  // The cry attacks over about 17 ms (t*60), then decays at 9 per second.
                  const double envelope = std::min(1.0, t * 60) * std::exp(-t * 9);
                  // The factor on t falls from 300 to 222 over the 0.3 s, bending the cry
                  // downward.
                  return (0.7 * std::sin(2 * pi * (300 - 260 * t) * t) + 0.2 * whiteNoise(s)) * envelope;
              }));
    saveSound(folder / "sounds/death.mp3", render(1.4, [](double t, std::uint32_t&) {
                  const double envelope = std::min(1.0, t * 20) * std::exp(-t * 1.8);
                  // Pitch slides from 220 Hz to about 72 Hz at 1.4 s (220 · e^-1.12); the second
                  // tone at 1.2 times the pitch roughens it.
                  const double pitch = 220 * std::exp(-t * 0.8);
                  return 0.5 * (std::sin(2 * pi * pitch * t) + 0.5 * std::sin(2 * pi * pitch * 1.2 * t)) *
                         envelope;
              }));
    // Steel meeting flesh or bone: a short crack with a ring.
    saveSound(folder / "sounds/hit.mp3", render(0.2, [](double t, std::uint32_t& s) {
                  // The noise crack dies at 60 per second, while the 1800 Hz ring lasts longer at
                  // 25.
                  return (0.6 * whiteNoise(s) * std::exp(-t * 60) +
                          0.4 * std::sin(2 * pi * 1800 * t) * std::exp(-t * 25));
              }));
    // The string's twang and the arrow's hiss away.
    saveSound(folder / "sounds/bowShot.mp3", render(0.35, [last = 0.0](double t, std::uint32_t& s) mutable {
                  // The phase term 4·e^(-30t) bends the twang only in its first tens of
                  // milliseconds. `last` follows the noise 40% per call for the hiss, which fades
                  // in over about 33 ms.
                  const double twang = std::sin(2 * pi * 160 * t + 4 * std::exp(-t * 30)) * std::exp(-t * 18);
                  last += 0.4 * (whiteNoise(s) - last);
                  return 0.5 * twang + 0.3 * last * std::exp(-t * 8) * std::min(1.0, t * 30);
              }));
    saveSound(folder / "sounds/arrowHit.mp3", render(0.15, [](double t, std::uint32_t& s) {
                  return (0.6 * whiteNoise(s) + 0.5 * std::sin(2 * pi * 420 * t)) * std::exp(-t * 45);
              }));
    // A roar of flame: filtered noise that blooms and dies.
    saveSound(folder / "sounds/fire.mp3", render(0.7, [last = 0.0](double t, std::uint32_t& s) mutable {
                  // A filter step of 0.15 keeps mostly the low part of the noise, and 1.6 lifts
                  // the level back up. The 13 Hz ripple makes the flame flicker.
                  last += 0.15 * (whiteNoise(s) - last);
                  const double envelope = std::min(1.0, t * 15) * std::exp(-t * 3.5);
                  return 1.6 * last * envelope * (0.8 + 0.2 * std::sin(2 * pi * 13 * t));
              }));
    // Pickups: a bright rising pair; coins clink, gems chime higher.
    saveSound(folder / "sounds/pickup.mp3", render(0.3, [](double t, std::uint32_t&) {
                  // The second note enters 80 ms after the first, and both ring on together.
                  return 0.4 * (pluck(659.25, t) + (t > 0.08 ? pluck(987.77, t - 0.08) : 0));
              }));
    saveSound(folder / "sounds/coins.mp3", render(0.35, [](double t, std::uint32_t&) {
                  double value = 0;
                  // Four clinks come 60 ms apart, each 230 Hz higher: 2100, 2330, 2560 and 2790
                  // Hz. Each dies at 30 per second from its own start.
                  for (int k = 0; k < 4; ++k) {
                      const double start = 0.06 * k;
                      if (t >= start) {
                          value +=
                              std::sin(2 * pi * (2100 + 230 * k) * (t - start)) * std::exp(-(t - start) * 30);
                      }
                  }
                  return 0.35 * value;
              }));
    saveSound(folder / "sounds/gems.mp3", render(0.6, [](double t, std::uint32_t&) {
                  // Three plucks enter 0.1 s apart, all higher than pickup's pair.
                  return 0.3 * (pluck(1318.51, t) + (t > 0.1 ? pluck(1567.98, t - 0.1) : 0) +
                                (t > 0.2 ? pluck(2093.0, t - 0.2) : 0));
              }));
    // A torch's crackle, looped beside it: soft noise with sparse pops.
    saveSound(folder / "sounds/torch.mp3", render(1.0, [last = 0.0](double t, std::uint32_t& s) mutable {
                  // A filter step of 0.05 leaves only a soft low hiss.
                  last += 0.05 * (whiteNoise(s) - last);
                  // A pop sounds wherever t·7.3 is within 0.01 of a whole number: about 7.3 times
                  // a second, roughly 1.4 ms each.
                  const double pop = std::fmod(t * 7.3, 1.0) < 0.01 ? whiteNoise(s) : 0;
                  // The sound ramps in and out over 25 ms at both ends, so the loop starts and
                  // ends at silence and repeats without a click.
                  const double edge = std::min(1.0, std::min(t, 1.0 - t) * 40);
                  return (0.8 * last + 0.4 * pop) * edge;
              }));
    // The portal hums in a slow beat of two close tones, and warps with a rising sweep.
    saveSound(folder / "sounds/portalHum.mp3", render(2.0, [](double t, std::uint32_t&) {
                  const double edge = std::min(1.0, std::min(t, 2.0 - t) * 20);
                  // Tones at 110 and 111 Hz beat once a second, so the 2 s sound holds two whole
                  // beats and repeats evenly.
                  return 0.2 * (std::sin(2 * pi * 110 * t) + std::sin(2 * pi * 111 * t)) * edge;
              }));
    saveSound(folder / "sounds/portal.mp3", render(0.8, [](double t, std::uint32_t& s) {
                  // Half a sine over 0.8 s rises from 0 and returns to it. The sweep's factor
                  // grows from 200 to 776 by the end (200 + 900·0.64).
                  const double envelope = std::sin(pi * t / 0.8);
                  return (0.5 * std::sin(2 * pi * (200 + 900 * t * t) * t) + 0.1 * whiteNoise(s)) * envelope;
              }));
    saveSound(folder / "sounds/grateRumble.mp3",
              render(0.9, [last = 0.0](double t, std::uint32_t& s) mutable {
                  // The slowest filter step here, 0.03, leaves a deep rumble, scaled by 3.0. A 55
                  // Hz tone lies under it, and both are shaped by the same half sine.
                  last += 0.03 * (whiteNoise(s) - last);
                  return 3.0 * last * std::sin(pi * t / 0.9) +
                         0.2 * std::sin(2 * pi * 55 * t) * std::sin(pi * t / 0.9);
              }));
    // The archer: a dry rattle of bones when hit, a long clatter when it falls.
    saveSound(folder / "sounds/archerHurt.mp3", render(0.3, [](double t, std::uint32_t& s) {
                  // The noise passes at full level only while a 38 Hz sine is above 0.6, and at
                  // 0.2 otherwise, chopping it into bone clicks.
                  const double rattle = std::sin(2 * pi * 38 * t) > 0.6 ? 1.0 : 0.2;
                  return 0.6 * whiteNoise(s) * rattle * std::exp(-t * 10);
              }));
    saveSound(folder / "sounds/archerDying.mp3", render(1.0, [](double t, std::uint32_t& s) {
                  // The gate's rate term falls from 30 toward 12 over the second, so the clatter
                  // slows as the archer falls.
                  const double rattle = std::sin(2 * pi * (30 - 18 * t) * t) > 0.5 ? 1.0 : 0.1;
                  return 0.55 * whiteNoise(s) * rattle * std::exp(-t * 2.5);
              }));
    // A ghoul's wet breath, looped while it stands.
    saveSound(folder / "sounds/ghoulBreath.mp3",
              render(1.6, [last = 0.0](double t, std::uint32_t& s) mutable {
                  last += 0.08 * (whiteNoise(s) - last);
                  // The sine is clipped at 0 and squared, giving one breath over the first 0.8 s
                  // and silence in the second half of each 1.6 s loop.
                  const double breath = std::pow(std::max(0.0, std::sin(2 * pi * t / 1.6)), 2);
                  return 0.9 * last * breath;
              }));
    // The last room: a major chord that rings out.
    saveSound(folder / "sounds/victory.mp3", render(2.5, [](double t, std::uint32_t&) {
                  // Four plucks enter at 0, 0.15, 0.3 and 0.6 s and keep ringing together as a
                  // chord.
                  return 0.3 *
                         (pluck(293.66, t) + (t > 0.15 ? pluck(369.99, t - 0.15) : 0) +
                          (t > 0.3 ? pluck(440.0, t - 0.3) : 0) + (t > 0.6 ? pluck(587.33, t - 0.6) : 0));
              }));
}

} // namespace

std::vector<std::filesystem::path> write(const std::filesystem::path& folder) {
    // Effects are written first, then the two tunes.
    writeEffects(folder);
    // Two tunes in D dorian and A minor over their drones, taken in turn.
    CellarFoes::saveSound(folder / "music/moor.mp3", tune(73.42,
                                                          {{293.66, 1},
                                                           {329.63, 1},
                                                           {349.23, 1},
                                                           {440.0, 2},
                                                           {392.0, 1},
                                                           {349.23, 1},
                                                           {329.63, 2},
                                                           {0, 1},
                                                           {261.63, 1},
                                                           {293.66, 1},
                                                           {329.63, 1},
                                                           {246.94, 2},
                                                           {293.66, 3},
                                                           {0, 2}},
                                                          0.6));
    // barrow's 22 beats of 0.7 s last 15.4 s, over a 55 Hz drone.
    CellarFoes::saveSound(folder / "music/barrow.mp3", tune(55.0,
                                                            {{220.0, 2},
                                                             {261.63, 1},
                                                             {246.94, 1},
                                                             {220.0, 2},
                                                             {0, 1},
                                                             {196.0, 1},
                                                             {174.61, 2},
                                                             {164.81, 3},
                                                             {0, 1},
                                                             {220.0, 1},
                                                             {207.65, 1},
                                                             {220.0, 4},
                                                             {0, 2}},
                                                            0.7));
    std::vector<std::filesystem::path> written;
    // The list is built from these names rather than from the save calls, so it must stay in step
    // with writeEffects. Each name becomes sounds/<name>.mp3.
    for (const char* name : {"footsteps", "hurt", "death", "hit", "bowShot", "arrowHit", "fire", "pickup",
                             "coins", "gems", "torch", "portalHum", "portal", "grateRumble", "archerHurt",
                             "archerDying", "ghoulBreath", "victory"}) {
        written.push_back(std::filesystem::path("sounds") / (std::string(name) + ".mp3"));
    }
    written.emplace_back("music/moor.mp3");
    written.emplace_back("music/barrow.mp3");
    return written;
}

} // namespace MoorKeepSounds

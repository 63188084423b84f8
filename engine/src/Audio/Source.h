#pragma once

#include "Audio/Buffer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace dun::Audio {

// One OpenAL voice with its queue of buffers. Created once and reused for many sounds; the game thread
// plays, stops and places it, a stream thread queues and unqueues its buffers. Each OpenAL call and its
// error check hold the CallLock, so a failure is reported by the thread whose call failed.
class Source {
public:
    enum class State { Initial, Playing, Paused, Stopped };

    Source();
    // Stops the voice, detaches its buffers and deletes it. Wait for its streams to end first.
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    void setPosition(float x, float y, float z);
    void setLooping(bool looping);
    // The voice's loudness, 0 silent to 1 as recorded; sent only when it changes.
    void setGain(float value);
    void play();
    void stop();
    State getState() const;

    // Appends the buffer to the queued list and queues it on the voice. The buffer is not owned.
    void queue(Buffer& buffer);
    // Unqueues one processed buffer (OpenAL hands back the oldest, which is the one a stream cycling its
    // buffers in turn asks for) and removes it from the queued list.
    void unqueue(Buffer& buffer);
    // The queued buffer the voice is on now, or null when it plays a buffer that is not in the list.
    Buffer* getCurrBuffer() const;
    // Forgets the queued buffers and detaches every buffer from the voice (AL_BUFFER = 0).
    void detachBuffers();

    const std::vector<Buffer*>& getQueuedBuffers() const { return queuedBuffers; }
    const std::array<float, 3>& getPosition() const { return position; }
    bool isLooping() const { return looping; }
    float getGain() const { return gain; }
    std::uint32_t getName() const { return name; }

    // Streams currently feeding this voice; changed only by the stream threads themselves.
    void increaseStreamCount() { ++streamCount; }
    void decreaseStreamCount() { --streamCount; }
    int getStreamCount() const { return streamCount.load(); }

private:
    std::vector<Buffer*> queuedBuffers;
    std::array<float, 3> position{0.0f, 0.0f, 0.0f};
    // Kept at their defaults and never sent: OpenAL's own defaults are the same.
    std::array<float, 3> velocity{0.0f, 0.0f, 0.0f};
    std::array<float, 4> factors{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t name = 0;
    bool looping = false;
    float gain = 1.0f;
    std::atomic<int> streamCount{0};
};

} // namespace dun::Audio

// The sound manager on the sound device: the primary buffer, a looping silent stream buffer that
// a worker thread services, the device list with its driver report, and the music player.
#pragma once

#include "sonavex/soundmanager.h"

#include "Platform/SoundDevice.h"

#include <cstdint>
#include <memory>

namespace Zelk3D {

namespace Platform {
class AutoResetEvent;
class Thread;
}  // namespace Platform

class SoundManagerDX : public SoundManager
{
public:
    static constexpr std::uint32_t STREAM_BYTES = 262144;
    static constexpr std::uint32_t STREAM_BLOCK = 16384;
    // A refill is due when fewer bytes than this lie between the play cursor and the write
    // position.
    static constexpr std::uint32_t STREAM_LOW_WATER = 8192;

    explicit SoundManagerDX(const std::string& name);
    // Ends a thread still running and releases what closeThread would, without logging (it may
    // run at process exit, after the log).
    ~SoundManagerDX() override;

    // Opens the device, makes the buffers and the player, starts the stream and its thread.
    void init() override;
    // Selects nothing (the default device always plays); a null device fails.
    void setDevice(SoundDevice* device) override;
    void play() override;
    void stop() override;
    void fillStream() override;
    // Signals the thread and waits for it, then deletes the player and releases the buffers and
    // the device.
    void closeThread() override;
    void createPlayer() override;

    // Lists the output devices (each logged) and reports the driver in use.
    void detectDevices();

    friend bool DSoundEnumCallback(const Platform::SoundDeviceInfo& info, void* context);

protected:
    // The stream thread: until the stop event, wait up to 10 ms for it, sleep 1 ms, read the
    // stream's play cursor and refill when due. An exception ends the thread and is logged.
    static int threadProc(SoundManagerDX* manager);
    // One pass after the wait, given the play cursor: refills when fewer than STREAM_LOW_WATER
    // bytes lie ahead.
    void serviceStream(std::uint32_t playCursor);
    // Joins the thread and releases everything; what closeThread does after its log line.
    void shutDown();

    Platform::SoundDevice* m_device = nullptr;
    Platform::SoundBuffer* m_soundBuffer = nullptr;
    Platform::SoundBuffer* m_primaryBuffer = nullptr;
    Platform::SoundCaps m_caps;
    // Byte offset in the stream buffer; read and written by the stream thread alone while it
    // runs.
    std::uint32_t m_writePos = 5000;
    Platform::Thread* m_thread = nullptr;
    Platform::AutoResetEvent* m_stopEvent = nullptr;
};

// Adds a found device to the manager's list (the context) and logs it; the listing goes on.
bool DSoundEnumCallback(const Platform::SoundDeviceInfo& info, void* context);

}  // namespace Zelk3D

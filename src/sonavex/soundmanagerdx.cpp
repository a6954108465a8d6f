// The sound manager on the sound device. Its stream thread keeps the write position of the looping
// stream buffer between 8192 and 24576 bytes ahead of the play cursor, a 16 KiB block at a time;
// the blocks stay silent, as the music plays from the player's own buffers.
#include "sonavex/soundmanagerdx.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Platform/AutoResetEvent.h"
#include "Platform/SystemClock.h"
#include "Platform/Thread.h"
#include "Win32/Z3D_RenderWindow.h"
#include "sonavex/oggplayerdx.h"

#include <exception>

namespace Zelk3D {

namespace {

// Stereo 16-bit PCM at 44100 Hz: blockAlign is 2 * 16 / 8 = 4 bytes a frame and avgBytesPerSec
// 44100 * 4 = 176400, the rate OggPlayerDX::BYTES_PER_SECOND also assumes; the 262144-byte stream
// buffer lasts about 1.49 s.
Platform::WaveFormat streamFormat()
{
    Platform::WaveFormat format;
    format.formatTag = Platform::WAVE_FORMAT_PCM;
    format.channels = 2;
    format.samplesPerSec = 44100;
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<std::uint16_t>(format.channels * format.bitsPerSample / 8);
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    return format;
}

}  // namespace

SoundManagerDX::SoundManagerDX(const std::string& name) : SoundManager(name) {}

SoundManagerDX::~SoundManagerDX()
{
    // shutDown rather than closeThread, so nothing is logged; every pointer it frees is nulled, so
    // running after closeThread releases nothing twice.
    shutDown();
}

void SoundManagerDX::init()
{
    logMessage("Initializing DirectSound");
    Platform::SoundDevice* device = nullptr;
    const HRESULT created = Platform::createSoundDevice(&device);
    // Held before the check, so a device handed back along with a failure is still released by
    // shutDown later.
    m_device = device;
    Z3D_ENFORCE(created, "Unable to create DirectSound object");
    if (!m_device->fallbackWarning().empty()) {
        logToChannel(LOGCHANNEL_WARNING, m_device->fallbackWarning());
    }
    auto* window = dynamic_cast<Win32::RenderWindow*>(getRenderWindow());
    Platform::NativeWindow* hwnd = window != nullptr ? window->handle() : nullptr;
    Z3D_ENFORCE(m_device->setCooperativeLevel(hwnd, Platform::DSSCL_EXCLUSIVE | Platform::DSSCL_PRIORITY),
                "Unable to set priority for DirectSound");
    // The caps are cleared and given their own size before getCaps fills them; detectDevices reads
    // their flags, so it has to come after.
    m_caps = Platform::SoundCaps();
    m_caps.size = sizeof(m_caps);
    Z3D_ENFORCE(m_device->getCaps(&m_caps), "Unable to get DeviceCaps");
    detectDevices();

    Platform::SoundBufferDesc primary;
    primary.flags = Platform::DSBCAPS_PRIMARYBUFFER;
    Z3D_ENFORCE(m_device->createSoundBuffer(primary, &m_primaryBuffer), "Unable to create primary sound buffer");
    const Platform::WaveFormat format = streamFormat();
    // The primary buffer takes the stream's format, the same format the player's track buffers are
    // made in.
    m_primaryBuffer->setFormat(format);

    logToChannel(LOGCHANNEL_DX9, "Creating SoundBuffer");
    Platform::SoundBufferDesc stream;
    stream.flags = Platform::DSBCAPS_GETCURRENTPOSITION2 | Platform::DSBCAPS_STICKYFOCUS;
    stream.bufferBytes = STREAM_BYTES;
    stream.format = &format;
    Z3D_ENFORCE(m_device->createSoundBuffer(stream, &m_soundBuffer), "Unable to create sound buffer");
    m_soundBuffer->setCurrentPosition(0);

    createPlayer();
    play();

    // The stop event exists before the thread starts, and the thread starts last because each of
    // its passes reads m_stopEvent and m_soundBuffer.
    m_stopEvent = new Platform::AutoResetEvent(false);
    logMessage("Creating SoundManagerDX thread");
    m_thread = new Platform::Thread();
    m_thread->start([this] { threadProc(this); });
}

void SoundManagerDX::setDevice(SoundDevice* device)
{
    Z3D_ENFORCE(device, "Invalid Audio Device");
}

void SoundManagerDX::play()
{
    // Looping, so the play cursor wraps to the buffer's start instead of stopping at its end.
    Z3D_ENFORCE(m_soundBuffer->play(Platform::DSBPLAY_LOOPING), "Unable to start playing sound");
}

void SoundManagerDX::stop()
{
    Z3D_ENFORCE(m_soundBuffer->stop(), "Unable to stop playing sound");
}

void SoundManagerDX::createPlayer()
{
    // A second call throws; shutDown nulls the pointer, after which a player may be made again.
    Z3D_ENFORCE(m_oggPlayer == nullptr, "Player is already created");
    m_oggPlayer = new OggPlayerDX(m_device);
}

int SoundManagerDX::threadProc(SoundManagerDX* manager)
{
    try {
        for (;;) {
            // waitFor reports true once the stop event is signalled; the 0 returned then marks a
            // requested stop, the 1 at the end a stop by exception.
            if (manager->m_stopEvent->waitFor(10)) {
                return 0;
            }
            Platform::sleepMilliseconds(1);
            std::uint32_t playCursor = 0;
            Z3D_ENFORCE(manager->m_soundBuffer->getCurrentPosition(&playCursor, nullptr),
                        "Unable to get current directsound play cursor position");
            manager->serviceStream(playCursor);
        }
    } catch (const ExceptionBase& exception) {
        // Nothing is rethrown: an exception ends only this thread, and the stream is not refilled
        // after it.
        logToChannel(LOGCHANNEL_ERROR, "SoundManagerDX thread stopped by an exception: " + exception.message());
    } catch (const std::exception& exception) {
        logToChannel(LOGCHANNEL_ERROR, std::string("SoundManagerDX thread stopped by an exception: ") + exception.what());
    } catch (...) {
        logToChannel(LOGCHANNEL_ERROR, "SoundManagerDX thread stopped by an unknown exception");
    }
    return 1;
}

void SoundManagerDX::serviceStream(std::uint32_t playCursor)
{
    // Bytes from the play cursor forward to the write position, wrapping at the buffer's end: play
    // 1000 and write 5000 give 4000, so a refill; play 250000 and write 5000 give 262144 - 250000
    // + 5000 = 17144, so none. Equal positions count as a whole buffer ahead.
    const std::uint32_t ahead = playCursor < m_writePos ? m_writePos - playCursor : STREAM_BYTES - playCursor + m_writePos;
    if (ahead < STREAM_LOW_WATER) {
        fillStream();
    }
}

void SoundManagerDX::fillStream()
{
    void* region1 = nullptr;
    void* region2 = nullptr;
    std::uint32_t bytes1 = 0;
    std::uint32_t bytes2 = 0;
    // One 16384-byte block at the write position is locked and unlocked again without being
    // written; only the write position moves.
    Z3D_ENFORCE(m_soundBuffer->lock(m_writePos, STREAM_BLOCK, &region1, &bytes1, &region2, &bytes2, 0),
                "Unable to lock directsound stream buffer");
    Z3D_ENFORCE(m_soundBuffer->unlock(region1, bytes1, region2, bytes2), "Unable to unlock directsound stream buffer");
    // Wraps at the buffer's end: from 256000, (256000 + 16384) % 262144 = 10240.
    m_writePos = (m_writePos + STREAM_BLOCK) % STREAM_BYTES;
}

void SoundManagerDX::closeThread()
{
    logMessage("Closing SoundManagerDX thread");
    shutDown();
}

void SoundManagerDX::shutDown()
{
    // The thread is signalled and joined before anything it reads is deleted.
    if (m_stopEvent != nullptr) {
        m_stopEvent->signal();
        if (m_thread != nullptr) {
            m_thread->join();
        }
    }
    delete m_stopEvent;
    m_stopEvent = nullptr;
    delete m_thread;
    m_thread = nullptr;
    // The player goes before the buffers and the device it was given; the device goes last, after
    // the buffers made from it.
    delete m_oggPlayer;
    m_oggPlayer = nullptr;
    delete m_soundBuffer;
    m_soundBuffer = nullptr;
    delete m_primaryBuffer;
    m_primaryBuffer = nullptr;
    delete m_device;
    m_device = nullptr;
}

void SoundManagerDX::detectDevices()
{
    logToChannel(LOGCHANNEL_DX9, "Detecting available sound devices");
    Z3D_ENFORCE(Platform::enumerateSoundDevices(&DSoundEnumCallback, this), "Unable to enumerate sound devices");
    // Masked flags, so each is zero when clear and the flag's bit value when set.
    const int emulated = static_cast<int>(m_caps.flags & Platform::DSCAPS_EMULDRIVER);
    const int certified = static_cast<int>(m_caps.flags & Platform::DSCAPS_CERTIFIED);
    // A temporary device with no name or description, built only to log the driver report; it is
    // not added to the list.
    SoundDeviceDX current("", "", emulated, certified);
    current.report();
}

bool DSoundEnumCallback(const Platform::SoundDeviceInfo& info, void* context)
{
    auto* manager = static_cast<SoundManagerDX*>(context);
    // The enumeration's description becomes the device's name and its module the device's
    // description; the manager's list owns it from here.
    auto* device = new SoundDeviceDX(info.description, info.module);
    device->logInfo();
    manager->m_devices.push_back(device);
    return true;
}

}  // namespace Zelk3D

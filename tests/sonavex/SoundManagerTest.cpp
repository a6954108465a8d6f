// The sound manager: the instance, init's log lines and driver report, the stream's refill rule,
// the stream thread's end (on request and by an exception), and the enforcement texts.
#include "sonavex/SoundTestSupport.h"

#include "Base/Z3D_Enforce.h"
#include "Support/TestFolder.h"
#include "sonavex/soundmanagerdx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Zelk3D;
using namespace Zelk3D::SoundTest;

namespace {

const std::string IN_FILE = "' in file 'src/sonavex/soundmanagerdx.cpp'";

// Lines appended to log.txt while the callable runs.
template <class F>
std::string logOf(F&& run)
{
    const std::string before = TestSupport::readFile("log.txt");
    run();
    return TestSupport::readFile("log.txt").substr(before.size());
}

// Exposes the stream's state and counts refills; can make the stream thread fail.
class ProbedManager : public SoundManagerDX
{
public:
    ProbedManager() : SoundManagerDX("Probe") {}
    // The thread calls fillStream: it must end while this part of the object still exists.
    ~ProbedManager() override { shutDown(); }

    void fillStream() override
    {
        if (failRefill) {
            Z3D_THROW(GeneralException, "injected stream failure");
        }
        SoundManagerDX::fillStream();
        ++refills;
    }

    // Gives the manager a looping stream buffer without starting its thread.
    void openStreamOnly()
    {
        Platform::SoundDevice* device = nullptr;
        ASSERT_TRUE(succeeded(Platform::createSoundDevice(&device)));
        m_device = device;
        const Platform::WaveFormat format{ Platform::WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0 };
        Platform::SoundBufferDesc desc;
        desc.bufferBytes = STREAM_BYTES;
        desc.format = &format;
        ASSERT_TRUE(succeeded(m_device->createSoundBuffer(desc, &m_soundBuffer)));
        m_soundBuffer->play(Platform::DSBPLAY_LOOPING);
        m_soundBuffer->stop();
    }

    using SoundManagerDX::serviceStream;
    std::uint32_t writePos() const { return m_writePos; }
    bool threadExists() const { return m_thread != nullptr; }

    std::atomic<int> refills{ 0 };
    std::atomic<bool> failRefill{ false };
};

class SoundManagerTest : public testing::Test
{
protected:
    ScopedEnvironment m_driver{ "SDL_AUDIODRIVER", "dummy" };
};

std::uint32_t ahead(std::uint32_t cursor, std::uint32_t writePos)
{
    return cursor < writePos ? writePos - cursor : 262144 - cursor + writePos;
}

}  // namespace

// The write position starts at 5000, so the first pass refills to 21384; from then on each pass
// keeps it between 8192 and 24576 bytes ahead of the cursor, wrapping at 262144.
TEST_F(SoundManagerTest, RefillKeepsTheWritePositionAheadOfTheCursor)
{
    ProbedManager manager;
    manager.openStreamOnly();
    ASSERT_EQ(manager.writePos(), 5000u);
    struct Case
    {
        std::uint32_t cursor;
        std::uint32_t writePos;  // after the pass
    };
    const Case opening[] = {
        { 0, 21384 },       // 5000 ahead: refill
        { 0, 21384 },       // 21384 ahead: none
        { 13192, 21384 },   // 8192 ahead: none
        { 13193, 37768 },   // 8191 ahead: refill
    };
    int expectedRefills = 0;
    std::uint32_t previous = 5000;
    for (const Case& c : opening) {
        manager.serviceStream(c.cursor);
        EXPECT_EQ(manager.writePos(), c.writePos) << "cursor " << c.cursor;
        expectedRefills += manager.writePos() != previous ? 1 : 0;
        previous = manager.writePos();
    }
    EXPECT_EQ(manager.refills, expectedRefills);
    // A cursor moving a callback's worth per pass, twice round the buffer.
    std::uint32_t cursor = 13193;
    bool wrapped = false;
    for (int pass = 0; pass < 300; ++pass) {
        cursor = (cursor + 2048) % 262144;
        const std::uint32_t before = manager.writePos();
        manager.serviceStream(cursor);
        wrapped = wrapped || manager.writePos() < before;
        const std::uint32_t now = ahead(cursor, manager.writePos());
        ASSERT_GE(now, 8192u) << "pass " << pass;
        ASSERT_LE(now, 24576u) << "pass " << pass;
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(SoundManagerTest, InitLogsEachStepAndTheDriverReport)
{
    ProbedManager manager;
    const std::string log = logOf([&] {
        manager.init();
        manager.closeThread();
    });
    const char* const lines[] = {
        "[CORE] Initializing DirectSound\n",
        "[DX9] Detecting available sound devices\n",
        "[DX9] Default sound device: dummy\n",
        "[DX9] =============================================================\n"
        "[DX9] Driver information: \n"
        "[DX9] Emulated Driver: 32. Certified: 0\n"
        "[DX9] =============================================================\n",
        "[DX9] Creating SoundBuffer\n",
        "[CORE] Creating SoundManagerDX thread\n",
        "[CORE] Closing SoundManagerDX thread\n",
    };
    std::size_t at = 0;
    for (const char* line : lines) {
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "in\n" << log;
        at = found + 1;
    }
    EXPECT_EQ(log.find("[WARNING]"), std::string::npos);
    ASSERT_FALSE(manager.getDevices().empty());
    EXPECT_EQ(manager.getDevices()[0]->getName(), "Default sound device");
    EXPECT_EQ(manager.getDevices()[0]->getDescription(), "dummy");
}

TEST_F(SoundManagerTest, DeviceThatDoesNotOpenFallsBackToDummyWithAWarning)
{
    ScopedEnvironment driver("SDL_AUDIODRIVER", "nosuchdriver");
    ProbedManager manager;
    const std::string log = logOf([&] { manager.init(); });
    EXPECT_NE(log.find("[WARNING] The audio driver failed to start ("), std::string::npos) << log;
    EXPECT_NE(log.find("; using SDL's dummy audio driver\n"), std::string::npos) << log;
    EXPECT_NE(manager.getOggPlayer(), nullptr);
    manager.closeThread();
}

TEST_F(SoundManagerTest, StreamThreadRefillsUntilClosedThenEndsPromptly)
{
    ProbedManager manager;
    manager.init();
    ASSERT_NE(manager.getOggPlayer(), nullptr);
    // A loaded machine can starve the stream thread for seconds: wait on the clock, not on a count
    // of sleeps that each overshoot.
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (manager.refills < 3 && std::chrono::steady_clock::now() < patience) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(manager.refills, 3) << "the stream kept 16 KiB blocks coming as the cursor moved";
    const auto start = std::chrono::steady_clock::now();
    manager.closeThread();
    const double closing = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(closing, 1.0);
    EXPECT_FALSE(manager.threadExists());
    EXPECT_EQ(manager.getOggPlayer(), nullptr);
    const int refills = manager.refills;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(manager.refills, refills);
    // Closing again finds nothing left to close.
    EXPECT_NO_THROW(manager.closeThread());
}

TEST_F(SoundManagerTest, ExceptionInTheStreamThreadIsLoggedAndEndsTheThread)
{
    ProbedManager manager;
    manager.failRefill = true;
    const std::string line = "[ERROR] SoundManagerDX thread stopped by an exception: Exception 'injected stream "
                             "failure' occurred in file 'tests/sonavex/SoundManagerTest.cpp' line:";
    std::string log;
    manager.init();
    // The first pass refills, so the thread fails within a few milliseconds of a loaded machine.
    for (int i = 0; i < 500 && log.find(line) == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        log = TestSupport::readFile("log.txt");
    }
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(manager.refills, 0);
    manager.closeThread();
    EXPECT_FALSE(manager.threadExists());
}

TEST_F(SoundManagerTest, EnforcementTexts)
{
    ProbedManager manager;
    manager.init();
    try {
        manager.createPlayer();
        ADD_FAILURE() << "a second player";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Enforcement 'm_oggPlayer == nullptr' failed with message 'Player is already created" + IN_FILE);
    }
    try {
        manager.setDevice(nullptr);
        ADD_FAILURE() << "a null device";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Enforcement 'device' failed with message 'Invalid Audio Device" + IN_FILE);
    }
    SoundDeviceDX device("name", "description");
    EXPECT_NO_THROW(manager.setDevice(&device));
    manager.closeThread();
}

TEST_F(SoundManagerTest, CreateReplacesTheInstanceAfterClosingItsThread)
{
    const std::string log = logOf([] { SoundManager::create("Sonavex", SOUNDMANAGER_DIRECTSOUND); });
    EXPECT_NE(log.find("[CORE] SoundManager created\n"), std::string::npos);
    SoundManager* first = SoundManager::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "Sonavex");
    first->init();
    EXPECT_NE(first->getOggPlayer(), nullptr);

    SoundManager::create("Other", 2);
    EXPECT_EQ(SoundManager::instance(), first);

    const std::string replaced = logOf([] { SoundManager::create("Second", SOUNDMANAGER_DIRECTSOUND); });
    EXPECT_NE(replaced.find("[CORE] Closing SoundManagerDX thread\n"), std::string::npos) << replaced;
    ASSERT_NE(SoundManager::instance(), nullptr);
    EXPECT_EQ(SoundManager::instance()->getName(), "Second");
    EXPECT_EQ(SoundManager::instance()->getOggPlayer(), nullptr);
    SoundManager::instance()->init();
    SoundManager::instance()->closeThread();
}

// The manager's player plays through the manager's device.
TEST_F(SoundManagerTest, PlayerPlaysThroughTheManagersDevice)
{
    ProbedManager manager;
    manager.init();
    OggPlayerBase* player = manager.getOggPlayer();
    player->load(0, fixture("tone44s.ogg"));
    player->play(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GT(player->getTime(), 0.2f);
    EXPECT_EQ(player->getSpectrum(0, 2) != nullptr, true);
    manager.closeThread();
}

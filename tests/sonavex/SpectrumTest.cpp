// The spectrum: the transform against a plain DFT of the zero-padded samples, silence, a constant
// input, each format's tone in its bin, the left channel only, and the read past the end of a
// track.
#include "sonavex/SoundTestSupport.h"

#include "Base/Z3D_Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

// Counts the allocations of the thread that asks, to show that a spectrum read allocates nothing.
namespace {
thread_local bool t_countAllocations = false;
thread_local int t_allocations = 0;
}  // namespace

// The pair stays malloc and free; GCC sees only the inlined delete's free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    if (t_countAllocations) {
        ++t_allocations;
    }
    if (void* memory = std::malloc(size > 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
#pragma GCC diagnostic pop

using namespace Zelk3D;
using namespace Zelk3D::SoundTest;

namespace {

// computeSpectrum is the base's own; any player gives access to it.
class TransformProbe : public OggPlayerBase
{
public:
    void load(int, const std::string&) override {}
    void play(int) override {}
    void stop(int) override {}
    void pause(int) override {}
    void seek(int, float) override {}
    float getTime() override { return 0.0f; }
    void unload(int) override {}
    float* getSpectrum(int, int) override { return m_work; }
    void unloadAll() override {}
};

// |X[k]| for k < n of the n samples padded with n zeros, in double precision.
std::vector<double> plainDft(const std::vector<float>& samples)
{
    const std::size_t n = samples.size();
    const std::size_t N = 2 * n;
    std::vector<double> magnitudes(n);
    for (std::size_t k = 0; k < n; ++k) {
        double re = 0.0;
        double im = 0.0;
        for (std::size_t t = 0; t < n; ++t) {
            const double angle = -2.0 * M_PI * static_cast<double>(k * t % N) / static_cast<double>(N);
            re += samples[t] * std::cos(angle);
            im += samples[t] * std::sin(angle);
        }
        magnitudes[k] = std::hypot(re, im);
    }
    return magnitudes;
}

std::size_t peakBin(const float* spectrum, std::size_t n)
{
    return static_cast<std::size_t>(std::max_element(spectrum + 1, spectrum + n) - spectrum);
}

class SpectrumTest : public PlayerTest
{
};

}  // namespace

TEST(SpectrumTransform, MatchesAPlainDftForEverySizeCode)
{
    TransformProbe probe;
    for (int code = 0; code <= 3; ++code) {
        const std::size_t n = 64u << code;
        std::vector<float> samples(n);
        std::uint32_t state = 12345;
        for (std::size_t i = 0; i < n; ++i) {
            state = state * 214013u + 2531011u;
            samples[i] = static_cast<float>(static_cast<int>((state >> 16) & 0x7FFF) - 16384) +
                         8000.0f * std::sin(0.3f * static_cast<float>(i));
        }
        const std::vector<double> expected = plainDft(samples);
        std::vector<float> work(samples);
        work.resize(OggPlayerBase::WORK_SIZE, 1.0f);
        probe.computeSpectrum(work.data(), code);
        const double scale = *std::max_element(expected.begin(), expected.end());
        for (std::size_t k = 0; k < n; ++k) {
            ASSERT_NEAR(work[k], expected[k], scale * 2e-5) << "code " << code << " bin " << k;
        }
        // Only the first n floats change.
        EXPECT_EQ(work[n], 1.0f) << "code " << code;
    }
}

TEST(SpectrumTransform, SilenceGivesZeros)
{
    TransformProbe probe;
    std::vector<float> work(OggPlayerBase::WORK_SIZE, 0.0f);
    probe.computeSpectrum(work.data(), 2);
    for (int k = 0; k < 256; ++k) {
        ASSERT_EQ(work[k], 0.0f) << k;
    }
}

// A constant v over the n samples is a rectangular pulse of half the transform: n * v in bin 0,
// nothing in the other even bins, something in every odd bin.
TEST(SpectrumTransform, ConstantInputIsARectangularPulse)
{
    TransformProbe probe;
    for (int code = 0; code <= 3; ++code) {
        const int n = 64 << code;
        const float v = 1000.0f;
        std::vector<float> work(OggPlayerBase::WORK_SIZE, v);
        probe.computeSpectrum(work.data(), code);
        EXPECT_NEAR(work[0], n * v, n * v * 1e-5) << "code " << code;
        for (int k = 1; k < n; ++k) {
            if (k % 2 == 0) {
                ASSERT_LT(work[k], n * v * 1e-4) << "code " << code << " bin " << k;
            } else {
                ASSERT_GT(work[k], v) << "code " << code << " bin " << k;
            }
        }
    }
}

TEST_F(SpectrumTest, EachFormatsTonePeaksInItsBin)
{
    for (const Fixture& f : toneFixtures()) {
        m_player->load(0, fixture(f.file));
        m_player->seek(0, 0.8f);
        const float* spectrum = m_player->getSpectrum(0, 2);
        EXPECT_EQ(peakBin(spectrum, 256), 12u) << f.what;
        // A half-scale sine over 256 samples: about a quarter of n times the amplitude.
        EXPECT_NEAR(spectrum[12], 256 * 0.5 * 32767 / 2, 256 * 0.5 * 32767 / 8) << f.what;
        EXPECT_LT(spectrum[40], spectrum[12] / 50) << f.what;
    }
}

TEST_F(SpectrumTest, ReadingAllocatesNothing)
{
    m_player->load(0, fixture("tone44s.ogg"));
    m_player->play(0);
    // The count sees an allocation of this thread.
    static void* volatile sink = nullptr;
    t_allocations = 0;
    t_countAllocations = true;
    sink = ::operator new(16);
    t_countAllocations = false;
    ::operator delete(sink);
    ASSERT_EQ(t_allocations, 1);
    t_allocations = 0;
    t_countAllocations = true;
    for (int code = 0; code <= 3; ++code) {
        m_player->getSpectrum(0, code);
    }
    t_countAllocations = false;
    EXPECT_EQ(t_allocations, 0);
}

TEST_F(SpectrumTest, OnlyTheLeftChannelIsRead)
{
    m_player->load(0, fixture("right.ogg"));
    m_player->seek(0, 0.5f);
    const float* right = m_player->getSpectrum(0, 2);
    const float rightPeak = *std::max_element(right, right + 256);
    m_player->load(0, fixture("tone44s.ogg"));
    m_player->seek(0, 0.5f);
    const float* both = m_player->getSpectrum(0, 2);
    EXPECT_LT(rightPeak, both[12] / 100);
}

TEST_F(SpectrumTest, SilentTrackGivesNearZeros)
{
    m_player->load(0, fixture("silence.ogg"));
    m_player->seek(0, 0.5f);
    const float* spectrum = m_player->getSpectrum(0, 3);
    EXPECT_LT(*std::max_element(spectrum, spectrum + 512), 1.0f);
}

// 4n bytes from the cursor must lie inside the track: "Track finished?" otherwise, after which
// the track still plays and its spectrum still reads.
TEST_F(SpectrumTest, ReadPastTheEndFailsAndTheTrackStillPlaysAndReads)
{
    m_player->load(0, fixture("tone44s.ogg"));
    const int size = m_player->getTrack(0).size;
    const std::string expected =
        "Enforcement 'lockedBytes == bytes' failed with message 'Track finished?' in file 'src/sonavex/oggplayerdx.cpp'";
    struct Case
    {
        int code;
        int bytesLeft;  // from the cursor to the end
        bool fails;
    };
    const Case cases[] = { { 2, 1024, false }, { 2, 1020, true }, { 0, 256, false }, { 0, 252, true },
                           { 3, 2048, false }, { 3, 4, true } };
    for (const Case& c : cases) {
        m_player->seek(0, static_cast<float>((size - c.bytesLeft) / 4) / 44100.0f + 1e-6f);
        ASSERT_EQ(cursor(0), static_cast<std::uint32_t>(size - c.bytesLeft)) << c.code << " " << c.bytesLeft;
        if (c.fails) {
            try {
                m_player->getSpectrum(0, c.code);
                ADD_FAILURE() << "no failure with " << c.bytesLeft << " bytes left";
            } catch (const GeneralException& e) {
                EXPECT_EQ(e.message(), expected);
            }
        } else {
            EXPECT_NO_THROW(m_player->getSpectrum(0, c.code)) << c.code << " " << c.bytesLeft;
        }
    }
    m_player->seek(0, 0.5f);
    EXPECT_EQ(peakBin(m_player->getSpectrum(0, 2), 256), 12u);
    m_player->play(0);
    EXPECT_TRUE(isPlaying(0));
    waitUntilStopped(0);
    EXPECT_EQ(cursor(0), static_cast<std::uint32_t>(size));
    EXPECT_THROW(m_player->getSpectrum(0, 2), GeneralException);
}

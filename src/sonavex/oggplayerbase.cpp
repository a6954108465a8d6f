// The spectrum: an iterative radix-2 transform over a process-wide table, in place, with the
// twiddle factors of the engine's single-precision two pi. It runs every frame, so nothing here
// allocates.
#include "sonavex/oggplayerbase.h"

#include "Common/Math/Z3D_Math.h"

#include <cassert>
#include <cmath>

namespace Zelk3D {
namespace {

struct Complex
{
    float re;
    float im;
};

// The transform table: the largest transform has 1024 points.
Complex g_table[OggPlayerBase::WORK_SIZE];

int log2Of(int N)
{
    int bits = 0;
    while ((1 << bits) < N) {
        ++bits;
    }
    return bits;
}

}  // namespace

double OggPlayerBase::getLength(int) const { return 0.0; }

void OggPlayerBase::bitReverseCopy(const float* samples, int N)
{
    const int bits = log2Of(N);
    const int n = N / 2;
    for (int i = 0; i < N; ++i) {
        int j = 0;
        for (int b = 0; b < bits; ++b) {
            j |= ((i >> b) & 1) << (bits - 1 - b);
        }
        g_table[i].re = j < n ? samples[j] : 0.0f;
        g_table[i].im = 0.0f;
    }
}

void OggPlayerBase::computeSpectrum(float* samples, int sizeCode)
{
    if (sizeCode < 0 || sizeCode > 3) {
        assert(false);
        return;
    }
    const int n = 64 << sizeCode;
    const int N = 2 * n;
    bitReverseCopy(samples, N);
    for (int m = 2; m <= N; m *= 2) {
        const float angle = -TWO_PI / static_cast<float>(m);
        const Complex wm{ std::cos(angle), std::sin(angle) };
        const int half = m / 2;
        for (int k = 0; k < N; k += m) {
            Complex w{ 1.0f, 0.0f };
            for (int j = 0; j < half; ++j) {
                const Complex x = g_table[k + j + half];
                const Complex t{ w.re * x.re - w.im * x.im, w.re * x.im + w.im * x.re };
                const Complex u = g_table[k + j];
                g_table[k + j] = Complex{ u.re + t.re, u.im + t.im };
                g_table[k + j + half] = Complex{ u.re - t.re, u.im - t.im };
                w = Complex{ w.re * wm.re - w.im * wm.im, w.re * wm.im + w.im * wm.re };
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        samples[i] = std::sqrt(g_table[i].re * g_table[i].re + g_table[i].im * g_table[i].im);
    }
}

}  // namespace Zelk3D

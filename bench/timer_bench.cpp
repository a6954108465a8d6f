// The per-frame cost of the platform timer: update (one counter read and one division) and getTime.
#include "Win32/Z3D_Timer.h"

#include <benchmark/benchmark.h>

static void timerUpdate(benchmark::State& state)
{
    Zelk3D::Win32::Timer timer;
    timer.start();
    for (auto _ : state) {
        timer.update();
        benchmark::DoNotOptimize(timer.getTime());
    }
}
BENCHMARK(timerUpdate);

BENCHMARK_MAIN();

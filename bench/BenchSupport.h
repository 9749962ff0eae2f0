#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

namespace bench {

// Seconds of processor time this thread has used: the machine is shared, and
// wall time would count other programs' turns.
inline double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs `prepare` (untimed), then `operation` and its baseline `baseline` once per
// iteration, each timed on its own. The reported time is the operation's; the
// counters give both per unit (a pixel, a byte) in nanoseconds, and their ratio.
template <class Prepare, class Operation, class Baseline>
void versusBaseline(benchmark::State& state, double units, Prepare prepare, Operation operation,
                    Baseline baseline) {
    double operationSeconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        prepare();
        const double t0 = threadSeconds();
        operation();
        const double t1 = threadSeconds();
        baseline();
        const double t2 = threadSeconds();
        const double op = t1 - t0;
        operationSeconds += op;
        baselineSeconds += t2 - t1;
        state.SetIterationTime(op);
    }
    const double n = double(state.iterations()) * units;
    state.counters["op_ns/unit"] = operationSeconds / n * 1e9;
    state.counters["base_ns/unit"] = baselineSeconds / n * 1e9;
    state.counters["ratio"] = baselineSeconds > 0 ? operationSeconds / baselineSeconds : 0;
}

} // namespace bench

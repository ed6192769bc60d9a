// The benchmarks' smoke run: with ORVEX_BENCH_SMOKE=1 (the test command sets it) every benchmark
// runs once, at its smallest size, to show that it still runs (its set-up, its statements, its
// windows); its figures mean nothing then and nobody reads them. The test registered for each
// benchmark program (bench/CMakeLists.txt) fails when the program fails, when a benchmark stops
// with an error, or when the server warns (a set-up without the rights it needs).
//
// A benchmark declares its sizes and repetitions through these, e.g.
//   BENCHMARK(BM_X)->ArgsProduct({orvex::bench::Tamanhos({kPequena, kGrande})})->Iterations(orvex::bench::Vezes(20));
// and its set-up makes only the sizes of Tamanhos(). The benchmarks without a fixed number of
// repetitions run once because the smoke test passes a minimum time of a nanosecond.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace orvex::bench {

// True in the smoke run.
inline bool Smoke() {
    static const bool smoke = [] {
        const char* v = std::getenv("ORVEX_BENCH_SMOKE");
        return v && std::strcmp(v, "1") == 0;
    }();
    return smoke;
}

// The repetitions of a benchmark: n, once in the smoke run.
inline int Vezes(int n) { return Smoke() ? 1 : n; }

// A benchmark's minimum time in seconds: s, as short as one iteration in the smoke run.
inline double TempoMinimo(double s) { return Smoke() ? 1e-9 : s; }

// The sizes a benchmark runs at: all of them, only the first (the smallest) in the smoke run.
inline std::vector<int64_t> Tamanhos(std::initializer_list<int64_t> todos) {
    std::vector<int64_t> v(todos);
    if (Smoke() && v.size() > 1) v.resize(1);
    return v;
}

// The exit status of a benchmark program without the private cluster: a failure when run by
// hand, a skipped test in the smoke run (ctest's SKIP_RETURN_CODE).
inline int SemBanco(const char* programa) {
    std::fprintf(stderr, "%s: ORVEX_PGHOST is not set: no database (eval \"$(scripts/pgcluster.sh env)\")\n", programa);
    return Smoke() ? 77 : 1;
}

}  // namespace orvex::bench

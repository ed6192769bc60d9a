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
#include <map>
#include <string>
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

namespace orvex::bench {

// The figures a benchmark program judges: each one a ratio to a baseline of the same run (the
// index probe, raw libpq, the least round trips, the server's own time), or a time against its
// bound, with the goal it must meet. Each is printed as it is judged, "holds" or "MISSES"; the
// program's exit status (Status) is a failure when one missed, in a full run only: the smoke
// run prints the lines and judges nothing.
class Metas {
public:
    // `figura` / `base` must be at most `maximo` (a ratio; a time when base is 1). A figure that
    // was not measured (negative, or no base) is reported and not judged.
    bool Razao(const char* nome, double figura, double base, double maximo, const char* unidade = "x") {
        if (figura < 0 || base <= 0) {  // not run (a filter left it out)
            std::printf("goal %-46s %13s (goal <= %.2f%s)  not measured\n", nome, "-", maximo, unidade);
            return true;
        }
        const double r = figura / base;
        const bool ok = r <= maximo;
        std::printf("goal %-46s %10.2f%-3s (goal <= %.2f%s)  %s\n", nome, r, unidade, maximo, unidade,
                    Smoke() ? "not judged (smoke)" : ok ? "holds" : "MISSES");
        falhas_ += ok ? 0 : 1;
        return ok;
    }
    // A time in milliseconds at most `maximo` ms.
    bool Tempo(const char* nome, double ms, double maximo) { return Razao(nome, ms, 1, maximo, "ms"); }
    // A count (round trips) at most `maximo`.
    bool Contagem(const char* nome, long n, long maximo) { return Razao(nome, double(n), 1, double(maximo), ""); }
    int Falhas() const { return falhas_; }
    // The program's exit status: 1 when a goal missed in a full run.
    int Status() const {
        if (Smoke() || falhas_ == 0) return 0;
        std::printf("%d goal(s) missed\n", falhas_);
        return 1;
    }

private:
    int falhas_ = 0;
};

}  // namespace orvex::bench

namespace orvex::bench {

// The console's report, keeping each benchmark's mean real time per iteration in milliseconds
// by the name it is reported under ("BM_X/arg:1/iterations:10", ...): pass it to
// benchmark::RunSpecifiedBenchmarks and judge its figures afterwards.
class Coleta : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                ms_[r.benchmark_name()] = r.GetAdjustedRealTime() * Escala(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of the first benchmark whose name starts with `prefixo`; negative when none ran.
    double Ms(const std::string& prefixo) const {
        for (const auto& [nome, ms] : ms_)
            if (nome.rfind(prefixo, 0) == 0) return ms;
        return -1;
    }

private:
    static double Escala(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kNanosecond: return 1e-6;
            case benchmark::kMicrosecond: return 1e-3;
            case benchmark::kMillisecond: return 1;
            case benchmark::kSecond: return 1e3;
        }
        return 1;
    }
    std::map<std::string, double> ms_;
};

}  // namespace orvex::bench

// "Optimaler Plan" over a grid of designs: the CPU time of each whole run
// through CalculationRun, at print levels 1 and 2, both plan kinds.
//
// Grid: palpha in {0.0005, 0.001, 0.005, 0.01, 0.05}, pbeta/palpha in
// {1.2, 1.5, 2, 3, 10}, (alpha, beta) in {(0.05, 0.10), (0.01, 0.05),
// (0.10, 0.20)}, N = 10^2 … 10^8, single plans and double plans with faktor
// 1, 2 and 3: 2 100 runs per print level. "Table/..." are the designs of the
// slow-design list that the search speed is judged by.
//
// Figure: CPU seconds of the computing thread per run (the machine is
// shared, so wall time would measure the neighbours too). A run that passes
// the cap is cancelled through its RunControl, as "Abbrechen" does, and
// shows as ">cap". After the benchmarks the slowest ten of each family are
// listed.
//   ./build/release/bench/bench_sweep --benchmark_filter='^Table/'
//   ./build/release/bench/bench_sweep --sweep_cap=2 --sweep_out=/tmp/sweep.txt
// Own flags: --sweep_cap=SECONDS (default 2), --sweep_out=FILE (one tab-
// separated line per run: name, CPU seconds or >cap, plan, lines of
// "erg.txt"). At print level 2 a run's time grows with the lines it writes,
// so the lines are counted after each run (outside the time measured); for
// a cancelled run they are the lines written up to the cap.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_dialog.h"
#include "stats/run_control.h"

namespace stp::bench {
namespace {

struct Design {
    PlanKind kind = PlanKind::Single;
    std::int32_t faktor = 1;  // double plans only
    double palpha = 0.0, pbeta = 0.0, alpha = 0.0, beta = 0.0;
    std::int32_t N = 0;
};

struct Outcome {
    double cpu_seconds = 0.0;
    bool capped = false;
    std::string plan;  // the summary's plan line
    std::int64_t lines = 0;  // of the result file, 0 at print level 1
};

std::int64_t LinesOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    std::int64_t lines = 0;
    while (file) {
        file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        lines += std::count(buffer.data(), buffer.data() + file.gcount(), '\n');
    }
    return lines;
}

double ThreadCpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// The decimal a user would type for a product of two grid values.
double Typed(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return std::strtod(text, nullptr);
}

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string LotText(std::int32_t N) {
    const int exponent = static_cast<int>(std::lround(std::log10(static_cast<double>(N))));
    if (std::pow(10.0, exponent) == N) return "1e" + std::to_string(exponent);
    return std::to_string(N);
}

std::string Name(const std::string& family, PrintLevel level, const Design& d) {
    const std::string kind = d.kind == PlanKind::Single ? "single" : "double-f" + std::to_string(d.faktor);
    return family + "/L" + std::to_string(static_cast<int>(level)) + "/" + kind + "/pa" + Number(d.palpha) + "/pb" + Number(d.pbeta) +
           "/a" + Number(d.alpha) + "/b" + Number(d.beta) + "/N" + LotText(d.N);
}

// One whole run on the calling thread; a watcher cancels it once the thread
// has spent `cap` CPU seconds.
Outcome RunDesign(const Design& d, PrintLevel level, double cap) {
    RunState state = BenchState();
    RunControl control;
    state.work.control = &control;
    std::vector<double> answers{d.palpha, d.pbeta, d.alpha, d.beta, static_cast<double>(d.N)};
    if (d.kind == PlanKind::Double) answers.push_back(d.faktor);
    auto dialog = ScriptOf(answers);

    clockid_t clock{};
    pthread_getcpuclockid(pthread_self(), &clock);
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    const double start = ThreadCpuSeconds(clock);
    std::thread watcher([&] {
        std::unique_lock<std::mutex> lock(mutex);
        while (!finished) {
            if (ThreadCpuSeconds(clock) - start > cap) {
                control.RequestCancel();
                return;
            }
            wake.wait_for(lock, std::chrono::milliseconds(5));
        }
    });
    CalculationRun(state, dialog, d.kind, level, CalcMode::OptimalPlan);
    Outcome out;
    out.cpu_seconds = ThreadCpuSeconds(clock) - start;
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    wake.notify_all();
    watcher.join();
    out.capped = control.CancelRequested();
    out.plan = state.summary.Get(3);
    if (level != PrintLevel::None) out.lines = LinesOf(state.result_path);
    return out;
}

struct Record {
    std::string name;
    Outcome outcome;
};
std::vector<Record>& Records() {
    static std::vector<Record> records;
    return records;
}

double g_cap = 2.0;

void Register(const std::string& family, stp::PrintLevel level, const Design& d) {
    const std::string name = Name(family, level, d);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [d, level, name](benchmark::State& s) {
                                     Outcome out;
                                     for (auto _ : s) {
                                         out = RunDesign(d, level, g_cap);
                                         s.SetIterationTime(out.cpu_seconds);
                                     }
                                     s.counters["cpu_s"] = out.cpu_seconds;
                                     s.counters["capped"] = out.capped ? 1 : 0;
                                     s.counters["lines"] = static_cast<double>(out.lines);
                                     s.SetLabel(out.capped ? ">cap" : out.plan);
                                     Records().push_back({name, out});
                                 })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

std::vector<Design> Grid() {
    std::vector<Design> grid;
    const double palphas[] = {0.0005, 0.001, 0.005, 0.01, 0.05};
    const double ratios[] = {1.2, 1.5, 2, 3, 10};
    const double risks[][2] = {{0.05, 0.10}, {0.01, 0.05}, {0.10, 0.20}};
    for (int exponent = 2; exponent <= 8; ++exponent)
        for (const auto& risk : risks)
            for (double pa : palphas)
                for (double r : ratios)
                    for (int variant = 0; variant < 4; ++variant) {
                        Design d;
                        d.kind = variant == 0 ? PlanKind::Single : PlanKind::Double;
                        d.faktor = variant == 0 ? 1 : variant;
                        d.palpha = pa;
                        d.pbeta = Typed(pa * r);
                        d.alpha = risk[0];
                        d.beta = risk[1];
                        d.N = static_cast<std::int32_t>(std::lround(std::pow(10.0, exponent)));
                        grid.push_back(d);
                    }
    return grid;
}

// The slow designs that the issue lists by name.
std::vector<Design> Table() {
    std::vector<Design> t;
    auto single = [&](double pa, double pb, double a, double b, std::int32_t N) {
        t.push_back({PlanKind::Single, 1, pa, pb, a, b, N});
    };
    auto dbl = [&](std::int32_t f, double pa, double pb, double a, double b, std::int32_t N) {
        t.push_back({PlanKind::Double, f, pa, pb, a, b, N});
    };
    single(0.0005, 0.0006, 0.01, 0.05, 100000);
    single(0.005, 0.006, 0.01, 0.05, 100000000);
    single(0.001, 0.0012, 0.10, 0.20, 1000000);
    single(0.0005, 0.0006, 0.01, 0.05, 100000000);
    for (std::int32_t N : {10000, 100000, 1000000, 10000000, 100000000}) dbl(2, 0.05, 0.075, 0.05, 0.10, N);
    dbl(1, 0.01, 0.015, 0.05, 0.10, 10000);
    dbl(1, 0.005, 0.01, 0.01, 0.05, 100000);
    return t;
}

void PrintSlowest(std::FILE* out) {
    std::map<std::string, std::vector<const Record*>> families;
    for (const Record& r : Records()) {
        // family = the name up to the plan kind: "Sweep/L1"
        const std::size_t second = r.name.find('/', r.name.find('/') + 1);
        families[r.name.substr(0, second)].push_back(&r);
    }
    for (auto& [family, records] : families) {
        std::sort(records.begin(), records.end(),
                  [](const Record* a, const Record* b) { return a->outcome.cpu_seconds > b->outcome.cpu_seconds; });
        std::size_t capped = 0, above_one = 0;
        double total = 0.0;
        for (const Record* r : records) {
            capped += r->outcome.capped;
            above_one += r->outcome.cpu_seconds >= 1.0;
            total += r->outcome.cpu_seconds;
        }
        std::fprintf(out, "\n%s: %zu runs, %zu at or above 1 s, %zu cancelled at the cap of %g s, total %.1f CPU s\n",
                     family.c_str(), records.size(), above_one, capped, g_cap, total);
        for (std::size_t i = 0; i < records.size() && i < 10; ++i) {
            const Record& r = *records[i];
            std::fprintf(out, "  %-70s %10s  %s", r.name.c_str(),
                         r.outcome.capped ? ">cap" : (Number(r.outcome.cpu_seconds) + " s").c_str(),
                         r.outcome.plan.c_str());
            if (r.outcome.lines > 0) std::fprintf(out, "  (%lld lines)", static_cast<long long>(r.outcome.lines));
            std::fprintf(out, "\n");
        }
    }
}

}  // namespace
}  // namespace stp::bench

int main(int argc, char** argv) {
    using namespace stp::bench;
    std::string out_path;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sweep_cap=", 12) == 0) {
            g_cap = std::strtod(argv[i] + 12, nullptr);
        } else if (std::strncmp(argv[i], "--sweep_out=", 12) == 0) {
            out_path = argv[i] + 12;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int rest_count = static_cast<int>(rest.size());
    for (stp::PrintLevel level : {stp::PrintLevel::None, stp::PrintLevel::Brief}) {
        for (const Design& d : Table()) Register("Table", level, d);
        for (const Design& d : Grid()) Register("Sweep", level, d);
    }
    benchmark::Initialize(&rest_count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSlowest(stdout);
    if (!out_path.empty()) {
        std::ofstream file(out_path);
        for (const Record& r : Records())
            file << r.name << '\t' << (r.outcome.capped ? std::string(">cap") : Number(r.outcome.cpu_seconds)) << '\t'
                 << r.outcome.plan << '\t' << r.outcome.lines << '\n';
    }
    return 0;
}

// Benchmarks of analyse_source on generated programs of 10,000, 100,000 and
// 1,000,000 lines; each program is generated once, outside the timed loop.

#include <benchmark/benchmark.h>

#include <map>

#include "shell/report_view.h"
#include "tests/support/program_generator.h"

namespace {

// The benchmark library may call a benchmark function several times while it settles the iteration
// count, so each size is kept after its first use. Returning a reference is sound because a map's
// entries stay in place when others are added.
const zp::text& generated_source(long long lines) {
    static std::map<long long, zp::text> sources;
    auto found = sources.find(lines);
    if (found == sources.end())
        found = sources.emplace(lines, zp::text_from_bytes(zp::generate_program(lines, 1), -1, zp::text_encoding::ansi)).first;
    return found->second;
}

void analyse_generated_program(benchmark::State& state) {
    const long long lines = state.range(0);
    const zp::text& source = generated_source(lines);
    const zp::keyword_list keywords = zp::build_keyword_list();
    for (auto _ : state) {
        zp::line_report_view view;
        zp::analyse_source(source, view, keywords);
        benchmark::DoNotOptimize(view.line_count());
    }
    // The rate flag multiplies the value by the iterations and divides by the time: 100,000 lines
    // run 10 times in 2 s give 500,000.
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(analyse_generated_program)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

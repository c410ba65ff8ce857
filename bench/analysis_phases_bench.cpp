// Where the time of one analysis goes, phase by phase, on the generated and
// the dense 1,000,000-line programs: read and decode, lines, passes (scan
// into words and resolve them into the table), sort, rows, format and write. Each phase is timed on its own
// input, made outside the timed loop.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "analysis/analysis_steps.h"
#include "analysis/report_table.h"
#include "analysis/dialect.h"
#include "analysis/source_lines.h"
#include "bench/program_generator.h"
#include "files/source_file.h"
#include "formats/output_formats.h"

namespace {

const long long program_lines = 1'000'000;

const std::string& program_bytes(bool dense) {
    static std::map<bool, std::string> programs;
    auto found = programs.find(dense);
    if (found == programs.end())
        found = programs.emplace(dense, dense ? zp::generate_dense_program(program_lines, 1) : zp::generate_program(program_lines, 1)).first;
    return found->second;
}

const zp::text& program_text(bool dense) {
    static std::map<bool, zp::text> texts;
    auto found = texts.find(dense);
    if (found == texts.end()) found = texts.emplace(dense, zp::text_from_bytes(program_bytes(dense), -1, zp::text_encoding::ansi)).first;
    return found->second;
}

const zp::keyword_list& keywords() {
    static const zp::keyword_list list = zp::build_keyword_list();
    return list;
}

struct filled {
    zp::xref_model model;
    zp::variable_table table;
    zp::text procedure_names;
};

void fill(filled& f, bool dense, int threads) {
    f.table.record_words = false;
    zp::run_passes(program_text(dense), keywords(), zp::analysis_options{.positions = false, .threads = threads}, f.model,
                   f.table, f.procedure_names);
}

const zp::xref_model& finished_model(bool dense) {
    static std::map<bool, zp::xref_model> models;
    auto found = models.find(dense);
    if (found == models.end()) {
        filled f;
        fill(f, dense, 1);
        zp::finish_model(f.model, f.table, f.procedure_names, {});
        found = models.emplace(dense, std::move(f.model)).first;
    }
    return found->second;
}

void read_and_decode(benchmark::State& state) {
    const bool dense = state.range(0) != 0;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zarnetplus-phases.bas";
    std::ofstream(path, std::ios::binary) << program_bytes(dense);
    const zp::text name = zp::text_from_bytes(path.string(), -1, zp::text_encoding::utf8);
    for (auto _ : state) benchmark::DoNotOptimize(zp::read_source_file(name).source.size());
    std::filesystem::remove(path);
}

void lines(benchmark::State& state) {
    for (auto _ : state) {
        zp::text storage;
        benchmark::DoNotOptimize(zp::source_lines(program_text(state.range(0) != 0), storage, static_cast<int>(state.range(1))).size());
    }
}

void passes(benchmark::State& state) {
    for (auto _ : state) {
        filled f;
        fill(f, state.range(0) != 0, static_cast<int>(state.range(1)));
        benchmark::DoNotOptimize(f.table.rows.size());
        state.PauseTiming();
        f = filled();
        state.ResumeTiming();
    }
}

void sort(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        filled f;
        fill(f, state.range(0) != 0, 0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(zp::report_order(f.table, f.model.name_width).size());
        state.PauseTiming();
        f = filled();
        state.ResumeTiming();
    }
}

void rows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        filled f;
        fill(f, state.range(0) != 0, 0);
        state.ResumeTiming();
        zp::finish_model(f.model, f.table, f.procedure_names, {});
        benchmark::DoNotOptimize(f.model.rows.size());
        state.PauseTiming();
        f = filled();
        state.ResumeTiming();
    }
}

// The report formatted and encoded as for standard output, the bytes counted.
void format(benchmark::State& state) {
    const zp::analysed_program program{finished_model(state.range(0) != 0), {u"program.bas"}, nullptr, {},
                                       static_cast<int>(state.range(1))};
    for (auto _ : state) {
        std::size_t size = 0;
        zp::write_report_format(program, {}, [&](std::string_view bytes) { size += bytes.size(); });
        benchmark::DoNotOptimize(size);
    }
}

// The report's bytes written to a file (/dev/null would not copy them).
void write(benchmark::State& state) {
    const zp::analysed_program program{finished_model(state.range(0) != 0), {u"program.bas"}};
    std::string bytes;
    zp::write_report_format(program, {}, [&](std::string_view piece) { bytes += piece; });
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zarnetplus-phases-report.txt";
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.string().c_str(), "wb");
        benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    std::filesystem::remove(path);
}

// Argument 0: 0 for the generated program, 1 for the dense one; argument 1:
// threads, 0 for the default (one per CPU the process may use: run under
// `taskset -c 0,1` for the figures on two cores).
BENCHMARK(read_and_decode)->ArgNames({"dense"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(lines)->ArgNames({"dense", "threads"})->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(passes)->ArgNames({"dense", "threads"})->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(sort)->ArgNames({"dense"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(rows)->ArgNames({"dense"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(format)->ArgNames({"dense", "threads"})->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(write)->ArgNames({"dense"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

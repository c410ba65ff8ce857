// Where the time of one analysis goes, phase by phase, on the generated and
// the dense 1,000,000-line programs: read (the file's bytes, as the command
// reads them), lines, words (line classes, words and each share's own name
// ids), intern (the shares' names merged into the program's ids, and the
// names' kinds), resolve, rows (sorted and laid out), format (the report
// formatted and encoded) and write. Each phase is timed on its own input,
// made outside the timed loop, and what it made is freed outside it too.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "analysis/dialect.h"
#include "analysis/parallel_work.h"
#include "analysis/program_words.h"
#include "analysis/report_rows.h"
#include "analysis/resolver.h"
#include "tests/support/program_generator.h"
#include "files/source_file.h"
#include "formats/output_formats.h"

namespace {

const long long program_lines = 1'000'000;

const zp::keyword_list& keywords() {
    static const zp::keyword_list list = zp::build_keyword_list();
    return list;
}

// The program written to a temporary file, for as long as it lives.
struct program_file {
    std::filesystem::path path;
    zp::text name;

    explicit program_file(bool dense) : path(std::filesystem::temp_directory_path() / "zarnetplus-phases.bas") {
        std::ofstream(path, std::ios::binary) << (dense ? zp::generate_dense_program(program_lines, 1)
                                                        : zp::generate_program(program_lines, 1));
        name = zp::text_from_bytes(path.string(), -1, zp::text_encoding::utf8);
    }
    ~program_file() { std::filesystem::remove(path); }
    program_file(const program_file&) = delete;
    program_file& operator=(const program_file&) = delete;
};

// The program's bytes as the command reads them from its file.
const zp::loaded_bytes& program_bytes(bool dense) {
    static std::map<bool, zp::loaded_bytes> programs;
    auto found = programs.find(dense);
    if (found == programs.end()) found = programs.emplace(dense, zp::read_source_file_bytes(program_file(dense).name)).first;
    return found->second;
}

zp::byte_source program_source(bool dense) {
    const zp::loaded_bytes& loaded = program_bytes(dense);
    return zp::byte_source{loaded.bytes, loaded.encoding,
                           loaded.encoding == zp::byte_encoding::single_byte ? zp::single_byte_ansi_characters() : nullptr};
}

const zp::xref_model& finished_model(bool dense) {
    static std::map<bool, zp::xref_model> models;
    auto found = models.find(dense);
    if (found == models.end())
        found = models.emplace(dense, zp::analyse_bytes(program_source(dense), keywords(), {.positions = false})).first;
    return found->second;
}

bool dense_of(const benchmark::State& state) { return state.range(0) != 0; }
// Argument 1: the threads, 0 for the default count.
int threads_of(const benchmark::State& state) { return zp::thread_count(static_cast<int>(state.range(1))); }

// Times `step` over an input that `make` makes before each run; the input
// and what the step made of it are freed after the run, untimed too.
template <typename Make, typename Step>
void time_step(benchmark::State& state, Make make, Step step) {
    for (auto _ : state) {
        state.PauseTiming();
        auto input = make();
        state.ResumeTiming();
        step(input);
        state.PauseTiming();
        { const auto freed = std::move(input); }
        state.ResumeTiming();
    }
}

// The front's first steps: the lines, and with `words` the words too.
zp::program_words front_cut(const zp::byte_source& source, int threads, bool words) {
    zp::program_words front;
    zp::cut_lines(source.bytes, threads, front);
    if (words) zp::cut_words(source, keywords(), false, threads, front);
    return front;
}

// The resolver's input, which it uses up, and what it makes.
struct resolving {
    zp::program_words front;
    zp::xref_model model = {};
    zp::resolved_table table = {};

    void resolve() {
        zp::text procedure_names;
        table = zp::resolve(front, false, model, procedure_names, {});
    }
};

resolving whole_front(bool dense) {
    return resolving{zp::cut_program(program_source(dense), keywords(), false, zp::thread_count(0))};
}

void read(benchmark::State& state) {
    const program_file file(dense_of(state));
    for (auto _ : state) benchmark::DoNotOptimize(zp::read_source_file_bytes(file.name).bytes.size());
}

void lines(benchmark::State& state) {
    const zp::byte_source source = program_source(dense_of(state));
    const int threads = threads_of(state);
    time_step(state, [] { return zp::program_words(); }, [&](zp::program_words& front) {
        zp::cut_lines(source.bytes, threads, front);
        benchmark::DoNotOptimize(front.lines.size());
    });
}

void words(benchmark::State& state) {
    const zp::byte_source source = program_source(dense_of(state));
    const int threads = threads_of(state);
    time_step(state, [&] { return front_cut(source, threads, false); }, [&](zp::program_words& front) {
        zp::cut_words(source, keywords(), false, threads, front);
        benchmark::DoNotOptimize(front.shares.size());
    });
}

void intern(benchmark::State& state) {
    const zp::byte_source source = program_source(dense_of(state));
    const int threads = threads_of(state);
    time_step(state, [&] { return front_cut(source, threads, true); }, [&](zp::program_words& front) {
        zp::merge_share_names(front, threads);
        zp::find_name_kinds(keywords(), threads, front);
        benchmark::DoNotOptimize(front.kinds.size());
    });
}

void resolve(benchmark::State& state) {
    time_step(state, [&] { return whole_front(dense_of(state)); }, [](resolving& input) {
        input.resolve();
        benchmark::DoNotOptimize(input.table.entries.size());
    });
}

void rows(benchmark::State& state) {
    const int threads = threads_of(state);
    const auto resolved = [&] {
        resolving input = whole_front(dense_of(state));
        input.resolve();
        input.table.word_names = std::move(input.front.names);  // as the analysis hands them on
        return input;
    };
    time_step(state, resolved, [&](resolving& input) {
        zp::add_report_rows(input.model, input.table, threads);
        benchmark::DoNotOptimize(input.model.rows.size());
    });
}

// The report formatted and encoded as for standard output, the bytes counted.
void format(benchmark::State& state) {
    const zp::analysed_program program{finished_model(dense_of(state)), {u"program.bas"}, nullptr, {}, threads_of(state)};
    for (auto _ : state) {
        std::size_t size = 0;
        zp::write_report_format(program, {}, [&](std::string_view bytes) { size += bytes.size(); });
        benchmark::DoNotOptimize(size);
    }
}

// The report's bytes written to a file (/dev/null would not copy them).
void write(benchmark::State& state) {
    const zp::analysed_program program{finished_model(dense_of(state)), {u"program.bas"}};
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
// `taskset -c 0,1` for the figures on two cores). Resolve runs on one thread.
BENCHMARK(read)->ArgNames({"dense"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(lines)->ArgNames({"dense", "threads"})->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(words)->ArgNames({"dense", "threads"})->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(intern)->ArgNames({"dense", "threads"})->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(resolve)->ArgNames({"dense"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(rows)->ArgNames({"dense", "threads"})->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(format)->ArgNames({"dense", "threads"})->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(write)->ArgNames({"dense"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

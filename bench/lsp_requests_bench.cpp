// Benchmarks of the language server in process: a didChange followed by
// references on generated documents of 3,000 and 100,000 lines, answered as
// the server does (from the analysis before when the new one takes longer
// than a moment) and once the change is analysed; and each kind of request
// on documents of 3,000 and 100,000 lines (the whole-file ones answered from
// the data kept with the analysis after the first), the editing requests
// among them. Times are wall-clock.
// bench/lsp_process_bench.cpp has the server over pipes against the command.

#include <benchmark/benchmark.h>

#include "analysis/parallel_work.h"
#include "analysis/resolver.h"
#include "tests/support/program_generator.h"
#include "lsp/diagnostics.h"
#include "lsp/server.h"
#include "text/utf8_code.h"

namespace {

using zp::lsp::json;

struct session {
    zp::lsp::server state{[this](const json& message) { last = message; }};
    json last;
    std::string written;  // a message the server wrote as text, as it goes out
    int next_id = 1;
    std::string uri = "file:///bench/program.bas";
    json word;  // the position of a name in the middle of the program
    long long version = 1;

    explicit session(long long lines) {
        state.send_serialized = [this](std::string body) { written = std::move(body); };
        zp::lsp::handle_message(state, {{"jsonrpc", "2.0"}, {"id", next_id++}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}});
        const std::string program = zp::generate_program(lines, 1);
        zp::lsp::handle_message(state, {{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
                                        {"params", {{"textDocument", {{"uri", uri}, {"languageId", "zarnetplus"}, {"version", 1}, {"text", program}}}}}});
        const auto snapshot = zp::lsp::snapshot_for(state, uri);
        const zp::word_position p = snapshot->symbols.by_position[snapshot->symbols.by_position.size() / 2].at;
        word = {{"line", p.line - 1}, {"character", p.column - 1}};
    }

    json request(const std::string& method, json params) {
        last = json();
        written.clear();
        zp::lsp::handle_message(state, {{"jsonrpc", "2.0"}, {"id", next_id++}, {"method", method}, {"params", std::move(params)}});
        if (written.find("\"result\":") != std::string::npos) return json(written.size());  // answered as text
        if (!last.contains("result")) throw std::runtime_error(method + " failed: " + last.dump() + written.substr(0, 200));
        return last;
    }

    json at_word() const { return {{"textDocument", {{"uri", uri}}}, {"position", word}, {"context", {{"includeDeclaration", true}}}}; }

    // Types a space at the start of the first line, or takes it out again.
    void change() {
        const bool typing = version % 2 == 1;
        json range = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", typing ? 0 : 1}}}};
        zp::lsp::handle_message(state, {{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
                                        {"params", {{"textDocument", {{"uri", uri}, {"version", ++version}}},
                                                    {"contentChanges", {{{"range", range}, {"text", typing ? " " : ""}}}}}}});
    }
};

void change_then_references(benchmark::State& state) {
    session s(state.range(0));
    for (auto _ : state) {
        s.change();
        benchmark::DoNotOptimize(s.request("textDocument/references", s.at_word()));
    }
}
BENCHMARK(change_then_references)->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void change_then_references_analysed(benchmark::State& state) {
    session s(state.range(0));
    s.state.brief_wait = s.state.analysis_wait;
    for (auto _ : state) {
        s.change();
        benchmark::DoNotOptimize(s.request("textDocument/references", s.at_word()));
    }
}
BENCHMARK(change_then_references_analysed)->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A change to the diagnostics of its version, as the server's loop
// publishes them and writes them as text.
void change_then_diagnostics(benchmark::State& state) {
    session s(state.range(0));
    std::string written;
    s.state.send_serialized = [&](std::string body) { written = std::move(body); };
    for (auto _ : state) {
        s.change();
        const std::string start = R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":")" + s.uri +
                                  "\",\"version\":" + std::to_string(s.version) + ",";
        const auto published = [&] { return written.starts_with(start); };
        zp::lsp::run_events_until(s.state, published, std::chrono::seconds(10));
        if (!published()) throw std::runtime_error("no diagnostics");
    }
}
BENCHMARK(change_then_diagnostics)->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A change, then the semantic tokens of the changed text as a delta from
// the answer before (the analysis of the change waited for first); the
// counter gives the bytes of an answer.
void change_then_semantic_token_delta(benchmark::State& state) {
    session s(state.range(0));
    s.state.brief_wait = s.state.analysis_wait;
    const json whole = {{"textDocument", {{"uri", s.uri}}}};
    std::string previous = s.request("textDocument/semanticTokens/full", whole)["result"]["resultId"];
    double bytes = 0;
    for (auto _ : state) {
        s.change();
        json params = whole;
        params["previousResultId"] = previous;
        const json answer = s.request("textDocument/semanticTokens/full/delta", params);
        state.PauseTiming();
        previous = answer["result"]["resultId"];
        bytes = static_cast<double>(answer["result"].dump().size());
        state.ResumeTiming();
    }
    state.counters["answer_bytes"] = bytes;
}
BENCHMARK(change_then_semantic_token_delta)->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void request_kind(benchmark::State& state, const char* method) {
    session s(state.range(0));
    const std::string name = method;
    json params = name == "textDocument/documentSymbol" || name == "textDocument/semanticTokens/full" || name == "textDocument/foldingRange" ||
                          name == "textDocument/diagnostic"
                      ? json{{"textDocument", {{"uri", s.uri}}}}
                      : s.at_word();
    // A screenful of lines around the word.
    if (name == "textDocument/semanticTokens/range" || name == "textDocument/codeAction")
        params = {{"textDocument", {{"uri", s.uri}}},
                  {"range", {{"start", {{"line", s.word["line"].get<long long>() - 30}, {"character", 0}}}, {"end", {{"line", s.word["line"].get<long long>() + 30}, {"character", 0}}}}}};
    if (std::string(method) == "textDocument/rename") params["newName"] = "renamed_name";
    if (std::string(method) == "workspace/symbol") params = {{"query", "a"}};
    for (auto _ : state) benchmark::DoNotOptimize(s.request(method, params));
}
BENCHMARK_CAPTURE(request_kind, definition, "textDocument/definition")->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request_kind, references, "textDocument/references")->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request_kind, hover, "textDocument/hover")->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request_kind, rename, "textDocument/rename")->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request_kind, completion, "textDocument/completion")->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request_kind, document_symbols, "textDocument/documentSymbol")->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request_kind, semantic_tokens, "textDocument/semanticTokens/full")->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request_kind, folding, "textDocument/foldingRange")->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request_kind, workspace_symbols, "workspace/symbol")->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request_kind, highlights, "textDocument/documentHighlight")->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request_kind, signature_help, "textDocument/signatureHelp")->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request_kind, semantic_tokens_range, "textDocument/semanticTokens/range")->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request_kind, code_actions, "textDocument/codeAction")->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(request_kind, pulled_diagnostics, "textDocument/diagnostic")->Arg(3'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// Where the time from a change to its diagnostics goes, step by step, on a
// document of 100,000 lines: the whole analysis of the document, the one
// made from the analysis before after a change within a line, the front
// and resolver alone, the analysis of the text with its rows, the symbols,
// and the diagnostics written as text.
struct analysis_steps_input {
    zp::lsp::document_source root;
    zp::keyword_list keywords = zp::build_keyword_list();
    std::shared_ptr<const zp::lsp::program_snapshot> analysed;

    explicit analysis_steps_input(long long lines)
        : root{"file:///bench/program.bas", std::make_shared<const zp::text>(zp::utf16_from_utf8(zp::generate_program(lines, 1))), 1} {
        analysed = analyse(root);
    }
    std::shared_ptr<const zp::lsp::program_snapshot> analyse(const zp::lsp::document_source& document) const {
        return zp::lsp::analyse_document(document, [](zp::text_view) { return std::nullopt; }, keywords);
    }
};

void step_analyse_document(benchmark::State& state) {
    const analysis_steps_input input(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(input.analyse(input.root));
}
BENCHMARK(step_analyse_document)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A space typed at the start of a line of statements, analysed from the
// analysis before.
void step_line_change(benchmark::State& state) {
    const analysis_steps_input input(state.range(0));
    const std::vector<zp::text_view>& lines = input.analysed->lines;
    std::optional<zp::lsp::document_source> root;
    for (std::size_t k = lines.size() / 2; k < lines.size() && !root; ++k) {
        zp::text changed = *input.root.content;
        changed.insert(static_cast<std::size_t>(lines[k].data() - input.root.content->data()), 1, u' ');
        root = zp::lsp::document_source{input.root.uri, std::make_shared<const zp::text>(std::move(changed)), 2};
        if (!zp::lsp::reanalyse_line_change(*input.analysed, *root, input.keywords)) root.reset();
    }
    if (!root) throw std::runtime_error("no line of statements");
    for (auto _ : state) benchmark::DoNotOptimize(zp::lsp::reanalyse_line_change(*input.analysed, *root, input.keywords));
}
BENCHMARK(step_line_change)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The front (lines, words, name ids) and the resolver over the document's
// bytes, with positions as the server asks; the rows are left out.
void step_front_and_resolve(benchmark::State& state) {
    const analysis_steps_input input(state.range(0));
    const std::string bytes = zp::utf8_from_utf16(*input.analysed->source, zp::invalid_code::kept);
    const zp::byte_source source{bytes, zp::byte_encoding::utf8};
    const int threads = zp::thread_count(0);
    for (auto _ : state) {
        zp::xref_model model;
        zp::text names;
        zp::program_words front = zp::cut_program(source, input.keywords, true, threads);
        benchmark::DoNotOptimize(zp::resolve(front, true, model, names, {}));
    }
}
BENCHMARK(step_front_and_resolve)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void step_analyse_program(benchmark::State& state) {
    const analysis_steps_input input(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(zp::analyse_program(*input.analysed->source, input.keywords));
}
BENCHMARK(step_analyse_program)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void step_symbols(benchmark::State& state) {
    const analysis_steps_input input(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(zp::build_symbols(input.analysed->model, *input.analysed->source));
}
BENCHMARK(step_symbols)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void step_diagnostics(benchmark::State& state) {
    const analysis_steps_input input(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            zp::lsp::program_diagnostics(*input.analysed, zp::default_severities(), zp::lsp::position_encoding::utf16));
}
BENCHMARK(step_diagnostics)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

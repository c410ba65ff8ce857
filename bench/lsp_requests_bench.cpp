// Benchmarks of the language server in process: a didChange followed by
// references on generated documents of 3,000 and 100,000 lines, answered as
// the server does (from the analysis before when the new one takes longer
// than a moment) and once the change is analysed; and each kind of request
// on documents of 3,000 and 100,000 lines (the whole-file ones answered from
// the data kept with the analysis after the first), the editing requests
// among them. Times are wall-clock.
// bench/lsp_process_bench.cpp has the server over pipes against the command.

#include <benchmark/benchmark.h>

#include "bench/program_generator.h"
#include "lsp/server.h"

namespace {

using zp::lsp::json;

struct session {
    zp::lsp::server state{[this](const json& message) { last = message; }};
    json last;
    int next_id = 1;
    std::string uri = "file:///bench/program.bas";
    json word;  // the position of a name in the middle of the program
    long long version = 1;

    explicit session(long long lines) {
        zp::lsp::handle_message(state, {{"jsonrpc", "2.0"}, {"id", next_id++}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}});
        const std::string program = zp::generate_program(lines, 1);
        zp::lsp::handle_message(state, {{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
                                        {"params", {{"textDocument", {{"uri", uri}, {"languageId", "zarnetplus"}, {"version", 1}, {"text", program}}}}}});
        const auto snapshot = zp::lsp::snapshot_for(state, uri);
        const zp::word_position p = snapshot->symbols.by_position[snapshot->symbols.by_position.size() / 2].at;
        word = {{"line", p.line - 1}, {"character", p.column - 1}};
    }

    json request(const std::string& method, json params) {
        zp::lsp::handle_message(state, {{"jsonrpc", "2.0"}, {"id", next_id++}, {"method", method}, {"params", std::move(params)}});
        if (!last.contains("result")) throw std::runtime_error(method + " failed: " + last.dump());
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

}  // namespace

BENCHMARK_MAIN();

// The language server as an editor meets it, against the command on the
// same generated programs: zarnetplus-lsp is started over pipes, and the
// figures are the time from didOpen to the first diagnostics of a
// 1,000,000-line program (the ordinary and the dense kind) against
// `zarnetplus-cli --format json` on the same file, the peak memory of the
// two, the time and peak memory of a full-text didChange of that program to
// its diagnostics, and at 100,000 lines the time from a one-character change
// to the diagnostics of the new version (one the server makes from the
// analysis before, and one that changes a name). Each is printed against
// its goal.
//   lsp_process_bench LSP CLI [LINES]   (LINES: 1,000,000 when not given)

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_generator.h"
#include "lsp/protocol.h"

namespace {

using zp::lsp::json;
using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) { return std::chrono::duration<double>(clock_type::now() - start).count(); }

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote <= 0) {
            std::perror("lsp_process_bench: write");
            std::exit(1);
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

// A running zarnetplus-lsp and the messages it sends.
class server_process {
public:
    explicit server_process(const char* program) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) std::exit(1);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            ::execl(program, program, static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }

    // Sends a message from a thread of its own, so that a large one is
    // written while the server's answers are read.
    std::thread send(const json& message) {
        std::string body = message.dump();
        return std::thread([this, body = std::move(body)] {
            write_all(to_, "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n");
            write_all(to_, body);
        });
    }

    void send_now(const json& message) { send(message).join(); }

    // Reads messages until one whose body `wanted` accepts; exits when the
    // server ends first. The server's own framing is read as it writes it
    // (one Content-Length header), with no limit: the diagnostics of a dense
    // program pass the 64 MB a client's message may have.
    template <typename Predicate>
    void wait_for(Predicate wanted) {
        for (;;) {
            const std::size_t header_end = buffer_.find("\r\n\r\n");
            if (header_end != std::string::npos) {
                const std::size_t length = std::stoull(buffer_.substr(buffer_.find(':') + 1, header_end));
                if (buffer_.size() >= header_end + 4 + length) {
                    const bool found = wanted(std::string_view(buffer_).substr(header_end + 4, length));
                    buffer_.erase(0, header_end + 4 + length);
                    if (found) return;
                    continue;
                }
            }
            char chunk[1 << 16];
            const ssize_t got = ::read(from_, chunk, sizeof chunk);
            if (got <= 0) {
                std::fputs("lsp_process_bench: the server ended early\n", stderr);
                std::exit(1);
            }
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Shuts the server down; its peak memory in kilobytes.
    long finish() {
        send_now({{"jsonrpc", "2.0"}, {"id", 999999}, {"method", "shutdown"}});
        wait_for([](std::string_view body) { return json::parse(body, nullptr, false).value("id", 0) == 999999; });
        send_now({{"jsonrpc", "2.0"}, {"method", "exit"}});
        ::close(to_);
        int status = 0;
        rusage usage{};
        ::wait4(pid_, &status, 0, &usage);
        ::close(from_);
        return usage.ru_maxrss;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string buffer_;  // bytes read and not yet taken
};

struct command_run {
    double seconds;
    long peak_kb;
};

command_run run_command(const char* cli, const std::string& file) {
    const auto start = clock_type::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execl(cli, cli, "--format", "json", file.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return {seconds_since(start), usage.ru_maxrss};
}

json notification(const std::string& method, json params) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

void initialize(server_process& server) {
    server.send_now({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}});
    server.wait_for([](std::string_view body) { return json::parse(body, nullptr, false).value("id", 0) == 1; });
    server.send_now(notification("initialized", json::object()));
}

// Waits for the diagnostics of `version` of the document, known by the
// start the server gives them: what an editor takes to parse them is no
// part of the server's time.
void diagnostics_of(server_process& server, const std::string& uri, long long version) {
    const std::string start = R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":)" + json(uri).dump() +
                              ",\"version\":" + std::to_string(version) + ",";
    server.wait_for([&](std::string_view body) { return body.starts_with(start); });
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void big_program(const char* lsp, const char* cli, long long lines, bool dense) {
    const std::string program = dense ? zp::generate_dense_program(lines, 1) : zp::generate_program(lines, 1);
    char name[] = "/tmp/zp-lsp-bench-XXXXXX.bas";
    const int fd = ::mkstemps(name, 4);
    write_all(fd, program);
    ::close(fd);
    run_command(cli, name);  // the file is in the cache for both
    std::vector<command_run> runs;
    for (int k = 0; k < 3; ++k) runs.push_back(run_command(cli, name));
    std::sort(runs.begin(), runs.end(), [](const command_run& a, const command_run& b) { return a.seconds < b.seconds; });
    const command_run command = runs[1];

    // The first server also takes a full-text change, which holds the
    // analysis before while the new one is made; the peak of the others is
    // that of opening the program.
    std::vector<double> opens;
    double full_change = 0;
    long peak_kb = 0, change_peak_kb = 0;
    const std::string uri = "file://" + std::string(name);
    for (int k = 0; k < 3; ++k) {
        server_process server(lsp);
        initialize(server);
        const auto start = clock_type::now();
        std::thread writing = server.send(notification(
            "textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"languageId", "zarnetplus"}, {"version", 1}, {"text", program}}}}));
        diagnostics_of(server, uri, 1);
        opens.push_back(seconds_since(start));
        writing.join();
        if (k == 0) {
            const auto changed = clock_type::now();
            server.send(notification("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                                                {"contentChanges", {{{"text", program + "' end\n"}}}}}))
                .join();
            diagnostics_of(server, uri, 2);
            full_change = seconds_since(changed);
        }
        const long peak = server.finish();
        if (k == 0) change_peak_kb = peak;
        else peak_kb = std::max(peak_kb, peak);
    }
    ::unlink(name);
    const double open = median(opens);
    std::printf("%s %lld-line program, %.1f MB\n", dense ? "dense" : "ordinary", lines, static_cast<double>(program.size()) / 1e6);
    std::printf("  --format json                %8.3f s   peak %7.1f MB\n", command.seconds, static_cast<double>(command.peak_kb) / 1024);
    std::printf("  didOpen to diagnostics       %8.3f s   peak %7.1f MB\n", open, static_cast<double>(peak_kb) / 1024);
    std::printf("  full-text didChange to its diagnostics %6.3f s   peak %7.1f MB\n", full_change, static_cast<double>(change_peak_kb) / 1024);
    std::printf("  first diagnostics / command  %8.2f   goal <= 2   %s\n", open / command.seconds, verdict(open <= 2 * command.seconds));
    std::printf("  peak memory / command        %8.2f   goal <= 3   %s\n", static_cast<double>(peak_kb) / static_cast<double>(command.peak_kb),
                verdict(peak_kb <= 3 * command.peak_kb));
}

// Typed at `line` and `character` and taken out again, ten times, each
// followed by the diagnostics of the version it makes; the median time.
double typed_and_taken_out(server_process& server, const std::string& uri, long long& version, long long line, long long character,
                           const std::string& typed) {
    std::vector<double> times;
    for (int k = 0; k < 10; ++k, ++version) {
        const bool typing = k % 2 == 0;
        const json range = {{"start", {{"line", line}, {"character", character}}},
                            {"end", {{"line", line}, {"character", character + (typing ? 0 : 1)}}}};
        const auto start = clock_type::now();
        server.send_now(notification("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", version}}},
                                                                {"contentChanges", {{{"range", range}, {"text", typing ? typed : ""}}}}}));
        diagnostics_of(server, uri, version);
        times.push_back(seconds_since(start));
    }
    return median(times);
}

// The first line of the first procedure in the second half of the program,
// and the column of its first word.
std::pair<long long, long long> body_word(const std::string& program) {
    long long line = 0;
    bool after_header = false;
    for (std::size_t at = 0; at < program.size(); ++line) {
        const std::size_t end = program.find('\n', at);
        const std::string_view text = std::string_view(program).substr(at, end - at);
        if (after_header) return {line, static_cast<long long>(text.find_first_not_of(' '))};
        after_header = at > program.size() / 2 && text.starts_with("Sub ");
        at = end + 1;
    }
    return {0, 0};
}

// A space typed at the start of the first line (a comment) and taken out
// again, which the server analyses from the analysis before; and a letter
// typed at the start of a word in a procedure's body, which changes a name
// and needs the whole analysis.
void one_character_changes(const char* lsp, long long lines) {
    const std::string program = zp::generate_program(lines, 1);
    const std::string uri = "file:///bench/program.bas";
    server_process server(lsp);
    initialize(server);
    server.send_now(
        notification("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"languageId", "zarnetplus"}, {"version", 1}, {"text", program}}}}));
    diagnostics_of(server, uri, 1);
    long long version = 2;
    const double space = typed_and_taken_out(server, uri, version, 0, 0, " ");
    const auto [line, character] = body_word(program);
    const double letter = typed_and_taken_out(server, uri, version, line, character, "q");
    server.finish();
    std::printf("%lld-line program, one-character change to its diagnostics %.0f ms   goal <= 100 ms   %s\n", lines, space * 1000,
                verdict(space <= 0.1));
    std::printf("%lld-line program, a name changed in a procedure's body to its diagnostics %.0f ms   goal <= 100 ms   %s\n", lines,
                letter * 1000, verdict(letter <= 0.1));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("Usage: lsp_process_bench LSP CLI [LINES]\n", stderr);
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const long long lines = argc == 4 ? std::atoll(argv[3]) : 1'000'000;
    one_character_changes(argv[1], lines / 10);
    big_program(argv[1], argv[2], lines, false);
    big_program(argv[1], argv[2], lines, true);
    return 0;
}

// zarnetplus-lsp: the language server over standard input and output.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "lsp/message_reader.h"
#include "lsp/server.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif
#ifdef __linux__
#include <malloc.h>
#endif

namespace {

const char help_text[] =
    "Usage: zarnetplus-lsp [--stdio]\n"
    "\n"
    "The Zarnet Plus language server: speaks the Language Server Protocol 3.17\n"
    "over standard input and output (JSON-RPC with Content-Length framing) and\n"
    "gives editors definition, references, rename, symbols, hover, completion,\n"
    "signature help, quick fixes, call hierarchy, highlights, folding, semantic\n"
    "tokens, formatting, inlay hints and diagnostics for programs of the BASIC\n"
    "dialect, across their #INCLUDE files, with the keywords of the nearest\n"
    ".zarnetplus-keywords file of each document. The programs (*.bas) of the\n"
    "workspace folders are analysed, open or not, so that an included file\n"
    "opened alone is answered from every program that includes it; at most\n"
    "10,000 files are looked at, and the programs not open are kept within\n"
    "maxWorkspaceBytes characters.\n"
    "Start it from the editor; see docs/language-server.md for the set-up of\n"
    "each editor and the settings (diagnostics, includeRoots, driveRoot,\n"
    "keywords, maxWorkspaceBytes, workspaceWaitMs, format, inlayHints).\n"
    "\n"
    "A document or a whole program of more than 2^28 characters (the bound of a\n"
    "whole program in zarnetplus-cli) is not analysed; the client is told with\n"
    "an error message.\n"
    "\n"
    "Options:\n"
    "  --stdio     talk over standard input and output (the only way; accepted\n"
    "              for the clients that pass it)\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "Exit status: 0 after the client's shutdown and exit, 1 when the input ends\n"
    "or exit comes without shutdown, 2 for an unknown option.\n";

void write_text(const std::string& body) {
    const std::string header = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    std::fwrite(header.data(), 1, header.size(), stdout);
    std::fwrite(body.data(), 1, body.size(), stdout);
    std::fflush(stdout);
}

void write_message(const zp::lsp::json& message) {
    write_text(message.dump(-1, ' ', false, zp::lsp::json::error_handler_t::replace));
}

// What standard input holds now, up to `size` bytes, waiting only while it
// holds nothing; 0 at its end or on an error.
std::size_t read_available(char* buffer, std::size_t size) {
#ifdef _WIN32
    const int got = _read(0, buffer, static_cast<unsigned>(size));
#else
    ssize_t got = 0;
    do got = ::read(0, buffer, size);
    while (got < 0 && errno == EINTR);
#endif
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

// Reads standard input to its end, handing each message to the main loop.
void read_input(zp::lsp::event_queue& events) {
    using zp::lsp::server_event;
    zp::lsp::message_reader reader;
    std::vector<char> chunk(1 << 16);
    for (;;) {
        const std::size_t got = read_available(chunk.data(), chunk.size());
        if (got == 0) zp::lsp::finish(reader);
        else zp::lsp::feed(reader, std::string_view(chunk.data(), got));
        while (std::optional<zp::lsp::framed_message> message = zp::lsp::next_message(reader)) {
            if (message->problem.empty()) events.push({server_event::kind::message, std::move(message->body)});
            else events.push({server_event::kind::framing_problem, std::move(message->problem)});
        }
        if (got == 0) break;
    }
    events.push({server_event::kind::input_ended, {}});
}

}  // namespace

int main(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--help") == 0) {
            std::fputs(help_text, stdout);
            return 0;
        }
        if (std::strcmp(argv[k], "--version") == 0) {
            std::puts("zarnetplus-lsp " ZP_VERSION);
            return 0;
        }
        if (std::strcmp(argv[k], "--stdio") != 0) {
            std::fprintf(stderr, "zarnetplus-lsp: unknown option %s (see --help)\n", argv[k]);
            return 2;
        }
    }
#ifdef __linux__
    // Large buffers (a document, its analysis, a big message) are mapped on
    // their own, so each one's memory goes back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Never destroyed: the reader may still be blocked in its read, or push
    // the end of the input, when the process ends.
    auto* state = new zp::lsp::server(write_message);
    state->send_serialized = [](std::string body) { write_text(body); };
    std::thread(read_input, std::ref(state->events)).detach();
    zp::lsp::run_events_until(*state, [&] { return state->exited; }, std::chrono::hours(24 * 365 * 100));
    std::fflush(stdout);
    // An analysis still running has nothing left to give.
    std::_Exit(zp::lsp::exit_status(*state));
}

// zarnetplus-cli: prints the cross-reference report of one program, or writes
// it to a report file as the desktop program's Save button does.

#include <malloc.h>

#include <charconv>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/report_text.h"
#include "shell/native_name.h"
#include "shell/platform_files.h"
#include "shell/report_file.h"
#include "shell/source_file.h"
#include "shell/status_messages.h"

namespace {

const char usage[] =
    "Usage: zarnetplus-cli [-o OUT] [-j N] FILE\n"
    "\n"
    "Prints the cross-reference report of the BASIC program FILE: how many\n"
    "functions, cfunctions, csubs, subroutines and fonts it defines, and every\n"
    "name it uses with its scope, type marker and the lines that refer to it.\n"
    "FILE is read as Windows-1252 text; '-' reads standard input.\n"
    "\n"
    "Options:\n"
    "  -o OUT     write the report to OUT (Windows-1252, CR LF line ends) instead\n"
    "             of printing it (UTF-8, LF line ends); OUT '-' is standard output.\n"
    "             OUT is replaced only once the whole report is written, and never\n"
    "             when it is FILE itself\n"
    "  -j N       use N threads (default: one per core; -j 1 for one thread);\n"
    "             the output is the same for every N\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "A FILE that looks binary (many zero or control bytes) is still analysed;\n"
    "a note on standard error says so.\n"
    "\n"
    "Exit status: 0 on success, 1 when FILE cannot be read or OUT cannot be\n"
    "written, 2 on a usage error.\n";

int usage_error(const std::string& message) {
    std::fprintf(stderr, "zarnetplus-cli: %s\nTry 'zarnetplus-cli --help' for more information.\n", message.c_str());
    return 2;
}

std::string utf8(zp::text_view t) {
    std::string bytes = zp::utf8_bytes(t);
    bytes.pop_back();
    return bytes;
}

// UTF-8 of a report piece into `out`; reports are nearly all ASCII, which
// needs no conversion.
void put_utf8(std::string& out, zp::text_view piece) {
    out.clear();
    std::size_t k = 0;
    for (; k < piece.size() && piece[k] < 0x80; ++k) out.push_back(static_cast<char>(piece[k]));
    if (k < piece.size()) out += utf8(piece.substr(k));
}

// Messages name files by the bytes the user gave.
void note(zp::text_view message) { std::fprintf(stderr, "zarnetplus-cli: %s\n", zp::name_bytes(message).c_str()); }

int fail(zp::text_view message) {
    note(message);
    return 1;
}

zp::text file_name_text(const std::string& argument) { return zp::text_from_name_bytes(argument); }

int run(int argc, char** argv) {
    // Large buffers (the source, the table text, the report) are mapped on
    // their own, so each one's memory goes back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    std::string input, output;
    bool have_input = false, have_output = false;
    int threads = 0;
    for (int k = 1; k < argc; ++k) {
        std::string_view argument = argv[k];
        if (argument == "--help" || argument == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("zarnetplus-cli %s\n", ZP_VERSION);
            return 0;
        }
        if (argument == "-j") {
            if (++k >= argc) return usage_error("-j needs a number of threads");
            const std::string_view count = argv[k];
            int parsed = 0;
            const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), parsed);
            if (error != std::errc() || end != count.data() + count.size() || parsed < 1 || parsed > 256)
                return usage_error("-j needs a number of threads from 1 to 256");
            threads = parsed;
        } else if (argument == "-o") {
            if (have_output) return usage_error("-o given twice");
            if (++k >= argc) return usage_error("-o needs a file name");
            output = argv[k];
            have_output = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return usage_error("unknown option '" + std::string(argument) + "'");
        } else {
            if (have_input) return usage_error("only one FILE can be analysed");
            input = argument;
            have_input = true;
        }
    }
    if (!have_input) return usage_error("no FILE given");
    if (input.empty()) return usage_error("FILE is an empty name");
    if (have_output && output.empty()) return usage_error("OUT is an empty name");
    const bool to_standard_output = have_output && output == "-";
    if (have_output && !to_standard_output &&
        zp::same_existing_file(file_name_text(output), input == "-" ? zp::text() : file_name_text(input)))
        return usage_error("OUT '" + output + "' is the file being analysed; it would be overwritten");

    zp::xref_model model;
    {
        zp::loaded_source loaded = input == "-" ? zp::read_standard_input() : zp::read_source_file(file_name_text(input));
        const zp::text name = input == "-" ? zp::text(u"standard input") : file_name_text(input);
        if (!loaded.failure.empty()) return fail(zp::source_read_failure_message(name, loaded.failure));
        if (loaded.looks_binary) note(zp::not_program_text_message(name));
        model = zp::analyse_owned_source(std::move(loaded.source), zp::build_keyword_list(), zp::analysis_options{.positions = false, .threads = threads});
    }  // the source goes before the report is written out

    if (have_output) {
        zp::report_file_writer writer;
        zp::text failure;
        if (to_standard_output) writer.open_standard_output();
        else failure = writer.open_file(file_name_text(output));
        if (failure.empty()) {
            zp::write_report(model, u"\r\n", true, [&writer](zp::text_view piece) { writer.append(piece); }, {}, threads);
            failure = writer.commit();
        }
        const zp::text name = to_standard_output ? zp::text(u"standard output") : file_name_text(output);
        if (!failure.empty()) return fail(zp::report_write_failure_message(name, failure));
        return 0;
    }
    bool written = true;
    std::string bytes;
    zp::write_report(model, u"\n", true, [&](zp::text_view piece) {
        put_utf8(bytes, piece);
        written = written && std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    }, {}, threads);
    if (!written || std::fflush(stdout) != 0) return fail(u"could not write the report to standard output");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Whatever was started is abandoned on the way out: no report file is written.
        std::fputs("zarnetplus-cli: out of memory\n", stderr);
        return 1;
    }
}

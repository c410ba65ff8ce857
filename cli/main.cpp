// zarnetplus-cli: prints the cross-reference report of one program, or writes
// it to a report file as the desktop program's Save button does; or writes
// the program's hyperlinked HTML site, or prints its call graph in DOT.

#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "analysis/report_text.h"
#include "cli/dot_output.h"
#include "cli/html_output.h"
#include "shell/include_files.h"
#include "shell/report_file.h"
#include "shell/source_file.h"
#include "shell/status_messages.h"

namespace {

const char usage[] =
    "Usage: zarnetplus-cli [--format report|html|dot] [--follow-includes] [-o OUT] FILE\n"
    "\n"
    "Prints the cross-reference report of the BASIC program FILE: how many\n"
    "functions, cfunctions, csubs, subroutines and fonts it defines, and every\n"
    "name it uses with its scope, type marker and the lines that refer to it.\n"
    "FILE is read as Windows-1252 text; '-' reads standard input.\n"
    "\n"
    "Options:\n"
    "  -o OUT     write the report to OUT (Windows-1252, CR LF line ends) instead\n"
    "             of printing it (UTF-8, LF line ends); with --format html the\n"
    "             folder the site is written to\n"
    "  --format report|html|dot\n"
    "             report: the cross-reference report (the default);\n"
    "             html: a browsable site in the folder OUT (index.html, one page\n"
    "             per source file, the call graph drawn by Graphviz's dot when it\n"
    "             is installed); dot: the call graph in Graphviz's DOT language\n"
    "  --follow-includes\n"
    "             read the files that #INCLUDE lines name as part of the program\n"
    "  --force    with --format html: write the site into a folder that holds\n"
    "             other files too (they are left alone; a file of the same name\n"
    "             as a page is never replaced)\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when FILE cannot be read or OUT cannot be\n"
    "written (or holds other files), 2 on a usage error.\n";

int usage_error(const std::string& message) {
    std::fprintf(stderr, "zarnetplus-cli: %s\nTry 'zarnetplus-cli --help' for more information.\n", message.c_str());
    return 2;
}

std::string utf8(zp::text_view t) {
    std::string bytes = zp::utf8_bytes(t);
    bytes.pop_back();
    return bytes;
}

int fail(zp::text_view message) {
    std::fprintf(stderr, "zarnetplus-cli: %s\n", utf8(message).c_str());
    return 1;
}

zp::text file_name_text(const std::string& argument) {
    return zp::text_from_bytes(argument, -1, zp::text_encoding::utf8);
}

enum class output_format { report, html, dot };

// The program as analysed: the whole text, its files and each file's own text.
struct read_program {
    zp::expanded_program program;
    std::vector<zp::text> file_texts;
};

read_program whole_program(const zp::text& name, zp::text source, bool follow_includes) {
    read_program read;
    if (!follow_includes) {
        read.program.files.push_back(name);
        read.program.source = source;
        read.file_texts.push_back(std::move(source));
        return read;
    }
    std::map<zp::text, zp::text> texts;
    read.program = zp::expand_includes(name, source, [&](zp::text_view path) {
        zp::included_file file = zp::read_include_file(path);
        texts.emplace(zp::text(path), file.source);
        return file;
    });
    read.file_texts.push_back(std::move(source));
    for (std::size_t k = 1; k < read.program.files.size(); ++k) read.file_texts.push_back(texts[read.program.files[k]]);
    for (const zp::include_problem& problem : read.program.problems)
        std::fprintf(stderr, "zarnetplus-cli: %s\n", utf8(zp::include_problem_message(read.program, problem)).c_str());
    return read;
}

bool write_all(const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Large buffers (the source, the table text, the report) are mapped on
    // their own, so each one's memory goes back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    std::string input, output;
    bool have_input = false, have_output = false, follow_includes = false, force = false;
    output_format format = output_format::report;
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
        if (argument == "--format") {
            if (++k >= argc) return usage_error("--format needs report, html or dot");
            const std::string_view name = argv[k];
            if (name == "report") format = output_format::report;
            else if (name == "html") format = output_format::html;
            else if (name == "dot") format = output_format::dot;
            else return usage_error("unknown format '" + std::string(name) + "' (report, html or dot)");
        } else if (argument == "--follow-includes") {
            follow_includes = true;
        } else if (argument == "--force") {
            force = true;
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
    if (format == output_format::html && !have_output) return usage_error("--format html needs -o FOLDER");
    if (force && format != output_format::html) return usage_error("--force goes with --format html");

    if (format != output_format::report || follow_includes) {
        const zp::text name = input == "-" ? zp::text(u"standard input") : file_name_text(input);
        zp::loaded_source loaded = input == "-" ? zp::read_standard_input() : zp::read_source_file(name);
        if (!loaded.failure.empty()) return fail(zp::source_read_failure_message(name, loaded.failure));
        const zp::keyword_list keywords = zp::build_keyword_list();
        const read_program read = whole_program(name, std::move(loaded.source), follow_includes);
        const zp::xref_model model = zp::analyse_program(read.program.source, keywords,
                                                         zp::analysis_options{.positions = format != output_format::report});
        if (format == output_format::html) {
            const zp::html_site site = zp::html_output(model, read.program, read.file_texts, keywords);
            for (const std::string& note : site.notes) std::fprintf(stderr, "zarnetplus-cli: %s\n", note.c_str());
            const std::string failure = zp::write_site_folder(output, site.files, force);
            if (!failure.empty()) return fail(file_name_text(failure));
            return 0;
        }
        const zp::line_label label = [&](zp::text& out, int line) { zp::append_line_reference(out, read.program, line); };
        if (format == output_format::report && have_output) {
            zp::text whole;
            zp::write_report(model, u"\r\n", false, [&](zp::text_view piece) { whole += piece; }, label);
            const zp::text failure = zp::write_report_file(file_name_text(output), whole);
            if (!failure.empty()) return fail(zp::report_write_failure_message(file_name_text(output), failure));
            return 0;
        }
        std::string bytes;
        if (format == output_format::dot) bytes = zp::dot_output(model, read.program.source);
        else zp::write_report(model, u"\n", true, [&](zp::text_view piece) { bytes += utf8(piece); }, label);
        if (have_output) {
            std::FILE* file = std::fopen(output.c_str(), "wb");
            const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            if (!file || std::fclose(file) != 0 || !written)
                return fail(u"could not write " + file_name_text(output));
            return 0;
        }
        if (!write_all(bytes)) return fail(u"could not write to standard output");
        return 0;
    }

    zp::xref_model model;
    {
        zp::loaded_source loaded = input == "-" ? zp::read_standard_input() : zp::read_source_file(file_name_text(input));
        if (!loaded.failure.empty())
            return fail(zp::source_read_failure_message(input == "-" ? u"standard input" : file_name_text(input), loaded.failure));
        model = zp::analyse_program(loaded.source, zp::build_keyword_list(), zp::analysis_options{.positions = false});
    }  // the source goes before the report is written out

    if (have_output) {
        zp::text failure = zp::write_report_file(file_name_text(output), zp::report_text(model, u"\r\n"));
        if (!failure.empty()) return fail(zp::report_write_failure_message(file_name_text(output), failure));
        return 0;
    }
    bool written = true;
    zp::write_report(model, u"\n", true, [&](zp::text_view piece) {
        const std::string bytes = utf8(piece);
        written = written && std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    });
    if (!written || std::fflush(stdout) != 0) return fail(u"could not write the report to standard output");
    return 0;
}

// zarnetplus-cli: writes the cross-reference of one program, as the report
// the desktop program shows, as JSON or as a tags file, or its diagnostics as
// compilers print them, to standard output or to a file; or the program's
// hyperlinked HTML site into a folder, or its call graph in DOT.

#ifdef __linux__
#include <malloc.h>
#endif

#include <getopt.h>

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/parallel_work.h"
#include "cli/format_table.h"
#include "cli/project_tags.h"
#include "files/include_files.h"
#include "files/keyword_files.h"
#include "files/native_name.h"
#include "files/platform_files.h"
#include "files/report_file.h"
#include "files/source_file.h"
#include "files/status_messages.h"
#include "platform/memory_pages.h"
#include "text/visible_controls.h"
#ifndef _WIN32
#include "site/html_output.h"
#endif

namespace {

// Printed directly before usage_options, so it ends with the "Options:" line. The html form is
// compiled in under the same condition as the html entry of the format table; the two conditions
// have to agree.
const char usage_head[] =
    "Usage: zarnetplus-cli [OPTION]... FILE\n"
    "       zarnetplus-cli --format tags [OPTION]... [-R FOLDER]... [FILE]...\n"
#ifndef _WIN32
    "       zarnetplus-cli --format html [--follow-includes [--include-root DIR]...\n"
    "                      [--drive-root DIR]] [--force] -o FOLDER FILE\n"
#endif
    "       zarnetplus-cli --format source [--indent N] [--keyword-case CASE]\n"
    "                      [--spacing keep|normal] [--in-place] FILE\n"
    "\n"
    "Writes the cross-reference of the BASIC program FILE: how many functions,\n"
    "cfunctions, csubs, subroutines and fonts it defines, and every name it uses\n"
    "with its scope, type marker and the lines that refer to it.\n"
    "FILE is read as Windows-1252 text; '-' reads standard input.\n"
    "\n"
    "Options:\n";
// The limits quoted here are enforced elsewhere: 0 to 16 for --indent and the levels of --severity
// while options are parsed, the exit statuses where the output is written. A change there needs
// one here too. The text goes through fputs, so the percent sign among the type suffixes is
// printed as it stands.
const char usage_options[] =
    "  --format report  the report of the desktop program (the default)\n"
    "  --format json    one JSON document (UTF-8) with the files, the census, the\n"
    "                   procedures and every report row with its line references\n"
    "                   and the positions of its words\n"
    "  --format tags    a tags file (extended ctags format, sorted with letter\n"
    "                   case folded) for vim and other ctags-aware editors:\n"
    "                   procedures, fonts, labels, global variables and declared\n"
    "                   locals; a name with a type suffix ($ % & !) has a second\n"
    "                   tag without it (field suffix:). It alone takes several\n"
    "                   FILEs and -R: one tags file of all their programs, each\n"
    "                   with its #INCLUDE files, every file's tags once, paths\n"
    "                   relative to the tags file\n"
#ifndef _WIN32
    "  --format html    a browsable site in the folder given by -o: index.html\n"
    "                   with a filter of every name, the summary, the procedures,\n"
    "                   the globals, the whole table and the call graph (drawn by\n"
    "                   Graphviz's dot when it is installed); pages per source\n"
    "                   file with every name linked to its declaration; each\n"
    "                   procedure's callers and callees, listed and drawn; the\n"
    "                   diagnostics (at the severities of --severity); long\n"
    "                   tables and files continue on further pages; the pages\n"
    "                   need no server\n"
#endif
    "  --format dot     the call graph in Graphviz's DOT language\n"
    "  --format check   the program's diagnostics, one line each in source order,\n"
    "                   as compilers print them:\n"
    "                   FILE:LINE:COLUMN: SEVERITY: MESSAGE [CODE]\n"
    "                   (the column counted in characters); nothing for a clean\n"
    "                   program, else a last line on standard error:\n"
    "                   N errors, N warnings, N notes\n"
    "                   CODE and its default severity:\n"
    "                     undeclared          error    a name that nothing declares,\n"
    "                                         or note  once per scope; an error when\n"
    "                                                  the program has Option Explicit\n"
    "                     unusedLocal         warning  a name declared in a\n"
    "                                                  procedure and never used\n"
    "                     duplicateProcedure  error    a procedure defined again\n"
    "                     notAProcedure       warning  a statement that calls a\n"
    "                                                  name that is no procedure\n"
    "                     missingInclude      error    an #INCLUDE file that could\n"
    "                                                  not be read (with\n"
    "                                                  --follow-includes)\n"
    "                     includeCase         note     an #INCLUDE file found\n"
    "                                                  only with letter case\n"
    "                                                  ignored (with\n"
    "                                                  --follow-includes)\n"
    "                     missingLabel        error    a GoTo, GoSub or Restore\n"
    "                                                  target that no line\n"
    "                                                  defines (silent while an\n"
    "                                                  #INCLUDE file is unread)\n"
    "                     argumentCount       warning  a call that passes more\n"
    "                                                  arguments than the Sub or\n"
    "                                                  Function has parameters\n"
    "                     constAssigned       error    a name that Const\n"
    "                                                  declared, given a value\n"
    "                     globalLoopVariable  warning  a global as the variable\n"
    "                                                  of a For loop in a\n"
    "                                                  procedure\n"
    "                   Commands and functions of newer versions of the dialect\n"
    "                   (Inc total, Bound(a()), MM.INFO(FONTWIDTH)), the words\n"
    "                   commands take as their own (Open f$ For Output) and the\n"
    "                   pin names GP0 to GP47 are no names.\n"
    "                   At most one diagnostic stands on a word.\n"
    "                   A comment ' zarnetplus-ignore CODE[,CODE...] at the end of\n"
    "                   a line silences those codes there; alone on its line, on\n"
    "                   the next line; without codes, every code\n"
    "  --format sarif   the same diagnostics as a SARIF 2.1.0 log for code-scanning\n"
    "                   services: file names relative to FILE's folder (the base\n"
    "                   SRCROOT), columns counted in characters\n"
    "  --format source  the program itself laid out: each line indented by the\n"
    "                   blocks it stands in (procedure bodies, For, Do, While, a\n"
    "                   multi-line If, Select Case), in FILE's own encoding with\n"
    "                   its line ends; labels, strings, comments, tab-led lines\n"
    "                   and the bodies of CFunction, CSub and DefineFont blocks\n"
    "                   stay as written, and what the program means never changes\n"
    "  --indent N\n"
    "             with --format source: N spaces a block level (0 to 16; default 2)\n"
    "  --keyword-case keep|upper|lower|title\n"
    "             with --format source: the letter case of keywords (default keep)\n"
    "  --spacing keep|normal\n"
    "             with --format source: normal puts one space around binary\n"
    "             operators, none after a unary minus, one after , and ; and none\n"
    "             before them (default keep)\n"
    "  --in-place\n"
    "             with --format source: write the laid-out program back into FILE\n"
    "             (replaced whole once written; left alone when nothing changes;\n"
    "             zero or Ctrl-Z padding is not written back, which standard error\n"
    "             says)\n"
    "  --severity CODE=LEVEL\n"
#ifdef _WIN32
    "             with --format check, sarif or json: report CODE as LEVEL,\n"
#else
    "             with --format check, sarif, json or html: report CODE as\n"
#endif
    "             LEVEL, one of error, warning, note or off (left out); may\n"
    "             be repeated. The other formats list no diagnostics and\n"
    "             refuse it\n"
#ifndef _WIN32
    "  --force    with --format html: write the site into a folder that holds\n"
    "             other files too; they are left alone, and a file of the name\n"
    "             of a page that this command did not write is never replaced\n"
#endif
    "  --follow-includes\n"
    "             analyse the whole program: every line #INCLUDE \"NAME\" is\n"
    "             replaced by the lines of NAME (found beside the file that\n"
    "             includes it; A:/ or B:\\ stands for FILE's folder or the\n"
    "             --drive-root folder). A NAME that names no file as written\n"
    "             is looked for with letter case ignored, as the devices do;\n"
    "             the file found is used and noted (includeCase; on standard\n"
    "             error for the formats that list no diagnostics), several\n"
    "             matches are an error. The report then lists the files read\n"
    "             and writes line references as N for FILE and F:N for the\n"
    "             F-th file listed. Only regular files inside FILE's folder,\n"
    "             an --include-root or the --drive-root folder are read, each\n"
    "             file once, whatever path leads to it (links, a second\n"
    "             spelling); a second #INCLUDE of a file is a warning. A whole\n"
    "             program of more than 268435456 characters is not analysed\n"
    "  --include-root DIR\n"
    "             with --follow-includes: also read included files that lie\n"
    "             inside DIR (links resolved; a folder, not a file); may be\n"
    "             given several times\n"
    "  --drive-root DIR\n"
    "             with --follow-includes: the folder that A:/, A:\\, B:/ and B:\\\n"
    "             stand for, the root of the device's drive (by default FILE's\n"
    "             folder); included files may come from inside it too. At most\n"
    "             once\n"
    "  -R FOLDER  with --format tags: every .bas file (in any letter case) of\n"
    "             the folder tree is a main program; may be repeated\n"
    "  --keywords KEYFILE\n"
    "             add the words of KEYFILE to the keywords (repeatable): the\n"
    "             commands of newer versions of the dialect, which then are no\n"
    "             names. Words are separated by blanks or line ends, letter case\n"
    "             is ignored, ' starts a comment, and a word ending in * stands\n"
    "             for every word it begins (mm.*). Besides, the nearest file\n"
    "             .zarnetplus-keywords in FILE's folder or above it (up to a\n"
    "             folder holding .git, the home folder or the root; for standard\n"
    "             input, from the current folder) is used, unless it lies in or\n"
    "             above a folder that others than its owner may write to, or\n"
    "             belongs to neither the user nor root\n"
    "  --no-keyword-files\n"
    "             use no .zarnetplus-keywords file found beside FILE\n"
    "  -o OUT, --output OUT\n"
    "             write to OUT instead of standard output; a report is then\n"
    "             written as the desktop program saves it (Windows-1252, CR LF\n"
    "             line ends), on standard output it is UTF-8 with LF line ends.\n"
    "             OUT '-' is standard output, the same bytes as without -o.\n"
    "             OUT is replaced only once the whole output is written, and\n"
    "             never when it is FILE, a file it includes or a keyword file read\n"
    "  -j N       use N threads (default: one per CPU this process may use, as\n"
    "             its affinity and CPU quota allow; -j 1 for one thread); the\n"
    "             output is the same for every N\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Options may stand before or after FILE and long ones be abbreviated while\n"
    "they stay unambiguous (--form json). \"--\" ends the options, so that a\n"
    "FILE may begin with '-'.\n"
    "Values may be attached: -oOUT, -j4, --output=OUT, --format=json.\n"
    "\n"
    "Zero bytes, the padding of files saved by the devices, are left out.\n"
    "A FILE that looks binary (many control bytes) is still analysed;\n"
    "a note on standard error says so (--format check then lists nothing).\n"
    "A missing #INCLUDE file is told on standard error, with --format check\n"
    "as its diagnostic instead.\n"
    "\n"
    "Exit status: 0 on success, 1 when FILE or a KEYFILE cannot be read or OUT cannot be\n"
    "written (or, for a site, the folder holds other files, or the whole\n"
    "program is too large), 2 on a usage\n"
    "error, 3 when the output was written but could not be made whole: some\n"
    "#INCLUDE files could not be read, lie outside the include roots, are\n"
    "included twice or form a cycle (each one is reported on standard error\n"
    "with the including file and line), or some tags could not be written\n"
    "(file names holding a tab or a line break; each one is reported), 4 when\n"
    "the check or SARIF format listed an error or a warning; 1, 2 and 3 take\n"
    "precedence over 4.\n";

// Filled by parse_options and then passed by reference to the steps that follow. Once parsing has
// succeeded, format is not null, and input is empty only when folders has an entry. run changes
// two fields afterwards: threads, and the severities when the check format meets a source that
// looks binary.
struct command_options {
    // Both hold the bytes of the argument as given and are converted with file_name_text where a
    // file function needs them. The value "-" stands for standard input or standard output.
    std::string input, output;
    std::vector<std::string> include_roots;
    // Several FILEs and the folders of -R, for a format that takes several.
    std::vector<std::string> more_inputs, folders;
    // An optional, so that a second --drive-root can be told from the first and refused.
    std::optional<std::string> drive_root;
    // have_output tells an empty OUT, which is a usage error, from no -o at all, which means
    // standard output. severity_given is kept apart because a --severity that repeats a default
    // leaves the severities as they were, yet must still be refused by a format that lists no
    // diagnostics.
    bool have_output = false, follow_includes = false, force = false, severity_given = false;
    // Zero means that no -j was given. run replaces it with the count from zp::thread_count before
    // any reading or analysis begins.
    int threads = 0;
    zp::keyword_choice keywords;
    const zp::output_format* format = nullptr;
    zp::diagnostic_severities severities = zp::default_severities();
    // --format source: how the program is laid out, and whether it is written back into FILE.
    zp::layout_options layout;
    // layout_given is set even when the value equals the default, so that --indent is refused for
    // the other formats whatever its number is.
    bool layout_given = false, in_place = false;
};

// Messages name files by the bytes the user gave, their control characters
// made visible: a line feed or an escape sequence in a name must not forge a
// line or drive the terminal.
std::string shown_bytes(zp::text_view message) { return zp::name_bytes(zp::with_visible_controls(message)); }

// Takes bytes, since most messages quote an argument; they become text so that shown_bytes can
// treat them, and then bytes again. It returns the exit status 2, so a caller can end with "return
// usage_error(...)" whether it returns an int or an optional int.
int usage_error(const std::string& message) {
    std::fprintf(stderr, "zarnetplus-cli: %s\nTry 'zarnetplus-cli --help' for more information.\n",
                 shown_bytes(zp::text_from_name_bytes(message)).c_str());
    return 2;
}

// The message is an argument of the format string and never the format itself, so a percent sign
// in a file name is printed as it stands. Leaves the exit status to the caller. write_project_tags
// also hands this function to zp::gather_project_tags.
void warn(zp::text_view message) { std::fprintf(stderr, "zarnetplus-cli: %s\n", shown_bytes(message).c_str()); }

// The counterpart of usage_error for a command line that was understood but could not be carried
// out: one message and status 1, without the hint at --help.
int fail(zp::text_view message) {
    warn(message);
    return 1;
}

zp::text file_name_text(const std::string& argument) { return zp::text_from_name_bytes(argument); }

// Shared by three checks: parse_options compares OUT with FILE, write_project_tags with the
// programs it read, and run with the included files. Each of them comes before write_output begins
// to replace OUT.
int output_is_source(const command_options& options) {
    return usage_error("OUT '" + options.output + "' is the file being analysed; it would be overwritten");
}

// True when OUT is one of the keyword files read.
bool output_is_keyword_file(const command_options& options, const zp::program_keywords& keywords) {
    // With no output file there is nothing to overwrite, and the OUT of a site is a folder. The
    // check has to wait until the keywords are read, because only then does keywords.files tell
    // which file was found without being named on the command line.
    if (!options.have_output || options.output == "-" || options.format->is_site) return false;
    const zp::text output = file_name_text(options.output);
    for (const zp::text& file : keywords.files)
        if (zp::same_existing_file(output, file)) return true;
    return false;
}

// The include roots of the program: FILE's folder, every --include-root and the --drive-root.
std::vector<zp::text> include_roots(const command_options& options, const zp::text& input_name) {
    // Only the folders named by options are gathered here. The zp:: in the return matters: without
    // it the name would mean this function, whose parameters do not fit the call.
    std::vector<zp::text> more;
    for (const std::string& folder : options.include_roots) more.push_back(file_name_text(folder));
    if (options.drive_root) more.push_back(file_name_text(*options.drive_root));
    return zp::include_roots(input_name, more);
}

// An empty text stands for "not given"; read_whole_program and whole_program_options both receive
// it in that form.
zp::text drive_root(const command_options& options) {
    return options.drive_root ? file_name_text(*options.drive_root) : zp::text();
}

// Says on standard error what the whole program's expansion found: the
// files left out, and, for a format that lists no diagnostics, the names
// found by ignoring letter case. The exit status when the program is too
// large to be analysed.
std::optional<int> tell_include_findings(const command_options& options, const zp::expanded_program& program) {
    // Comes first because it ends the command: the single message about the size is printed, the
    // other problems are not, and the caller gets status 1 to return.
    if (const zp::include_problem* too_large = zp::program_too_large(program))
        return fail(zp::include_problem_message(program, *too_large));
    // The check format lists each problem as its diagnostic.
    const bool listed = options.format->write == zp::write_check_format &&
                        options.severities[std::size_t(zp::diagnostic_code::missing_include)] != zp::diagnostic_severity::off;
    // With --format check a problem would otherwise be told twice, as a diagnostic and as a
    // warning. When --severity missingInclude=off removes the diagnostic, listed is false and the
    // warning comes back, so the problem is still told once. The same happens when run has turned
    // every severity off for a binary-looking source.
    for (const zp::include_problem& problem : program.problems)
        if (!listed) warn(zp::include_problem_message(program, problem));
    // A wider test than the one above: json, sarif and html carry these notes in their output as
    // well as check does, so standard error gets them only for formats such as report, tags and
    // dot.
    if (!options.format->shows_diagnostics)
        for (const zp::include_case_note& note : program.case_notes) {
            const zp::text message = zp::include_case_message(program, note);
            // Puts the word "note" behind the place at the front of the message: "PLACE: TEXT" is
            // cut before its first ": " and becomes "PLACE: note: TEXT". The message has to
            // contain ": ", since substr throws when it is given npos as its start.
            const std::size_t place_end = message.find(u": ");
            warn(message.substr(0, place_end) + u": note" + message.substr(place_end));
        }
    // No status means that the caller goes on. Problems other than the size do not stop it here;
    // they turn into status 3 at the end.
    return std::nullopt;
}

// True when OUT is one of the included files (the main file is checked before reading).
bool output_is_included(const command_options& options, const zp::expanded_program& program) {
    if (!options.have_output || options.output == "-") return false;
    const zp::text output = file_name_text(options.output);
    // Entry 0 is FILE itself, so the included files begin at 1.
    for (std::size_t k = 1; k < program.files.size(); ++k)
        if (zp::same_existing_file(output, program.files[k])) return true;
    return false;
}

// Removes what killed runs writing OUT left beside it.
void remove_leftover_temporaries_of(const zp::text& output) {
    // The folder keeps its separator: "out/all.tags" is split into "out/" and "all.tags". A bare
    // "all.tags" has no separator and gives an empty folder and the whole name.
    const std::size_t separator = output.find_last_of(u"/\\");
    const zp::text folder = separator == zp::text::npos ? zp::text() : output.substr(0, separator + 1);
    zp::remove_leftover_temporaries(folder, separator == zp::text::npos ? output : output.substr(separator + 1));
}

// CODE=LEVEL of --severity into the severities; false when it names no code or level.
bool set_severity(std::string_view setting, zp::diagnostic_severities& severities) {
    // The first equals sign splits the setting, so "undeclared=off" gives the code "undeclared"
    // and the level "off". In "undeclared=off=x" the level is "off=x", which matches none of the
    // four and is refused.
    const std::size_t equals = setting.find('=');
    if (equals == std::string_view::npos) return false;
    const std::optional<zp::diagnostic_code> code = zp::diagnostic_code_named(setting.substr(0, equals));
    const std::string_view level = setting.substr(equals + 1);
    if (!code) return false;
    for (zp::diagnostic_severity severity : {zp::diagnostic_severity::error, zp::diagnostic_severity::warning,
                                             zp::diagnostic_severity::note, zp::diagnostic_severity::off})
        if (level == zp::severity_name(severity)) {
            // The array is indexed by the value of the code, as tell_include_findings does too. It
            // is written only when code and level are both known, so a refused setting changes
            // nothing, and a later --severity for the same code replaces an earlier one.
            severities[static_cast<std::size_t>(*code)] = severity;
            return true;
        }
    return false;
}

// The codes come from the rule table, so a new rule shows up in this message by itself. A
// --severity without any value is reported here too, with an empty setting that the message shows
// as ''.
int severity_error(std::string_view setting) {
    std::string codes;
    for (const zp::diagnostic_rule& rule : zp::diagnostic_rules) (codes += codes.empty() ? "" : "|") += rule.name;
    return usage_error("--severity needs CODE=LEVEL with CODE one of " + codes + " and LEVEL one of error|warning|note|off, not '" +
                       std::string(setting) + "'");
}

// Used both for a -j without a value and for a value that is no number or out of range, so that
// the two give the same message.
int thread_count_error() { return usage_error("-j needs a number of threads from 1 to 256"); }

// The options, or the exit status when the command ends here (help, version,
// usage error). Options are read as getopt_long reads them: in any order
// around FILE, "--" ends them, long options may be abbreviated while they
// stay unambiguous, and values may be attached ("-oOUT", "-j4",
// "--output=OUT").
std::optional<int> parse_options(int argc, char** argv, command_options& options) {
    // The values start at 256, above every character code, so a long option can never be taken for
    // a short one in the switch below. The unknown-option case relies on the same border when it
    // tests optopt.
    enum long_only {
        format_option = 256,
        follow_includes_option,
        include_root_option,
        drive_root_option,
        force_option,
        keywords_option,
        no_keyword_files_option,
        severity_option,
        indent_option,
        keyword_case_option,
        spacing_option,
        in_place_option,
        help_option,
        version_option
    };
    // With a null third member getopt_long returns the fourth one. "--output" returns 'o' and so
    // shares the case of -o, with its refusal of a second use; the entry of zeros ends the table.
    static const option long_options[] = {
        {"format", required_argument, nullptr, format_option},
        {"follow-includes", no_argument, nullptr, follow_includes_option},
        {"include-root", required_argument, nullptr, include_root_option},
        {"drive-root", required_argument, nullptr, drive_root_option},
        {"force", no_argument, nullptr, force_option},
        {"keywords", required_argument, nullptr, keywords_option},
        {"no-keyword-files", no_argument, nullptr, no_keyword_files_option},
        {"severity", required_argument, nullptr, severity_option},
        {"indent", required_argument, nullptr, indent_option},
        {"keyword-case", required_argument, nullptr, keyword_case_option},
        {"spacing", required_argument, nullptr, spacing_option},
        {"in-place", no_argument, nullptr, in_place_option},
        {"output", required_argument, nullptr, 'o'},
        {"help", no_argument, nullptr, help_option},
        {"version", no_argument, nullptr, version_option},
        {nullptr, 0, nullptr, 0},
    };
    // Only the name is kept while options are read, and it is looked up once after the loop. A
    // later --format therefore replaces an earlier one: "--format json --format tags" writes tags,
    // and a wrong name is refused only if it is the last.
    std::string format_name = "report";
    opterr = 0;  // the messages below name the command and the accepted values
    // getopt_long keeps its place in this global; 1 is the first argument after the program's
    // name.
    optind = 1;
    for (;;) {
        const int previous = optind;
        // The colon at the front makes a missing value come back as ':' instead of '?', which lets
        // the switch say what that option needs. The colons after o, j and R mark the short
        // options that require a value; h takes none.
        const int choice = getopt_long(argc, argv, ":ho:j:R:", long_options, nullptr);
        // At the end of the options optind stands on the first argument that is not one. The code
        // after the loop takes FILE and any further names from there.
        if (choice == -1) break;
        const std::string given = previous < argc ? argv[previous] : "";
        switch (choice) {
            case 'h':
            case help_option:
                // Help ends the command at once, so options behind it are not looked at, while a
                // wrong option before it has already ended with status 2. It goes to standard
                // output, as it is what was asked for.
                std::fputs(usage_head, stdout);
                std::fputs(usage_options, stdout);
                return 0;
            case version_option:
                std::printf("zarnetplus-cli %s\n", ZP_VERSION);
                return 0;
            case 'j': {
                const std::string_view count = optarg;
                int parsed = 0;
                const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), parsed);
                // The whole value has to be a number: for "4x" the conversion stops before the x
                // and end shows it. An empty value, a leading plus sign and a number too large for
                // an int come back as errors from from_chars.
                if (error != std::errc() || end != count.data() + count.size() || parsed < 1 || parsed > 256)
                    return thread_count_error();
                options.threads = parsed;
                break;
            }
            case 'o':
                // A repeated -o is refused, unlike -j and --format, where the last value counts.
                if (options.have_output) return usage_error("-o given twice");
                options.output = optarg;
                options.have_output = true;
                break;
            case format_option:
                format_name = optarg;
                break;
            case 'R':
                // getopt_long only guarantees that a value is there; -R '' passes it as an empty
                // string, which has to be refused here.
                if (optarg[0] == '\0') return usage_error("-R needs a folder");
                options.folders.emplace_back(optarg);
                break;
            case keywords_option:
                if (optarg[0] == '\0') return usage_error("--keywords needs a file name");
                options.keywords.named.push_back(file_name_text(optarg));
                break;
            case no_keyword_files_option:
                // Turns off only the search for a keyword file near FILE. Files named with
                // --keywords stay in the list, whichever option comes first.
                options.keywords.discover = false;
                break;
            case severity_option:
                if (!set_severity(optarg, options.severities)) return severity_error(optarg);
                options.severity_given = true;
                break;
            case follow_includes_option:
                options.follow_includes = true;
                break;
            case indent_option: {
                const std::string_view width = optarg;
                int parsed = -1;
                const auto [end, error] = std::from_chars(width.data(), width.data() + width.size(), parsed);
                // Unlike the thread count, 0 is accepted here and means no indentation. from_chars
                // reads a minus sign, so "-1" is a valid number that only the range test refuses.
                if (error != std::errc() || end != width.data() + width.size() || parsed < 0 || parsed > 16)
                    return usage_error("--indent needs a number of spaces from 0 to 16");
                options.layout.indent = parsed;
                options.layout_given = true;
                break;
            }
            case keyword_case_option: {
                const std::optional<zp::keyword_case> wanted = zp::keyword_case_named(optarg);
                if (!wanted) return usage_error("--keyword-case needs one of keep|upper|lower|title, not '" + std::string(optarg) + "'");
                options.layout.keywords = *wanted;
                options.layout_given = true;
                break;
            }
            case spacing_option: {
                const std::optional<zp::operator_spacing> wanted = zp::operator_spacing_named(optarg);
                if (!wanted) return usage_error("--spacing needs one of keep|normal, not '" + std::string(optarg) + "'");
                options.layout.spacing = *wanted;
                options.layout_given = true;
                break;
            }
            case in_place_option:
                options.in_place = true;
                break;
            case include_root_option:
                // The folder is checked while options are read, before any source is opened. A
                // path that cannot be resolved is reported first, so the next test can tell a file
                // from a folder. What is stored is the name as given, not the resolved path.
                if (zp::real_path(file_name_text(optarg)).empty())
                    return usage_error("--include-root '" + std::string(optarg) + "': no such folder");
                if (zp::file_exists(file_name_text(optarg)))
                    return usage_error("--include-root '" + std::string(optarg) + "': a file, not a folder");
                options.include_roots.emplace_back(optarg);
                break;
            case drive_root_option:
                if (options.drive_root) return usage_error("--drive-root given twice");
                // The same two tests as for --include-root, joined because both give one message
                // here.
                if (zp::real_path(file_name_text(optarg)).empty() || zp::file_exists(file_name_text(optarg)))
                    return usage_error("--drive-root '" + std::string(optarg) + "': no such folder");
                options.drive_root = optarg;
                break;
            case force_option:
                options.force = true;
                break;
            // For a missing value optopt holds the short letter or the fourth member of the long
            // option's table entry. "--output" without a value therefore arrives as 'o' and gets
            // the message of -o.
            case ':':
                if (optopt == 'o') return usage_error("-o needs a file name");
                if (optopt == 'j') return thread_count_error();
                if (optopt == 'R') return usage_error("-R needs a folder");
                if (optopt == format_option) return usage_error("--format needs one of " + zp::output_format_names());
                if (optopt == keywords_option) return usage_error("--keywords needs a file name");
                if (optopt == severity_option) return severity_error("");
                if (optopt == include_root_option) return usage_error("--include-root needs a folder");
                if (optopt == drive_root_option) return usage_error("--drive-root needs a folder");
                if (optopt == indent_option) return usage_error("--indent needs a number of spaces from 0 to 16");
                if (optopt == keyword_case_option) return usage_error("--keyword-case needs one of keep|upper|lower|title");
                if (optopt == spacing_option) return usage_error("--spacing needs one of keep|normal");
                return usage_error("option '" + given + "' needs a value");
            default:
                // An unknown short option leaves its letter in optopt, which the message then
                // names. For an unknown or ambiguous long option optopt is 0, and the argument as
                // typed is shown instead.
                if (optopt != 0 && optopt < 256) return usage_error("unknown option '-" + std::string(1, char(optopt)) + "'");
                return usage_error("unknown or ambiguous option '" + given + "'");
        }
    }
    // The checks from here on compare options with each other, so they wait until the whole
    // command line is read; that is what lets options stand in any order. A folder from -R is
    // enough without a FILE.
    if (optind >= argc && options.folders.empty()) return usage_error("no FILE given");
    if (optind < argc) options.input = argv[optind];
    for (int k = optind + 1; k < argc; ++k) options.more_inputs.emplace_back(argv[k]);
#ifdef _WIN32
    // Answered before the lookup, because the table has no html entry on Windows and the general
    // message would only call the format unknown.
    if (format_name == "html")
        return usage_error("--format html is not built for Windows; --format dot gives the call graph");
#endif
    options.format = zp::find_output_format(format_name);
    if (options.format == nullptr)
        return usage_error("unknown format '" + format_name + "' (one of " + zp::output_format_names() + ")");
    // The formats that do take several files are read from the table, so the message follows it
    // when another entry gets the property.
    if ((!options.more_inputs.empty() || !options.folders.empty()) && !options.format->takes_several_files)
        return usage_error("only one FILE can be analysed with --format " + format_name + "; several FILEs and -R go with --format " +
                           zp::output_format_names(&zp::output_format::takes_several_files));
    if (options.severity_given && !options.format->lists_diagnostics)
        return usage_error("--format " + format_name + " lists no diagnostics; --severity goes with --format " +
                           zp::output_format_names(&zp::output_format::lists_diagnostics));
    // Standard input can be only a single FILE: as soon as there is a second FILE or a -R folder,
    // "-" is refused in every place. options.input is empty here when only folders were given,
    // which is allowed.
    if (!options.more_inputs.empty() || !options.folders.empty()) {
        for (const std::string& input : options.more_inputs)
            if (input.empty() || input == "-") return usage_error("several FILEs need names, not '" + input + "'");
        if (options.input == "-") return usage_error("several FILEs need names, not '-'");
    }
    if (options.input.empty() && options.folders.empty()) return usage_error("FILE is an empty name");
    if (options.have_output && options.output.empty()) return usage_error("OUT is an empty name");
    // Done before anything is read. When FILE is standard input an empty text is compared instead
    // of "-", so an existing file that happens to be named "-" is not taken for the input. Further
    // FILEs are not compared here; write_project_tags finds them through the programs gathered.
    if (options.have_output && options.output != "-" &&
        zp::same_existing_file(file_name_text(options.output),
                               options.input == "-" ? zp::text() : file_name_text(options.input)))
        return output_is_source(options);
    // From here on write_site can use options.output as the name of its folder without testing it
    // again.
    if (options.format->is_site && (!options.have_output || options.output == "-"))
        return usage_error("--format html needs -o FOLDER");
    if (options.force && !options.format->is_site) return usage_error("--force goes with --format html");
    const bool lays_out = options.format->lays_out;
    if ((options.layout_given || options.in_place) && !lays_out)
        return usage_error("--indent, --keyword-case, --spacing and --in-place go with --format source");
    if (lays_out && options.follow_includes) return usage_error("--format source lays out FILE alone; --follow-includes does not go with it");
    // Standard input has no file to write back to, and -o would name a second place for the same
    // output. After this check run can send --in-place to write_in_place without looking at OUT.
    if (options.in_place && (options.input == "-" || options.have_output))
        return usage_error("--in-place writes FILE back: it needs a FILE, not standard input, and no -o");
    // Several FILEs or -R folders are exempt, since write_project_tags passes the include roots on
    // without asking for --follow-includes.
    if (!options.include_roots.empty() && !options.follow_includes && options.more_inputs.empty() && options.folders.empty())
        return usage_error("--include-root goes with --follow-includes");
    if (options.drive_root && !options.follow_includes) return usage_error("--drive-root goes with --follow-includes");
    return std::nullopt;
}

using output_writer = std::function<zp::format_outcome(zp::text_view output_name, const zp::byte_sink& out)>;

// Writes the output to the file of -o, which replaces the old file only once
// every byte is written, or to standard output (also for -o -, with the same
// bytes). The exit status; `incomplete` when the input could not be read whole.
int write_output(const command_options& options, const output_writer& write, bool incomplete) {
    // Both "no -o" and "-o -" end up as standard output. The writer then gets an empty output
    // name, which is how a format learns that there is no file.
    const bool to_file = options.have_output && options.output != "-";
    const zp::text output_name = to_file ? file_name_text(options.output) : zp::text();
    // The destructor runs on every way out of the function, also when the writer throws for want
    // of memory. An unfinished replacement is then abandoned and OUT keeps its old content.
    struct replacement {
        zp::file_replacement file;
        ~replacement() { zp::abandon_replacement(file); }  // nothing once committed
    } out;
    // An empty text means success throughout this function. If the replacement cannot be started,
    // the writer is not run at all.
    zp::text failure = to_file ? zp::begin_replacement(out.file, output_name) : zp::text();
    zp::format_outcome outcome;
    if (failure.empty()) {
        // The first failure is kept and the pieces after it are dropped. The format's writer is
        // not told: it runs to its end, and the failure is looked at afterwards.
        outcome = write(output_name, [&](std::string_view piece) {
            if (failure.empty())
                failure = to_file ? zp::write_replacement(out.file, piece) : zp::write_standard_output(piece);
        });
        // The step that puts the new file in place. It is left out if a single piece failed, and
        // the destructor above then gives the replacement up.
        if (failure.empty() && to_file) failure = zp::commit_replacement(out.file);
    }
    // Returned before the outcome's messages are printed: when the output could not be written,
    // what it lacked or found is not reported.
    if (!failure.empty())
        return fail(zp::report_write_failure_message(to_file ? output_name : zp::text(u"standard output"), failure));
    for (const zp::text& message : outcome.missing) warn(message);
    if (!outcome.summary.empty()) std::fprintf(stderr, "%s\n", outcome.summary.c_str());
    // The order of the returns sets which status wins: 1 for a failed write above, then 3, then 4.
    // A check that lists a warning in a program with an unreadable include file therefore ends
    // with 3.
    if (!outcome.missing.empty() || incomplete) return 3;
    return outcome.findings ? 4 : 0;
}

// The form for one analysed program. Any include problem makes the output incomplete and the
// status 3; without --follow-includes the includes pointer is null and the flag stays false.
int write_output(const command_options& options, const zp::analysed_program& program) {
    return write_output(options, [&](zp::text_view output_name, const zp::byte_sink& out) {
        return options.format->write(program, output_name, out);
    }, program.includes && !program.includes->problems.empty());
}

// One tags file of several programs and folder trees.
int write_project_tags(const command_options& options) {
    zp::project_sources sources;
    for (const std::string& input : options.more_inputs) sources.files.push_back(file_name_text(input));
    // FILE goes to the front, so the list keeps the order of the command line. With only -R
    // folders given it is empty and left out.
    if (!options.input.empty()) sources.files.insert(sources.files.begin(), file_name_text(options.input));
    for (const std::string& folder : options.folders) sources.folders.push_back(file_name_text(folder));
    for (const std::string& folder : options.include_roots) sources.include_roots.push_back(file_name_text(folder));
    sources.keywords = options.keywords;
    sources.threads = options.threads;
    const bool to_file = options.have_output && options.output != "-";
    // All programs are read and their tags collected before write_output touches OUT. A failure,
    // or an OUT that turns out to be among the files read, thus ends the command with OUT as it
    // was. The name of OUT is passed here already, which is why the writer below ignores its own
    // parameter.
    zp::project_tags_result gathered =
        zp::gather_project_tags(sources, to_file ? file_name_text(options.output) : zp::text(), warn);
    if (!gathered.failure.empty()) return fail(gathered.failure);
    if (!gathered.output_read.empty()) return output_is_source(options);
    // The lambda moves the tags out of gathered, so it can be run only once. write_output calls
    // its writer at most once, and that has to stay so.
    return write_output(options, [&](zp::text_view, const zp::byte_sink& out) {
        return zp::write_project_tags(std::move(gathered.tags), out);
    }, gathered.incomplete);
}

// `bytes` without the padding the reading rule drops: zero characters, and
// Ctrl-Z ones too when `with_end_marks`.
std::string without_padding(std::string_view bytes, zp::source_encoding encoding, bool with_end_marks) {
    // Lets write_in_place compare a file's raw bytes with the text that was read from it. Padding
    // is left out wherever it stands, not only at the end.
    std::string out;
    const bool units = encoding == zp::source_encoding::utf16le || encoding == zp::source_encoding::utf16be;
    // UTF-16 is walked two bytes at a time, because half of an ordinary character is often zero.
    // In little-endian text the letter A is 41 00: the pair is not all zero and stays, while the
    // pair 00 00 is dropped.
    const std::size_t step = units ? 2 : 1;
    for (std::size_t k = 0; k + step <= bytes.size(); k += step) {
        const std::string_view piece = bytes.substr(k, step);
        const bool zero = piece.find_first_not_of('\0') == std::string_view::npos;
        // The length 2 is given explicitly since a string_view made from the literal alone would
        // end at its zero byte: "\0\x1a" would be empty and "\x1a\0" one byte long.
        const bool end_mark = units ? (piece == std::string_view("\x1a\0", 2) || piece == std::string_view("\0\x1a", 2)) : piece[0] == '\x1a';
        if (!zero && !(with_end_marks && end_mark)) out += piece;
    }
    // A last byte without a partner is not reached by the loop. It is kept, so that the comparison
    // in write_in_place still sees it.
    if (units && bytes.size() % 2 != 0) out += bytes.back();
    return out;
}

// --in-place: FILE replaced by its laid-out text, in the encoding it was read
// in, once that text is whole; left alone when nothing changes. A file whose
// bytes would not come back as they were (bytes that are no text in its
// encoding) is refused; padding that the reading dropped is said.
int write_in_place(const zp::text& name, zp::text_view source, zp::source_encoding encoding, const zp::analysed_program& program) {
    // FILE is read a second time, now as raw bytes. The source passed in is decoded text from
    // which padding may be gone, and only the bytes on disk can show whether writing back would
    // lose something.
    std::string original;
    const zp::text failure = zp::read_regular_file_in_chunks(
        name, zp::source_byte_limit, [](zp::text_view, zp::text_view) { return zp::text(); },
        [&](std::string_view chunk) { original += chunk; });
    if (!failure.empty()) return fail(zp::source_read_failure_message(name, failure));
    // The text is encoded back the way it was read. If the result equals the file, decoding lost
    // nothing and the laid-out text can take the file's place.
    const std::string as_read = zp::source_file_bytes(source, encoding);
    const bool padded = as_read != original;
    // A difference is accepted only when padding explains it: zeros alone, or zeros and Ctrl-Z. If
    // a file ends in two 1A bytes that the reading dropped, the third comparison matches. Every
    // other difference means that bytes would change, and FILE stays as it is.
    if (padded && as_read != without_padding(original, encoding, false) && as_read != without_padding(original, encoding, true))
        return fail(name + zp::text(u": not written back: some of its bytes are no text in its encoding and would change"));
    std::string laid_out;
    // The output is gathered in memory, so that it can be compared with the old bytes before
    // anything is written.
    zp::write_source_format(program, {}, [&](std::string_view piece) { laid_out += piece; });
    if (padded) warn(name + zp::text(u": the zero or Ctrl-Z padding at its end is not written back"));
    // The comparison is with the bytes on disk. A file whose layout is already right but which has
    // padding to lose therefore still differs and is replaced.
    if (laid_out == original) return 0;
    if (!zp::replace_file_atomically(name, laid_out)) return fail(zp::report_write_failure_message(name, u"the file could not be replaced"));
    return 0;
}

#ifndef _WIN32
// The site of the program. It shows each file as read, its #INCLUDE lines
// too, so the reader keeps every file's text.
int write_site(const command_options& options, const zp::text& input_name, zp::text source,
               const zp::keyword_list& keywords) {
    zp::expanded_program program;
    // Runs parallel to program.files: entry k is the text of file k, and entry 0 is FILE. The
    // analysis uses program.source, the joined lines of all files, while the pages show these
    // separate texts.
    std::vector<zp::text> file_texts;
    if (options.follow_includes) {
        // Collects the text of each included file during the expansion, which itself yields only
        // the joined program. The vector is filled from it once the order of program.files is
        // known.
        std::map<zp::text, zp::text> texts;
        const std::vector<zp::text> roots = include_roots(options, input_name);
        program = zp::expand_includes(
            input_name, source,
            [&](zp::text_view path) {
                zp::included_file file = zp::read_include_file(path, roots);
                // The key is the path under which the file was found, which can differ in letter
                // case from the one asked for. The lookup by program.files below depends on it;
                // the path asked for serves only when no found path is given. emplace keeps the
                // first text if a path comes up again.
                texts.emplace(file.found_path.empty() ? zp::text(path) : file.found_path, file.source);
                return file;
            },
            zp::whole_program_options(input_name, drive_root(options)));
        // A program that is too large ends here, before the site's folder is opened.
        if (const std::optional<int> status = tell_include_findings(options, program)) return *status;
        file_texts.push_back(std::move(source));
        // A name without an entry in the map yields an empty text rather than being skipped, so
        // the positions in both vectors stay in step.
        for (std::size_t k = 1; k < program.files.size(); ++k) file_texts.push_back(std::move(texts[program.files[k]]));
    } else {
        // Without --follow-includes the same structures describe a program of one file, and
        // everything below works for both cases.
        program.files.push_back(input_name == u"-" ? zp::text(u"standard input") : input_name);
        // Copied and not moved, because the next line still needs the text for the page of the
        // file.
        program.source = source;
        file_texts.push_back(std::move(source));
    }
    // Include problems alone decide between 0 and 3. Diagnostics shown in the site do not raise
    // the status to 4 as they do for check and sarif.
    const int status = program.problems.empty() ? 0 : 3;
    zp::analysis_options analysis;
    analysis.threads = options.threads;
    const zp::xref_model model = zp::analyse_program(program.source, keywords, analysis);

    // Each page is written as soon as it is made.
    zp::site_folder_writer folder;
    // Opened only after the analysis is done, so a command that ends earlier leaves the folder
    // untouched.
    std::string failure = zp::open_site_folder(folder, options.output, options.force);
    if (!failure.empty()) return fail(zp::text_from_name_bytes(failure));
    zp::html_options site_options;
    site_options.threads = options.threads;
    site_options.severities = options.severities;
    const zp::html_result site = zp::html_output(model, program, file_texts, keywords, site_options,
                                                 [&](std::string_view name, std::string_view bytes) {
                                                     return zp::write_site_page(folder, name, bytes);
                                                 });
    // Notes are printed even if the site failed, and before the failure itself.
    for (const std::string& note : site.notes) warn(zp::text_from_name_bytes(note));
    // The folder is closed only after every page succeeded; otherwise the failure of the pages is
    // kept. Either one gives status 1, which goes before the 3 of an incomplete program.
    failure = site.failure.empty() ? zp::close_site_folder(folder) : site.failure;
    if (!failure.empty()) return fail(zp::text_from_name_bytes(failure));
    return status;
}
#endif

// Takes the command through its steps and returns the exit status as soon as one ends it: options,
// source, keywords, then either the site or includes, analysis and output. Several programs for
// one tags file branch off before any source is read. Every comparison of OUT with an input is
// made before the output begins.
int run(int argc, char** argv) {
#ifdef __linux__
    // Large buffers (the source, the model, the output) are mapped on their
    // own, so each one's memory goes back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    command_options options;
    if (const std::optional<int> status = parse_options(argc, argv, options)) return *status;
    // The usable CPUs are found once; every step then takes that many threads.
    options.threads = zp::thread_count(options.threads);
    // Stopped by a signal, the command leaves no temporary file behind.
    zp::remove_temporaries_on_stop_signals();
    // Runs before this command starts an output of its own, so its own temporary file cannot be
    // among those removed.
    if (options.have_output && options.output != "-" && !options.format->is_site)
        remove_leftover_temporaries_of(file_name_text(options.output));
    if (!options.more_inputs.empty() || !options.folders.empty()) return write_project_tags(options);

    // input_name keeps "-" as the mark of standard input, which write_site tests for too;
    // shown_name is what messages print.
    const zp::text input_name = options.input == "-" ? zp::text(u"-") : file_name_text(options.input);
    const zp::text shown_name = options.input == "-" ? zp::text(u"standard input") : input_name;
    // Without includes the source is read in its bytes and analysed so; a
    // format that reads the source gets its text made from the bytes after.
    const bool bytes_will_do = !options.format->is_site && !options.follow_includes && !options.format->lays_out;
    // Only one of the two is filled with a source. The failure and the binary flag of the byte
    // form are copied into loaded, so that the checks below serve both ways of reading;
    // loaded.source stays empty in that case.
    zp::loaded_source loaded;
    zp::loaded_bytes loaded_bytes;
    if (bytes_will_do) {
        loaded_bytes = options.input == "-" ? zp::read_standard_input_bytes() : zp::read_source_file_bytes(input_name);
        loaded.failure = std::move(loaded_bytes.failure);
        loaded.looks_binary = loaded_bytes.looks_binary;
    } else {
        loaded = options.input == "-" ? zp::read_standard_input() : zp::read_source_file(input_name);
    }
    if (!loaded.failure.empty()) return fail(zp::source_read_failure_message(shown_name, loaded.failure));
    if (loaded.looks_binary) {
        // A warning and not an end: the source is analysed and written all the same. Only the
        // check format has its diagnostics turned off.
        warn(zp::not_program_text_message(shown_name));
        // Not a program: its words would be a flood of false diagnostics.
        if (options.format->write == zp::write_check_format) options.severities.fill(zp::diagnostic_severity::off);
    }
    // Standard input has no folder of its own, so an empty name is passed for it.
    const zp::program_keywords keywords = zp::keywords_for_program(options.input == "-" ? zp::text() : input_name,
                                                                   options.keywords, zp::build_keyword_list());
    // Both lists are printed before the failure is tested, so they appear even when the keywords
    // could not be read.
    for (const zp::text& skipped : keywords.skipped) warn(skipped);
    for (const zp::text& warning : keywords.warnings) warn(warning);
    if (!keywords.failure.empty()) return fail(keywords.failure);
    if (output_is_keyword_file(options, keywords))
        return usage_error("OUT '" + options.output + "' is a keyword file of the analysis; it would be overwritten");
#ifndef _WIN32
    // Has to come before the general path: the site's entry in the table has no write function,
    // and write_site expands the includes itself in order to keep each file's text.
    if (options.format->is_site) return write_site(options, input_name, std::move(loaded.source), keywords.keywords);
#endif

    // Stays without a value when --follow-includes is absent. The code below uses that to choose
    // the source, the list of files and the includes pointer of the program.
    std::optional<zp::expanded_program> includes;
    if (options.follow_includes) {
        includes = zp::read_whole_program(input_name, loaded.source, include_roots(options, input_name),
                                          drive_root(options));
        loaded.source = zp::text();  // the whole program holds its lines
        // The included files are known only now, so this check cannot be made while options are
        // parsed. It still comes before OUT is touched.
        if (output_is_included(options, *includes)) return output_is_source(options);
        if (const std::optional<int> status = tell_include_findings(options, *includes)) return *status;
    }
    // Takes the text out of includes but leaves its files, problems and notes in place, which the
    // output still needs. In the byte form the source is empty at this point and is filled during
    // the analysis if the format reads it.
    zp::text source = includes ? std::exchange(includes->source, zp::text()) : std::move(loaded.source);

    zp::analysis_options analysis;
    analysis.positions = options.format->needs_positions;
    analysis.threads = options.threads;
    // A format that does not read the source lets the analysis free it early.
    const bool keep_source = options.format->reads_source;
    // Called on the spot, so that the model can be const although four calls can make it. For
    // example, json reaches analyse_bytes and report analyse_owned_bytes; with --follow-includes
    // they reach analyse_program and analyse_owned_source.
    const zp::xref_model model = [&] {
        if (!bytes_will_do)
            return keep_source ? zp::analyse_program(source, keywords.keywords, analysis)
                               : zp::analyse_owned_source(std::move(source), keywords.keywords, analysis);
        if (!keep_source)
            return zp::analyse_owned_bytes(std::move(loaded_bytes.bytes), loaded_bytes.encoding, keywords.keywords, analysis);
        const zp::byte_source bytes{loaded_bytes.bytes, loaded_bytes.encoding,
                                    loaded_bytes.encoding == zp::byte_encoding::single_byte ? zp::single_byte_ansi_characters() : nullptr};
        // Held in a local because the bytes have a second use after the analysis: the next line
        // makes the source text from them, and only then are they given up.
        zp::xref_model analysed = zp::analyse_bytes(bytes, keywords.keywords, analysis);
        source = zp::widened_text(bytes, options.threads);
        loaded_bytes.bytes = std::string();
        return analysed;
    }();

    // Holds pointers and a view into locals of this function: includes, keywords and source. They
    // are declared before it and must stay unchanged until the output is written. The values are
    // given by position, so their order has to follow the struct's. The last one turns text back
    // into bytes of the encoding FILE was read in.
    const zp::analysed_program program{model,
                                       includes ? includes->files : std::vector<zp::text>{input_name},
                                       includes ? &*includes : nullptr,
                                       keep_source ? zp::text_view(source) : zp::text_view(),
                                       options.threads,
                                       keywords.files,
                                       options.severities,
                                       options.input == "-" ? zp::current_folder() : zp::folder_of_program(input_name),
                                       &keywords.keywords,
                                       options.layout,
                                       [encoding = loaded.encoding](zp::text_view text) { return zp::source_file_bytes(text, encoding); }};
    // Goes past write_output, since the target is FILE itself and parse_options has ruled out an
    // OUT.
    if (options.in_place) return write_in_place(input_name, source, loaded.encoding, program);
    return write_output(options, program);
}

}  // namespace

int main(int argc, char** argv) {
    // Called before run, so it comes ahead of every buffer the command allocates for its work.
    zp::start_with_large_pages(argv);
    try {
        // An allocation failure anywhere in the steps unwinds to the handler below, and the
        // destructors on the way give up a replacement that was begun.
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Whatever was started is abandoned on the way out: no output file is written.
        std::fputs("zarnetplus-cli: out of memory\n", stderr);
        // The same status as for a source that cannot be read or an output that cannot be written.
        return 1;
    }
}

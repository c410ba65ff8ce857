// Seeded generator of realistic programs in the BASIC dialect: name pools,
// a plan of the procedures, and writers for each kind of line and block.

#include "tests/support/program_generator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <set>
#include <vector>

namespace zp {

namespace {

// splitmix64: the same sequence on every platform, which the standard
// distributions do not promise.
struct random_source {
    // Any seed works, zero included, because next_random adds an odd constant before it mixes.
    std::uint64_t state;
};

// The state advances by addition alone; the shifts and multiplications shape the returned value
// and are not stored back. An extra draw anywhere shifts the ones after it, so it changes the rest
// of the program made from a seed.
std::uint64_t next_random(random_source& r) {
    std::uint64_t z = (r.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// For n of 0 or 1 this returns 0 without drawing, which avoids a division by zero. A caller that
// indexes with the result must still make sure its list is not empty.
std::size_t below(random_source& r, std::size_t n) { return n <= 1 ? 0 : next_random(r) % n; }

// Draws from 0 to 99, so 0 percent cannot succeed and 100 cannot fail, and a draw is used up in
// both cases.
bool chance(random_source& r, std::size_t percent) { return below(r, 100) < percent; }

// Small indexes far more often than large ones: a few globals are used
// everywhere, most only here and there.
std::size_t skewed_below(random_source& r, std::size_t n) { return below(r, below(r, n) + 1); }

// Takes built-in arrays and vectors alike through std::size, and returns a reference into the
// list, which must hold at least one item.
template <class Items>
const auto& pick(random_source& r, const Items& items) {
    return items[below(r, std::size(items))];
}

const char* const verbs[] = {"Read", "Update", "Draw", "Scale", "Check", "Send", "Parse", "Clear", "Load", "Save",
                             "Handle", "Calc", "Set", "Get", "Sample", "Filter", "Log", "Format", "Measure", "Toggle"};
const char* const nouns[] = {"Sensor", "Motor", "Battery", "Voltage", "Pump", "Valve", "Relay", "Alarm", "Clock",
                             "Menu", "Screen", "Cursor", "Packet", "Buffer", "Status", "Counter", "Limit", "Target",
                             "Delay", "Period", "Duty", "Gain", "Offset", "Level", "Mode", "Sample", "Heater",
                             "Keypad", "Uart", "Graph", "Reading", "Channel", "Button", "Config", "Logger"};
const char* const const_words[] = {"MAX", "MIN", "NUM", "LIMIT", "SIZE", "STEPS", "RATE", "BASE", "TIMEOUT", "PINS"};
const char* const numeric_locals[] = {"i", "j", "k", "n", "tmp", "ratio", "total", "lo", "hi", "delta", "idx",
                                      "acc", "result", "ok", "flag", "peak", "avg", "attempt"};
// The trailing $ is what marks a string name; the code tests the last character to choose between
// string and numeric handling.
const char* const string_locals[] = {"msg$", "buf$", "ch$", "part$", "line_$", "word$"};
const char* const label_words[] = {"Retry", "Again", "Skipped", "Done", "Next_", "Proceed", "Bail", "Top"};
// These are pasted between double quotes with no escaping, so an entry must not contain one. The
// apostrophes put a comment character inside string literals.
const char* const texts[] = {"Reading sensor", "Value out of range", "Press any key", "Done.", "Error: ",
                             "Calibrating, please wait", "Temperature is ", "Battery low!", "ok", "-- menu --",
                             "It's ready", "Saving to file, don't switch off", "x=", "Mode: "};
const char* const comments[] = {"Keep the reading inside its limits", "TODO: tidy this up", "Wait for the device",
                                "Scale to engineering units", "Retry a few times before giving up",
                                "The first sample is always noisy", "Note: the value is in tenths",
                                "Send the result", "Reset the counter", "Main loop"};
// Plus and minus appear twice to double their weight: together they take four picks in nine. The
// spaces are part of each entry because callers join the pieces directly.
const char* const operators[] = {" + ", " - ", " * ", " / ", " + ", " - ", " Mod ", " And ", " Or "};
const char* const comparisons[] = {" > ", " < ", " = ", " <> ", " >= ", " <= "};
const char* const builtins[] = {"Abs", "Int", "Sqr", "Sin", "Cos", "Fix", "Sgn"};

enum class unit_kind { sub, function, cfunction, csub, font };

struct unit {
    unit_kind kind;
    std::string name;
    // A name ending in $ takes a string argument, another name a numeric one.
    std::vector<std::string> parameters;
};

struct program_plan {
    // plan_program puts at least one name in each of these pools, and code that indexes them
    // directly relies on that.
    std::vector<std::string> numeric_globals, string_globals, arrays, constants, handlers;
    std::vector<unit> units;
    std::set<std::string> taken;  // lower-cased names in use, so no two names clash
    // One counter shared by the whole program, so numbered names from the same candidate need not
    // be consecutive.
    long long serial = 0;
};

// The names visible in one procedure or at the main program level, and its open blocks.
struct scope_names {
    // Labels are added as they are written, so a GoTo drawn from this list jumps back to an
    // earlier line of the same scope.
    std::vector<std::string> numbers, strings, labels;
    std::vector<std::string> closers;  // the line ending each open block, innermost last
    std::string exit_line;             // "Exit Sub", "Exit Function", or empty at the main program level
};

struct writer {
    std::string out;
    // Counts lines, not characters; emit and emit_flush both add one, so the text passed to them
    // must not contain a line break.
    long long written = 0;
    long long target = 0;
    random_source rng{};
};

// Indents two spaces for each open block, plus two inside a procedure, so a Sub with one open
// block gets four. An opening line must be emitted before its closer is pushed, and a closing line
// after its closer is popped, or the two will not line up.
void emit(writer& w, const scope_names& s, const std::string& line) {
    w.out.append(2 * (s.closers.size() + (s.exit_line.empty() ? 0 : 1)), ' ');
    w.out += line;
    w.out += '\n';
    ++w.written;
}

// Writes at column zero whatever blocks are open, as labels and procedure headers need.
void emit_flush(writer& w, const std::string& line) {
    w.out += line;
    w.out += '\n';
    ++w.written;
}

long long remaining(const writer& w) { return w.target - w.written; }

std::string lowered(std::string s) {
    // The cast to unsigned char matters because std::tolower is undefined for negative values
    // other than EOF, which a signed char can give.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string uppered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A fresh name made from the candidate; a serial number is added when it is taken.
std::string claim(program_plan& plan, std::string candidate) {
    // The insert both tests and reserves the name. Keys are lower-cased, so names that differ only
    // in case count as the same, while the returned name keeps its case.
    if (plan.taken.insert(lowered(candidate)).second) return candidate;
    std::string suffix;
    // The type character has to stay last, so the number goes before it: a second "PumpValve$"
    // becomes "PumpValve7$" if the counter has just reached 7.
    if (!candidate.empty() && (candidate.back() == '$' || candidate.back() == '%')) {
        suffix = candidate.substr(candidate.size() - 1);
        candidate.pop_back();
    }
    // A numbered name may itself be taken already, so this tries on with the next number until one
    // is free.
    for (;;) {
        std::string numbered = candidate + std::to_string(++plan.serial) + suffix;
        if (plan.taken.insert(lowered(numbered)).second) return numbered;
    }
}

// Keeps the low 32 bits of one draw as eight digits, padded with zeros; callers rely on that fixed
// width.
std::string hex_word(writer& w) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(next_random(w.rng)));
    return buffer;
}

unit plan_unit(writer& w, program_plan& plan) {
    unit u;
    std::size_t r = below(w.rng, 100);
    // Out of 100 this gives 58 Subs, 34 Functions, 3 CFunctions, 3 CSubs and 2 fonts on average.
    u.kind = r < 58 ? unit_kind::sub : r < 92 ? unit_kind::function : r < 95 ? unit_kind::cfunction
           : r < 98 ? unit_kind::csub : unit_kind::font;
    if (u.kind == unit_kind::font) {
        // Fonts return before claim, so they all share this name and have no parameters. Calls
        // cannot reach them, since is_function and is_sub both reject the kind.
        u.name = "#9";
        return u;
    }
    u.name = claim(plan, std::string(pick(w.rng, verbs)) + pick(w.rng, nouns));
    std::size_t count = below(w.rng, 4);
    std::set<std::string> used;
    // Repeats are dropped and drawn again until there are zero to three distinct names. The loop
    // ends because the pools hold far more names than that.
    while (u.parameters.size() < count) {
        std::string p = chance(w.rng, 80) ? pick(w.rng, numeric_locals) : pick(w.rng, string_locals);
        if (used.insert(p).second) u.parameters.push_back(p);
    }
    return u;
}

// Uses the writer for its target and random draws but writes no text. Choosing the names first
// lets a body call a procedure that comes later in the program.
program_plan plan_program(writer& w) {
    program_plan plan;
    // One global for 250 lines, held between 6 and 4000: a target of 1000 gives 4, raised to 6,
    // and 10000 gives 40.
    std::size_t globals = static_cast<std::size_t>(std::clamp<long long>(w.target / 250, 6, 4000));
    for (std::size_t k = 0; k < globals; ++k) {
        std::string name = std::string(pick(w.rng, nouns)) + pick(w.rng, nouns);
        // The first three rounds force a numeric, a string and an array name in turn. Later rounds
        // give about 70, 15 and 15 percent.
        std::size_t r = k == 0 ? 0 : k == 1 ? 70 : k == 2 ? 85 : below(w.rng, 100);  // every pool gets a name
        if (r < 70) plan.numeric_globals.push_back(claim(plan, name));
        else if (r < 85) plan.string_globals.push_back(claim(plan, name + "$"));
        else plan.arrays.push_back(claim(plan, name + "s"));
    }
    for (std::size_t k = 0; k < globals / 4 + 2; ++k)
        plan.constants.push_back(claim(plan, std::string(pick(w.rng, const_words)) + "_" + uppered(pick(w.rng, nouns))));
    // The first handler is plain "Handler"; claim numbers the later ones.
    for (std::size_t k = 0; k < globals / 20 + 1; ++k) plan.handlers.push_back(claim(plan, "Handler"));
    // A first estimate of how many procedures are needed; generate_program adds more if the text
    // is still short when these run out.
    for (long long k = 0; k < w.target / 22 + 8; ++k) plan.units.push_back(plan_unit(w, plan));
    return plan;
}

bool is_function(const unit& u) { return u.kind == unit_kind::function || u.kind == unit_kind::cfunction; }
bool is_sub(const unit& u) { return u.kind == unit_kind::sub || u.kind == unit_kind::csub; }

// A procedure near the current one, sometimes anywhere in the program;
// nullptr when none of the wanted kind turns up.
const unit* callee(writer& w, const program_plan& plan, std::size_t here, bool function) {
    std::size_t size = plan.units.size();
    // Eight tries keep the search bounded even if no unit of the wanted kind exists; callers must
    // handle the null result.
    for (int tries = 0; tries < 8; ++tries) {
        // Four times in five this looks nearby: from procedure 100 it picks 70 to 129, and from
        // procedure 10 it picks 0 to 59, cut to the last index. Adding before subtracting keeps
        // the unsigned value from wrapping below zero.
        std::size_t k = chance(w.rng, 20) ? below(w.rng, size) : std::min(size - 1, here + below(w.rng, 60) - std::min<std::size_t>(here, 30));
        const unit& u = plan.units[k];
        // The pointer refers into plan.units, so it holds only until a unit is added. The result
        // may be the calling procedure itself, which makes a recursive call.
        if (function ? is_function(u) : is_sub(u)) return &u;
    }
    return nullptr;
}

// Declared ahead because operand and arguments call each other.
std::string operand(writer& w, const program_plan& plan, const scope_names& s, std::size_t here, int depth);

// Builds one argument per parameter, in order. Numeric ones are made one level deeper than the
// call, which is what stops calls nested in calls from growing without end.
std::string arguments(writer& w, const program_plan& plan, const scope_names& s, std::size_t here, const unit& u, int depth) {
    std::string list;
    for (std::size_t k = 0; k < u.parameters.size(); ++k) {
        if (k) list += ", ";
        if (u.parameters[k].back() == '$')
            list += chance(w.rng, 50) || s.strings.empty() ? "\"" + std::string(pick(w.rng, texts)) + "\"" : pick(w.rng, s.strings);
        else
            list += operand(w, plan, s, here, depth + 1);
    }
    return list;
}

// Needs no empty check, as the first name planned is a numeric global. The skew makes the earliest
// names the busiest.
std::string numeric_global(writer& w, const program_plan& plan) {
    return plan.numeric_globals[skewed_below(w.rng, plan.numeric_globals.size())];
}

// One draw selects a band, and a band whose condition fails falls through to later tests. With r =
// 70 at depth 2, the array, call and builtin bands are all refused and the result is a hex
// literal. From depth 2 on only names and literals remain, so recursion ends.
std::string operand(writer& w, const program_plan& plan, const scope_names& s, std::size_t here, int depth) {
    std::size_t r = below(w.rng, 100);
    if (r < 35 && !s.numbers.empty()) return pick(w.rng, s.numbers);
    if (r < 58) return numeric_global(w, plan);
    if (r < 66) return plan.constants[skewed_below(w.rng, plan.constants.size())];
    if (r < 72 && !plan.arrays.empty() && depth < 2) {
        return plan.arrays[skewed_below(w.rng, plan.arrays.size())] + "(" + operand(w, plan, s, here, depth + 1) + ")";
    }
    if (r < 78 && depth < 2) {
        // When no function is found, r is still below 82 and depth below 2, so the next line wraps
        // an operand in a builtin instead.
        if (const unit* u = callee(w, plan, here, true)) return u->name + "(" + arguments(w, plan, s, here, *u, depth) + ")";
    }
    if (r < 82 && depth < 2) return std::string(pick(w.rng, builtins)) + "(" + operand(w, plan, s, here, depth + 1) + ")";
    // Keeps the last two of the eight digits, giving a literal from &H00 to &HFF.
    if (r < 85) return "&H" + hex_word(w).substr(6);
    if (r < 88) return std::to_string(below(w.rng, 1000)) + "." + std::to_string(below(w.rng, 10));
    return std::to_string(below(w.rng, 256));
}

std::string expression(writer& w, const program_plan& plan, const scope_names& s, std::size_t here) {
    std::string e = operand(w, plan, s, here, 0);
    // Adds zero to two further terms, so a plain expression has one to three operands.
    for (std::size_t terms = below(w.rng, 3); terms > 0; --terms) e += pick(w.rng, operators) + operand(w, plan, s, here, 0);
    return chance(w.rng, 10) ? "(" + e + ")" + pick(w.rng, operators) + operand(w, plan, s, here, 0) : e;
}

std::string condition(writer& w, const program_plan& plan, const scope_names& s, std::size_t here) {
    // The right side starts at depth 1, which leaves it one level of nesting less than the left.
    return operand(w, plan, s, here, 0) + pick(w.rng, comparisons) + operand(w, plan, s, here, 1);
}

// Returns only what may stand left of an equals sign: a visible number, an array element or a
// numeric global. Constants, calls and literals are left out, so this cannot be replaced by
// operand.
std::string assignment_target(writer& w, const program_plan& plan, const scope_names& s, std::size_t here) {
    std::size_t r = below(w.rng, 100);
    if (r < 55 && !s.numbers.empty()) return pick(w.rng, s.numbers);
    if (r < 70 && !plan.arrays.empty()) return plan.arrays[skewed_below(w.rng, plan.arrays.size())] + "(" + operand(w, plan, s, here, 1) + ")";
    return numeric_global(w, plan);
}

// One line of a body: a statement, or the opening or closing of a block.
void emit_statement(writer& w, program_plan& plan, scope_names& s, std::size_t here) {
    // Bands are tested in order, and one that does not apply passes its draw on. With four blocks
    // open, r = 56 skips For, Do and the block If, and ends as a one-line If. The order of the
    // branches therefore affects how often each kind appears.
    std::size_t r = below(w.rng, 100);
    if (r < 20) {
        std::string line = assignment_target(w, plan, s, here) + " = " + expression(w, plan, s, here);
        if (chance(w.rng, 20)) line += " ' " + std::string(pick(w.rng, comments));
        emit(w, s, line);
    } else if (r < 27) {
        std::string line = "Print \"" + std::string(pick(w.rng, texts)) + "\"";
        if (chance(w.rng, 60)) line += (chance(w.rng, 50) ? "; " : ", ") + operand(w, plan, s, here, 0);
        emit(w, s, line);
    } else if (r < 31) {
        std::string target = s.strings.empty() || chance(w.rng, 30) ? plan.string_globals[skewed_below(w.rng, plan.string_globals.size())]
                                                                   : pick(w.rng, s.strings);
        emit(w, s, target + " = \"" + pick(w.rng, texts) + "\" + Str$(" + operand(w, plan, s, here, 1) + ")");
    } else if (r < 37) {
        emit(w, s, "' " + std::string(pick(w.rng, comments)));
    } else if (r < 47) {
        // If no Sub turns up nearby, an assignment is written instead, so the call still yields
        // one line.
        if (const unit* u = callee(w, plan, here, false)) {
            std::string args = arguments(w, plan, s, here, *u, 0);
            // A call used as a statement takes its arguments without parentheses, and no trailing
            // space is left when there are none.
            emit(w, s, u->name + (args.empty() ? "" : " " + args));
        } else {
            emit(w, s, assignment_target(w, plan, s, here) + " = " + expression(w, plan, s, here));
        }
    } else if (r < 54) {
        emit(w, s, assignment_target(w, plan, s, here) + " = " + expression(w, plan, s, here));
    } else if (r < 60 && s.closers.size() < 4 && !s.numbers.empty()) {
        std::string counter = pick(w.rng, s.numbers);
        emit(w, s, "For " + counter + " = 1 To " + operand(w, plan, s, here, 1));
        // The counter is stored in the closer so that Next names the same variable as its For.
        s.closers.push_back("Next " + counter);
    } else if (r < 64 && s.closers.size() < 4) {
        if (chance(w.rng, 50)) {
            emit(w, s, "Do While " + condition(w, plan, s, here));
            s.closers.push_back("Loop");
        } else {
            emit(w, s, "Do");
            // The exit condition is drawn now and kept until the block is closed, so its text
            // depends on this point in the random sequence and not on where the loop ends.
            s.closers.push_back("Loop Until " + condition(w, plan, s, here));
        }
    } else if (r < 71 && s.closers.size() < 4) {
        emit(w, s, "If " + condition(w, plan, s, here) + " Then");
        s.closers.push_back("EndIf");
    } else if (r < 77) {
        // At the main level exit_line is empty and there is nothing to exit, so the action is then
        // an assignment.
        std::string action = !s.exit_line.empty() && chance(w.rng, 30) ? s.exit_line
                           : assignment_target(w, plan, s, here) + " = " + operand(w, plan, s, here, 0);
        emit(w, s, "If " + condition(w, plan, s, here) + " Then " + action);
    } else if (r < 80) {
        // Label names are claimed program-wide, so two procedures cannot define the same one.
        std::string label = claim(plan, pick(w.rng, label_words));
        s.labels.push_back(label);
        emit_flush(w, label + ":");
    } else if (r < 84 && !s.labels.empty()) {
        // Until this scope has a label, the draw passes on to the branches below.
        emit(w, s, "If " + condition(w, plan, s, here) + " Then GoTo " + pick(w.rng, s.labels));
    } else if (r < 86 && s.exit_line.empty()) {
        // Restricted to the main level, where the handlers are written too.
        emit(w, s, "GoSub " + plan.handlers[below(w.rng, plan.handlers.size())]);
    } else if (!s.closers.empty()) {
        std::string closer = s.closers.back();
        // Popped before emitting, so the closing line is indented like its opener.
        s.closers.pop_back();
        emit(w, s, closer);
    } else {
        emit(w, s, assignment_target(w, plan, s, here) + " = " + assignment_target(w, plan, s, here) + " + 1");
    }
}

// Statements, then the lines that close every open block; `reserve` lines stay for the caller.
void emit_body(writer& w, program_plan& plan, scope_names& s, std::size_t here, long long statements, long long reserve) {
    // Stops on the statement count or when the lines left are needed for open closers and the
    // reserve. With two open blocks and a reserve of 1, it goes on only while more than three
    // lines remain.
    while (statements-- > 0 && remaining(w) > static_cast<long long>(s.closers.size()) + reserve)
        emit_statement(w, plan, s, here);
    // Closes from the innermost block outwards, so the blocks nest properly.
    while (!s.closers.empty()) {
        std::string closer = s.closers.back();
        s.closers.pop_back();
        emit(w, s, closer);
    }
}

// Usually 3 to 27 statements; 15 percent of bodies get up to 59 more, so the longest has 86.
long long body_length(writer& w) { return 3 + below(w.rng, 25) + (chance(w.rng, 15) ? below(w.rng, 60) : 0); }

void emit_header(writer& w, const program_plan& plan) {
    // An empty scope has no blocks and no exit line, which makes emit write at column zero.
    scope_names none;
    if (remaining(w) > 0) emit(w, none, "' Generated controller program: globals, main loop and procedures");
    if (remaining(w) > 0) emit(w, none, "Option Explicit");
    for (const std::string& c : plan.constants) {
        if (remaining(w) <= 0) return;
        emit(w, none, "Const " + c + " = " + std::to_string(1 + below(w.rng, 500)));
    }
    auto declare = [&](const std::vector<std::string>& names, const std::string& type, bool array) {
        // The inner loop advances k as it packs one to four names on a line, so this loop has no
        // step of its own.
        for (std::size_t k = 0; k < names.size() && remaining(w) > 0;) {
            std::string line = "Dim " + type;
            for (std::size_t n = 1 + below(w.rng, 4); n > 0 && k < names.size(); --n, ++k) {
                // A line still ending in a space has no name yet, so the comma is left out for the
                // first one only.
                line += (line.back() == ' ' ? "" : ", ") + names[k];
                if (array) line += "(" + std::to_string(8 + below(w.rng, 120)) + ")";
            }
            if (chance(w.rng, 15)) line += " ' " + std::string(pick(w.rng, comments));
            emit(w, none, line);
        }
    };
    // The type is drawn once, so all numeric globals are declared as integer or all are left
    // untyped.
    declare(plan.numeric_globals, chance(w.rng, 50) ? "integer " : "", false);
    declare(plan.string_globals, "string ", false);
    declare(plan.arrays, "float ", true);
}

void emit_main_program(writer& w, program_plan& plan) {
    scope_names main;
    main.numbers = {"k", "attempt", "n"};
    // Three percent of the target, at least 5 lines. For 10000 lines that is 300, of which the
    // main loop may use up to 150 statements.
    long long budget = std::max<long long>(5, w.target * 3 / 100);
    long long end = w.written + budget;
    if (remaining(w) > 0) emit(w, main, "");
    if (remaining(w) > 0) emit_flush(w, "MainLoop:");
    emit_body(w, plan, main, 0, std::max<long long>(0, budget / 2), 1);
    if (remaining(w) > 0) emit(w, main, "GoTo MainLoop");
    for (const std::string& h : plan.handlers) {
        // Four lines are the least a handler takes: a blank, its label, one statement and Return.
        // The budget is checked only between handlers, so the last one may run past it.
        if (remaining(w) < 4 || w.written >= end) break;
        emit(w, main, "");
        emit_flush(w, h + ":");
        // Handlers share the main scope, so their GoTo lines can also reach labels written in the
        // main loop.
        emit_body(w, plan, main, 0, body_length(w) / 3, 1);
        emit(w, main, "Return");
    }
}

void emit_code_block(writer& w, const unit& u, long long rows) {
    scope_names none;
    std::string signature;
    // Lists one type per parameter without names: two parameters give " integer, integer", and a
    // font gives nothing.
    for (std::size_t k = 0; k < u.parameters.size(); ++k) signature += k ? ", integer" : " integer";
    const char* keyword = u.kind == unit_kind::cfunction ? "CFunction" : u.kind == unit_kind::csub ? "CSub" : "DefineFont";
    emit(w, none, std::string(keyword) + " " + u.name + signature);
    for (long long k = 0; k < rows; ++k) {
        std::string line = "  " + hex_word(w);
        // Adds one to eight words to the first, so a row holds two to nine.
        for (std::size_t words = 1 + below(w.rng, 8); words > 0; --words) line += " " + hex_word(w);
        emit(w, none, line);
    }
    emit(w, none, std::string("End ") + keyword);
}

void emit_procedure(writer& w, program_plan& plan, std::size_t here) {
    // The reference stays valid because nothing called from here adds to plan.units; doing so
    // could move the units in memory.
    const unit& u = plan.units[here];
    scope_names none;
    if (chance(w.rng, 60)) emit(w, none, "");
    if (chance(w.rng, 30) && remaining(w) > 4) emit(w, none, "' " + u.name + ": " + pick(w.rng, comments));
    if (u.kind == unit_kind::cfunction || u.kind == unit_kind::csub || u.kind == unit_kind::font) {
        // Holds back two lines for the block's opening and End lines.
        emit_code_block(w, u, std::min<long long>(remaining(w) - 2, 2 + below(w.rng, 12)));
        return;
    }
    bool function = u.kind == unit_kind::function;
    scope_names s;
    // Beyond the early exit, a non-empty value makes emit indent the body one level and keeps
    // GoSub out of it.
    s.exit_line = function ? "Exit Function" : "Exit Sub";
    std::string header = (function ? "Function " : "Sub ") + u.name;
    // A Function gets its parentheses even without parameters; a Sub without any is written bare.
    if (!u.parameters.empty() || function) {
        header += "(";
        for (std::size_t k = 0; k < u.parameters.size(); ++k) {
            header += (k ? ", " : "") + u.parameters[k];
            if (u.parameters[k].back() != '$' && chance(w.rng, 25)) header += " As INTEGER";
        }
        header += ")";
    }
    if (function && chance(w.rng, 40)) header += " As FLOAT";
    emit_flush(w, header);
    // Registered before the locals are drawn, so a parameter is usable in the body and is not
    // declared a second time.
    for (const std::string& p : u.parameters) (p.back() == '$' ? s.strings : s.numbers).push_back(p);
    for (std::size_t lines = below(w.rng, 3); lines > 0 && remaining(w) > 3; --lines) {
        std::string declaration = chance(w.rng, 15) ? "Static " : "Local ";
        bool strings = chance(w.rng, 25);
        if (!strings && chance(w.rng, 50)) declaration += "integer ";
        std::size_t names = 0;
        for (std::size_t n = 1 + below(w.rng, 3); n > 0; --n) {
            std::string name = strings ? pick(w.rng, string_locals) : pick(w.rng, numeric_locals);
            std::vector<std::string>& pool = strings ? s.strings : s.numbers;
            // Names already visible are skipped. If that removes all of them, names stays 0 and no
            // declaration line is written.
            if (std::find(pool.begin(), pool.end(), name) != pool.end()) continue;
            declaration += (names++ ? ", " : "") + name;
            pool.push_back(name);
        }
        if (names) emit(w, none, "  " + declaration);
    }
    // A Function reserves two lines, for the assignment of its result and for its End line; a Sub
    // needs only the latter.
    emit_body(w, plan, s, here, body_length(w), function ? 2 : 1);
    // Assigning to the function's own name sets its return value. The body has closed its blocks
    // by now, so this sits at the procedure's top level.
    if (function) emit(w, s, u.name + " = " + expression(w, plan, s, here));
    emit_flush(w, function ? "End Function" : "End Sub");
}

}  // namespace

std::string generate_program(long long lines, std::uint64_t seed) {
    writer w;
    // A negative request counts as zero lines.
    w.target = std::max<long long>(0, lines);
    w.rng.state = seed;
    // Only a size estimate of 36 characters a line to limit reallocation; longer text still fits.
    w.out.reserve(static_cast<std::size_t>(w.target) * 36);
    program_plan plan = plan_program(w);
    emit_header(w, plan);
    emit_main_program(w, plan);
    for (std::size_t here = 0; remaining(w) > 8; ++here) {
        // Must come before emit_procedure, which indexes the unit and keeps a reference to it.
        // Earlier procedures cannot have called a unit added here.
        if (here == plan.units.size()) plan.units.push_back(plan_unit(w, plan));
        emit_procedure(w, plan, here);
    }
    // Procedures stop once eight or fewer lines are left, and comment lines fill up the rest.
    scope_names none;
    while (remaining(w) > 0) emit(w, none, "' end of program");
    return w.out;
}

// Uses neither the plan nor the writer: names are built from numbers, bodies have a fixed shape,
// and a statement packs in several references to globals or procedures.
std::string generate_dense_program(long long lines, std::uint64_t seed) {
    random_source r{seed};
    const std::size_t procedure_lines = 20;
    const std::size_t globals = static_cast<std::size_t>(std::max<long long>(8, lines / 24));
    // Limits which procedures calls may name; how many are written depends on the line count
    // alone.
    const std::size_t procedures = static_cast<std::size_t>(std::max<long long>(1, lines / static_cast<long long>(procedure_lines)));
    std::string out;
    out.reserve(static_cast<std::size_t>(lines) * 48);
    long long written = 0;
    auto line = [&](const std::string& text) {
        // All text goes through here and lines past the limit are dropped, so the callers need no
        // exact count, and the output may stop partway through a procedure.
        if (written >= lines) return;
        out += text;
        out += '\n';
        ++written;
    };
    // Multiplying by 7 spreads the favoured low indexes over the range: with 100 globals, 0, 1 and
    // 2 become g0, g7 and g14.
    auto global = [&] { return "g" + std::to_string(skewed_below(r, globals) * 7 % globals); };
    auto procedure = [&] { return "P" + std::to_string(below(r, procedures)); };
    // Declares eight globals a line. Below 24 lines the limit is zero and no Dim is written.
    for (std::size_t g = 0; g < globals && written < lines / 24; g += 8) {
        std::string declaration = "Dim ";
        for (std::size_t k = g; k < std::min(globals, g + 8); ++k) declaration += (k > g ? ", g" : "g") + std::to_string(k);
        line(declaration);
    }
    for (std::size_t p = 0; written < lines; ++p) {
        const std::string name = "P" + std::to_string(p);
        line((p % 3 == 0 ? "Function " : "Sub ") + name + "(a, b, c$)");
        // The procedure number in the local's name gives each procedure a name of its own, so the
        // count of distinct names grows with the program.
        line("  Local x, y, n" + std::to_string(p) + ", s$");
        // k runs from 3 to 18, which makes 16 statements unless the line limit comes first.
        for (std::size_t k = 3; k + 1 < procedure_lines && written < lines; ++k) {
            switch (below(r, 6)) {
                case 0: line("  x = " + global() + " + " + global() + " * a - " + procedure() + "(y, " + global() + ", b)"); break;
                case 1: line("  If " + global() + " > x Then " + global() + " = " + global() + " + n" + std::to_string(p) + " : y = " + global() + " - v" + std::to_string(below(r, 12))); break;
                case 2: line("  " + procedure() + " " + global() + ", " + global() + ", x, u" + std::to_string(below(r, 30))); break;
                case 3: line("  s$ = c$ + \"" + std::string(pick(r, texts)) + "\" + Str$(" + global() + " + " + global() + " + y)"); break;
                // Loop and Next share one line, so no open block has to be tracked across
                // statements.
                case 4: line("  For n" + std::to_string(p) + " = " + global() + " To " + global() + " : " + global() + " = x * " + global() + " + k" + std::to_string(below(r, 12)) + " : Next"); break;
                default: line("  y = " + procedure() + "(" + global() + ") + " + global() + " - " + global() + " / b + w" + std::to_string(below(r, 30))); break;
            }
        }
        // Uses the same test on p as the header, so the End line matches its kind.
        line(p % 3 == 0 ? "End Function" : "End Sub");
    }
    return out;
}

}  // namespace zp

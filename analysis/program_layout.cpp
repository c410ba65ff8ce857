// Laying out a program by its blocks.

#include "analysis/program_layout.h"

#include <algorithm>

#include "analysis/block_statements.h"
#include "analysis/dialect.h"
#include "analysis/line_lexemes.h"
#include "analysis/source_lines.h"

namespace zp {

namespace {

// Lays out a program in one pass from its first line to its last. Each line is cut into lexemes
// and statements, and a stack of open blocks, carried from line to line, gives its level: what the
// first statement ends is closed before the level is read, and what the line starts is opened
// afterwards. Keywords are then cased, operators spaced, and the indent put in front. The
// whole-source function sets the results back between the original line ends, relying on one
// result per line in the same order.
enum class frame : std::uint8_t { procedure, loop_for, loop_do, loop_while, if_block, select_block, case_body };

// The open blocks at a line: each one indents the lines inside it a level.
struct block_stack {
    // Outermost block first; the size of the stack is the indent level.
    std::vector<frame> open;

    // Closes the innermost block of that kind with the unfinished ones inside it; nothing when none is open.
    bool close(frame kind) {
        // Searches outwards and cuts the stack at the match, so {procedure, loop_for, if_block}
        // closed for loop_for leaves {procedure}. An end that matches nothing leaves the stack
        // alone, and the lines after it keep their level.
        for (std::size_t k = open.size(); k-- > 0;) {
            if (open[k] != kind) continue;
            open.resize(k);
            return true;
        }
        return false;
    }
    bool innermost_is(frame kind) const { return !open.empty() && open.back() == kind; }

    // The block a statement closes before its line is indented: an end, or the Else or Case that divides a block.
    void close_before(block_statement what, int loops) {
        switch (what) {
            case block_statement::next:
                // One Next can end several loops; a count beyond the loops that are open does no
                // harm, since close then changes nothing.
                for (int k = 0; k < loops; ++k) close(frame::loop_for);
                break;
            case block_statement::loop: close(frame::loop_do); break;
            case block_statement::wend: close(frame::loop_while); break;
            case block_statement::end_if:
            // Else shares this with End If: it gives up the block so that its line stands level
            // with the If, and open_after puts the block back for the lines below.
            case block_statement::else_part: close(frame::if_block); break;
            case block_statement::case_part:
                // Only a body on top of the stack is popped. From {select_block, case_body} a new
                // Case leaves {select_block}, so it stands one level inside Select Case and its
                // own lines stand two levels inside.
                if (innermost_is(frame::case_body)) open.pop_back();
                break;
            case block_statement::end_select:
                if (innermost_is(frame::case_body)) open.pop_back();
                close(frame::select_block);
                break;
            default: break;
        }
    }
    // The block a statement opens after it.
    void open_after(block_statement what, bool divided) {
        switch (what) {
            case block_statement::for_start: open.push_back(frame::loop_for); break;
            case block_statement::do_start: open.push_back(frame::loop_do); break;
            case block_statement::while_start: open.push_back(frame::loop_while); break;
            case block_statement::if_start: open.push_back(frame::if_block); break;
            case block_statement::else_part:
                // An Else that closed no block, as with one that has no open If block before it,
                // must not open one, or everything after it would be a level too deep.
                if (divided) open.push_back(frame::if_block);
                break;
            case block_statement::select_start: open.push_back(frame::select_block); break;
            case block_statement::case_part:
                // A Case that does not stand directly in a select block opens nothing, so bodies
                // never pile up on one another.
                if (innermost_is(frame::select_block)) open.push_back(frame::case_body);
                break;
            default: break;
        }
    }
};

// Changes ASCII letters only and keeps the length, which lets the caller replace a keyword in
// place without moving the offsets of later lexemes. Title turns "eLSE" into "Else". The value
// keep would lower the word, so callers must test for it first.
text cased_keyword(text_view word, keyword_case wanted) {
    text out(word);
    for (std::size_t k = 0; k < out.size(); ++k) {
        const char16_t c = out[k];
        if (c >= 0x80) continue;
        const bool upper = wanted == keyword_case::upper || (wanted == keyword_case::title && k == 0);
        if (upper && c >= u'a' && c <= u'z') out[k] = char16_t(c - 32);
        if (!upper && c >= u'A' && c <= u'Z') out[k] = char16_t(c + 32);
    }
    return out;
}

bool is_operator_character(char16_t c) {
    return c == u'=' || c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'\\' || c == u'^' || c == u'<' || c == u'>';
}

// One piece of a statement for the spacing: a lexeme, an operator (one or
// two characters) or another character between lexemes.
struct piece {
    enum class kind : std::uint8_t { word, operator_sign, separator, other } what;
    // Offsets into the whole line, the end exclusive; they hold for the cased copy too, as casing
    // keeps lengths.
    std::uint32_t start, end;
    // Set only for a one-character plus or minus, once all the pieces are known.
    bool unary = false;
};

// Not is absent here, so it counts as an ordinary word and the blanks around it stay as written.
bool is_word_operator(text_view word) {
    return lowers_to(word, u"and") || lowers_to(word, u"or") || lowers_to(word, u"xor") || lowers_to(word, u"mod");
}

// The statement [start, end) of `line` with its operators spaced the normal way; `cased` the line's text with keywords cased.
text spaced_statement(text_view line, text_view cased, const std::vector<lexeme>& lexemes, const statement_span& s) {
    // Works in three steps: cut the statement into pieces, mark the unary signs, then join the
    // pieces with new gaps. Tests read `line`, while output is taken from `cased`.
    std::vector<piece> pieces;
    std::size_t next_lexeme = s.first;
    for (std::uint32_t p = s.start; p < s.end;) {
        if (next_lexeme < s.last && lexemes[next_lexeme].start == p) {
            const lexeme& l = lexemes[next_lexeme++];
            // The end may move on over a second lexeme: "1e" and "5" in "1e-5" become one piece
            // from 0 to 4. Left apart, they would have the minus spaced as an operator, giving "1e
            // - 5".
            std::uint32_t end = l.end();
            // A number with an exponent sign ("1e-5") is one piece.
            if (l.kind == lexeme_kind::number && end + 1 < s.end && (line[end - 1] == u'e' || line[end - 1] == u'E') &&
                (line[end] == u'-' || line[end] == u'+') && next_lexeme < s.last && lexemes[next_lexeme].start == end + 1 &&
                lexemes[next_lexeme].kind == lexeme_kind::number)
                end = lexemes[next_lexeme++].end();
            const bool word_operator = l.kind == lexeme_kind::keyword && is_word_operator(line.substr(l.start, l.length));
            pieces.push_back({word_operator ? piece::kind::operator_sign : piece::kind::word, l.start, end});
            p = end;
            continue;
        }
        const char16_t c = line[p];
        // Blanks make no piece; they remain as the gap between one piece's end and the next one's
        // start, which the joining below keeps or replaces.
        if (is_blank(c)) {
            ++p;
        } else if (is_operator_character(c)) {
            // Two-character operators must be one piece, or "a<=b" would come out as "a < = b".
            const bool pair = p + 1 < s.end && (line[p + 1] == u'=' || line[p + 1] == u'>') && (c == u'<' || c == u'>' || c == u'=') &&
                              !(c == u'>' && line[p + 1] == u'>');
            pieces.push_back({piece::kind::operator_sign, p, p + (pair ? 2u : 1u)});
            p += pair ? 2 : 1;
        } else if (c == u',' || c == u';') {
            pieces.push_back({piece::kind::separator, p, p + 1});
            ++p;
        } else {
            pieces.push_back({piece::kind::other, p, p + 1});
            ++p;
        }
    }
    // A plus or minus is unary where no value stands before it: at the start,
    // after an operator, a bracket or a separator; after a keyword when it was
    // written against what follows it and apart from what stands before it.
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        piece& here = pieces[k];
        if (here.what != piece::kind::operator_sign || here.end - here.start != 1 || (line[here.start] != u'-' && line[here.start] != u'+'))
            continue;
        if (k == 0) {
            here.unary = true;
            continue;
        }
        // Only the kind of the piece before matters, not whether it is unary itself: in "a--b" the
        // first minus follows a name and is binary, the second follows an operator and is unary,
        // giving "a - -b".
        const piece& before = pieces[k - 1];
        const bool after_open = before.what == piece::kind::other && line[before.start] == u'(';
        if (before.what == piece::kind::operator_sign || before.what == piece::kind::separator || after_open) {
            here.unary = true;
        } else if (before.what == piece::kind::word) {
            // A piece does not keep its lexeme, so the lexeme is found again by its start to learn
            // whether the word is a keyword.
            const lexeme* word = nullptr;
            for (const lexeme& l : lexemes)
                if (l.start == before.start) word = &l;
            const bool apart_before = before.end < here.start;
            const bool against_after = k + 1 < pieces.size() && pieces[k + 1].start == here.end;
            // With Print as a keyword, "Print -x" has a unary minus and "Print - x" a binary one.
            // After a name or a number the sign is binary however it is written, so "a -b" becomes
            // "a - b".
            here.unary = word && word->kind == lexeme_kind::keyword && apart_before && against_after;
        }
    }
    text out;
    // Blanks before the first piece and after the last stay as written.
    const std::uint32_t first = pieces.empty() ? s.end : pieces.front().start;
    out += cased.substr(s.start, first - s.start);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (k > 0) {
            const piece& before = pieces[k - 1];
            const piece& here = pieces[k];
            const bool binary_before = before.what == piece::kind::operator_sign && !before.unary;
            const bool binary_here = here.what == piece::kind::operator_sign && !here.unary;
            // The order of these cases matters. A separator comes first, so nothing is put before
            // it even after an operator; next, one space follows a separator or stands on either
            // side of a binary operator; then a unary sign is joined to what follows; any other
            // gap is copied. So "x=a , - 1" becomes "x = a, -1".
            if (here.what == piece::kind::separator) {
            } else if (before.what == piece::kind::separator || binary_before || binary_here) {
                out += u' ';
            } else if (before.what == piece::kind::operator_sign && before.unary) {
            } else {
                out += cased.substr(before.end, here.start - before.end);
            }
        }
        out += cased.substr(pieces[k].start, pieces[k].end - pieces[k].start);
    }
    const std::uint32_t last = pieces.empty() ? s.end : pieces.back().end;
    out += cased.substr(last, s.end - last);
    return out;
}

// Looks no further than the first character that is neither space nor tab: a tab after two spaces
// counts, one after a word does not.
bool leading_blanks_hold_a_tab(text_view line) {
    for (char16_t c : line) {
        if (c == u'\t') return true;
        if (c != u' ') return false;
    }
    return false;
}

}  // namespace

// Names match exactly, letter case included: "Upper" gives nothing.
std::optional<keyword_case> keyword_case_named(std::string_view name) {
    if (name == "keep") return keyword_case::keep;
    if (name == "upper") return keyword_case::upper;
    if (name == "lower") return keyword_case::lower;
    if (name == "title") return keyword_case::title;
    return std::nullopt;
}

std::optional<operator_spacing> operator_spacing_named(std::string_view name) {
    if (name == "keep") return operator_spacing::keep;
    if (name == "normal") return operator_spacing::normal;
    return std::nullopt;
}

// Every path through the loop adds exactly one entry to the result, an unchanged or empty line
// included; laid_out_source pairs lines by index and depends on it.
std::vector<text> laid_out_lines(std::span<const text_view> lines, const xref_model& model, const keyword_list& keywords,
                                 const layout_options& options, std::vector<std::size_t>* levels) {
    std::vector<text> out;
    out.reserve(lines.size());
    std::vector<bool> unscanned = unscanned_body_lines(model);
    // Indexed by 1-based line number, hence one more than the line count; lines beyond what the
    // model gave count as scanned.
    unscanned.resize(lines.size() + 1, false);
    block_stack blocks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const text_view line = lines[i];
        const int number = static_cast<int>(i + 1);
        const procedure_kind_entry* header = header_kind(line);
        const std::uint8_t classes = classify_line(line);
        // Pushed before the early exits so that data lines get an entry too; the line's own level
        // replaces it further down. The vector is appended to, not cleared, so it should arrive
        // empty.
        if (levels) levels->push_back(blocks.open.size());
        // Bodies and the lines of DefineFont blocks are data: as written.
        if (unscanned[number] || (header && header->kind == procedure_kind::definefont)) {
            out.emplace_back(line);
            continue;
        }
        const bool block_end = (classes & block_end_line) != 0;
        // Tested ahead of the general block end below, which would empty the stack; the end of a
        // font block leaves the open blocks as they were.
        if (block_end && lowers_to(field(trimmed_view(line), 2, u" "), u"definefont")) {
            out.emplace_back(line);
            continue;
        }
        const std::vector<lexeme> lexemes = line_lexemes(line, keywords);
        const std::vector<statement_span> statements = line_statements(line, lexemes);
        std::vector<block_statement> kinds;
        for (std::size_t k = 0; k < statements.size(); ++k)
            kinds.push_back(block_statement_of(line, lexemes, statements[k], k + 1 == statements.size()));

        // The line's own level: after the procedure's bounds and what its first statement closes.
        bool divided = false;
        if (header || block_end) {
            // A procedure's bounds drop whatever is still open, so a block left unfinished in one
            // procedure does not shift the next.
            blocks.open.clear();
        } else if (!kinds.empty()) {
            const std::size_t open_before = blocks.open.size();
            blocks.close_before(kinds[0], kinds[0] == block_statement::next ? loops_closed_by_next(lexemes, statements[0]) : 1);
            // Whether the Else really closed an If block shows in the stack's size: {procedure,
            // if_block} falls from 2 to 1, the Else stands at level 1, and open_after brings the
            // stack back to 2 for the next line.
            divided = kinds[0] == block_statement::else_part && blocks.open.size() < open_before;
        }
        // Read between closing and opening, so a For line stands outside its own body and a Next
        // line level with its For.
        const std::size_t level = blocks.open.size();
        if (levels) levels->back() = level;
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            // The first statement has already closed its blocks above; doing it again would make a
            // leading Next close an outer loop as well. A loop that starts and ends on one line
            // leaves the stack as it found it.
            if (k > 0) blocks.close_before(kinds[k], kinds[k] == block_statement::next ? loops_closed_by_next(lexemes, statements[k]) : 1);
            blocks.open_after(kinds[k], k == 0 ? divided : false);
        }
        // Assigned after the statements are handled, so the body starts with the procedure as its
        // only open block, whatever the header line pushed.
        if (header && header->opens_scope) blocks.open = {frame::procedure};

        const text_view trimmed = trimmed_view(line);
        // Tested only now because the statements on such a line still open and close blocks,
        // though its text stays as written.
        if (!label_of_line(line).empty() || leading_blanks_hold_a_tab(line)) {
            out.emplace_back(line);
            continue;
        }
        if (trimmed.empty()) {
            out.emplace_back();
            continue;
        }
        const std::uint32_t lead = static_cast<std::uint32_t>(line.find_first_not_of(u' '));
        text cased(line);
        // A procedure's name is a name even where it spells a keyword: only the words before it are cased.
        const std::uint32_t cased_end = header ? static_cast<std::uint32_t>(line.find_first_not_of(u' ', line.find(u' ', lead))) : std::uint32_t(line.size());
        if (options.keywords != keyword_case::keep)
            for (const lexeme& l : lexemes)
                if (l.kind == lexeme_kind::keyword && l.end() <= cased_end)
                    cased.replace(l.start, l.length, cased_keyword(line.substr(l.start, l.length), options.keywords));
        text body = cased.substr(lead);
        if (options.spacing == operator_spacing::normal && !statements.empty() && !header && !block_end) {
            text spaced;
            std::uint32_t p = lead;
            for (const statement_span& s : statements) {
                // The first statement may start within the leading blanks, which the new indent
                // replaces; clamping to lead keeps them out. What stands between statements is
                // copied from p.
                const std::uint32_t start = std::max(s.start, lead);
                spaced += text_view(cased).substr(p, start - p);
                spaced += spaced_statement(line, cased, lexemes, statement_span{s.first, s.last, start, std::max(s.end, start)});
                p = std::max(s.end, start);
            }
            spaced += text_view(cased).substr(p);
            // The rules that read a line by its words at single spaces (headers, block ends, declarations,
            // labels, directives) must read the spaced line as they read the original: else its spacing stays.
            if (classify_line(spaced) == classes && !header_kind(spaced) && label_of_line(spaced).empty()) body = std::move(spaced);
        }
        // Where the spaced text was turned down, body still has its keywords cased, and the line
        // is indented all the same. Level 2 with an indent of 2 gives four spaces.
        out.push_back(spaces(static_cast<long long>(level) * options.indent) + body);
    }
    return out;
}

text laid_out_source(text_view source, const xref_model& model, const keyword_list& keywords, const layout_options& options) {
    text storage;
    const std::vector<text_view> lines = source_lines(source, storage);
    const std::vector<text> laid_out = laid_out_lines(lines, model, keywords, options);
    text out;
    out.reserve(source.size() + source.size() / 8);
    std::size_t start = 0;
    for (std::size_t k = 0; start < source.size() || (k < laid_out.size()); ++k) {
        const std::size_t lf = source.find(u'\n', start);
        const std::size_t end = lf == text_view::npos ? source.size() : lf;
        text_view raw = source.substr(start, end - start);
        // One CR is taken off here and put back after the new text. A line ending in two CRs still
        // holds one in its content, so it is copied raw.
        const bool crlf = !raw.empty() && raw.back() == u'\r';
        const text_view content = crlf ? raw.substr(0, raw.size() - 1) : raw;
        if (k < laid_out.size() && content.find(u'\r') == text_view::npos) {
            out += laid_out[k];
            if (crlf) out += u'\r';
        } else {
            out += raw;
        }
        // A last line without an LF ends the loop here, so no line end is added to the source.
        if (lf == text_view::npos) break;
        out += u'\n';
        start = lf + 1;
    }
    return out;
}

}  // namespace zp

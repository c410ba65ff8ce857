// Source lines and line predicates.

#include "analysis/source_lines.h"

#include <algorithm>

#include "analysis/parallel_work.h"

namespace zp {

namespace {

const std::size_t smallest_share = 1 << 20;

// The source without its CRs, each share of it copied by its own thread.
text without_carriage_returns(text_view source, int threads) {
    const work_ranges shares = split_work(source.size(), threads, smallest_share);
    std::vector<std::size_t> kept(shares.count + 1, 0);
    for_each_range(shares, [&](std::size_t k, std::size_t begin, std::size_t end) {
        kept[k + 1] = end - begin - static_cast<std::size_t>(std::count(source.begin() + begin, source.begin() + end, u'\r'));
    });
    for (std::size_t k = 1; k < kept.size(); ++k) kept[k] += kept[k - 1];
    text out(kept.back(), u'\0');
    for_each_range(shares, [&](std::size_t k, std::size_t begin, std::size_t end) {
        std::remove_copy(source.begin() + begin, source.begin() + end, out.begin() + kept[k], u'\r');
    });
    return out;
}

}  // namespace

std::vector<text_view> source_lines(text_view source, text& storage, int threads) {
    // Removing every CR before splitting at LF gives the same lines as
    // removing them from each line.
    if (source.find(u'\r') != text_view::npos) {
        storage = without_carriage_returns(source, threads);
        source = storage;
    }
    // Each share finds the lines that begin in it; the shares' lines are joined in order.
    const work_ranges shares = split_work(source.size(), threads, smallest_share);
    std::vector<std::vector<text_view>> found(shares.count);
    for_each_range(shares, [&](std::size_t k, std::size_t begin, std::size_t end) {
        std::vector<text_view>& lines = found[k];
        std::size_t start = begin;
        if (begin != 0) {  // a line begins right after an LF
            start = source.find(u'\n', begin - 1);
            if (start == text_view::npos) return;
            ++start;
        }
        while (start < end) {
            const std::size_t lf = source.find(u'\n', start);
            if (lf == text_view::npos) {
                lines.push_back(source.substr(start));  // text after the last LF
                return;
            }
            lines.push_back(source.substr(start, lf - start));
            start = lf + 1;
        }
    });
    std::size_t total = 0;
    for (const auto& share_lines : found) total += share_lines.size();
    std::vector<text_view> lines;
    lines.reserve(total);
    for (auto& share_lines : found) {
        lines.insert(lines.end(), share_lines.begin(), share_lines.end());
        share_lines = std::vector<text_view>();
    }
    return lines;
}

namespace {

// Word k of the trimmed line at single spaces, as a view; empty beyond the last word.
text_view word_of(text_view line, int k) {
    text_view rest = trimmed_view(line);
    for (int i = 1; i < k; ++i) {
        std::size_t space = rest.find(u' ');
        if (space == text_view::npos) return text_view();
        rest.remove_prefix(space + 1);
    }
    return rest.substr(0, rest.find(u' '));
}

// True when the lower-cased word is one of the entries of a space-separated
// list: the word between spaces occurs in the list between spaces.
bool lowers_to_one_of(text_view word, std::initializer_list<text_view> entries) {
    for (text_view entry : entries)
        if (lowers_to(word, entry)) return true;
    return false;
}

}  // namespace

bool is_procedure_start(text_view line) {
    return lowers_to_one_of(word_of(line, 1), {u"function", u"cfunction", u"sub", u"csub"});
}

bool is_block_end(text_view line) {
    return lowers_to(word_of(line, 1), u"end") &&
           lowers_to_one_of(word_of(line, 2), {u"function", u"cfunction", u"sub", u"csub", u"definefont"});
}

bool is_declaration(text_view line) { return lowers_to_one_of(word_of(line, 1), {u"dim", u"const"}); }

bool is_include_line(text_view line) {
    static constexpr text_view directive = u"#include";
    const text_view trimmed = trimmed_view(line);
    if (!lowers_to(trimmed.substr(0, directive.size()), directive)) return false;
    if (trimmed.size() == directive.size()) return true;
    const char16_t next = trimmed[directive.size()];
    return next == u' ' || next == u'\t' || next == u'"';
}

std::uint8_t classify_line(text_view line) {
    // Every word the predicates look for begins with one of these characters.
    const text_view trimmed = trimmed_view(line);
    if (trimmed.empty()) return 0;
    switch (lower_character(trimmed[0])) {
        case u'c': case u'd': case u'e': case u'f': case u's': break;
        case u'#': return is_include_line(trimmed) ? include_line : 0;
        default: return 0;
    }
    return static_cast<std::uint8_t>((is_procedure_start(line) ? procedure_start_line : 0) |
                                     (is_block_end(line) ? block_end_line : 0) |
                                     (is_declaration(line) ? declaration_line : 0));
}

text procedure_name(text_view line) {
    text_view name = word_of(line, 2);
    return text(name.substr(0, name.find(u'(')));
}

}  // namespace zp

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

}  // namespace zp

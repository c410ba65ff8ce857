// Building the keyword list from the built-in keyword text, and the keyword test.

#include "text/keyword_list.h"

#include <algorithm>

#include "text/keyword_text.h"

namespace zp {

keyword_list build_keyword_list() {
    std::string_view raw(builtin_keyword_text);
    text all(raw.begin(), raw.end());
    all = remove_all(all, u"\r");
    keyword_list list;
    // Of its nine lines, 3, 5 and 7 are the three word lists; line 1 is a
    // version label, line 2 a setting of the editor's, and the rest are empty.
    list.spaced = lower(field(all, 3, u"\n") + field(all, 5, u"\n") + field(all, 7, u"\n"));
    for (std::size_t begin = 0; begin < list.spaced.size();) {
        std::size_t end = list.spaced.find(u' ', begin);
        if (end == text::npos) end = list.spaced.size();
        if (end > begin) list.entries.emplace(list.spaced.substr(begin, end - begin));
        begin = end + 1;
    }
    return list;
}

bool add_keyword(keyword_list& keywords, text_view word) {
    if (word.empty() || word == u"*") return false;
    text lowered = lower(word);
    if (lowered.back() != u'*') {
        keywords.entries.insert(std::move(lowered));
        return true;
    }
    lowered.pop_back();
    if (std::find(keywords.prefixes.begin(), keywords.prefixes.end(), lowered) == keywords.prefixes.end())
        keywords.prefixes.push_back(std::move(lowered));
    return true;
}

bool is_keyword(const keyword_list& keywords, text_view candidate) { return is_lowered_keyword(keywords, lower(candidate)); }

bool is_lowered_keyword(const keyword_list& keywords, const text& lowered) {
    // A candidate without spaces matches exactly when it is one whole entry; an
    // empty one or one with spaces takes the literal search.
    if (!lowered.empty() && lowered.find(u' ') == text::npos)
        return keywords.entries.count(lowered) > 0 ||
               std::any_of(keywords.prefixes.begin(), keywords.prefixes.end(),
                           [&](const text& prefix) { return lowered.starts_with(prefix); });
    return find(keywords.spaced, u" " + lowered + u" ") > 0;
}

}  // namespace zp

// Building the keyword list from the built-in keyword text.

#include "text/keyword_list.h"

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

}  // namespace zp

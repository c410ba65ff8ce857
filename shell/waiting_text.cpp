// The text still to go into a report view.

#include "shell/waiting_text.h"

#include <algorithm>

#include "shell/report_view.h"

namespace zp {

void waiting_text::add(text_view line, bool break_first) {
    // Text already taken is dropped only here, not in take(), whose returned view points into
    // text_; this erase ends that view's validity.
    text_.erase(0, from_);
    from_ = 0;
    text_.reserve(text_.size() + line.size() + 1);
    if (break_first) {
        text_.push_back(u'\n');
        ++breaks_;
    }
    text_.append(line);
    breaks_ += static_cast<std::size_t>(std::count(line.begin(), line.end(), u'\n'));
}

text_view waiting_text::take(std::size_t length) {
    const text_view piece = rest().substr(0, length);
    // Keeps breaks_ equal to the LFs in rest().
    breaks_ -= static_cast<std::size_t>(std::count(piece.begin(), piece.end(), u'\n'));
    from_ += piece.size();
    return piece;
}

void waiting_text::clear() {
    // Swapping with a fresh text releases the memory too.
    text().swap(text_);
    from_ = 0;
    breaks_ = 0;
}

void waiting_text::append_with_crlf(text& whole) const {
    // One extra unit per LF is enough: "a\nb" takes 3 + 1 = 4 units.
    whole.reserve(whole.size() + rest().size() + breaks_);
    for_each_line_part(rest(), [&whole, first = true](text_view part) mutable {
        if (!first) whole.append(u"\r\n");
        first = false;
        whole.append(part);
    });
}

}  // namespace zp

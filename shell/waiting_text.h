// Report text that a desktop view takes in a block at a time from its event
// loop, so that the window stays live while a long report goes in: the text
// still to go in, its line breaks as they came, and how many LFs it holds
// (the view counts those lines as its own meanwhile).
#pragma once

#include <cstddef>

#include "text/text.h"

namespace zp {

class waiting_text {
public:
    bool empty() const { return from_ >= text_.size(); }
    // The LFs still to go in.
    std::size_t line_breaks() const { return breaks_; }
    // The text still to go in.
    text_view rest() const { return text_view(text_).substr(from_); }

    // Appends a line, after a line break when `break_first`.
    void add(text_view line, bool break_first);
    // Takes the first `length` units of the rest; the view is valid until the next change.
    text_view take(std::size_t length);
    // Lets the text go, its memory too.
    void clear();
    // Appends the rest to `whole`, every line break as CR LF.
    void append_with_crlf(text& whole) const;

private:
    text text_;
    std::size_t from_ = 0, breaks_ = 0;
};

}  // namespace zp

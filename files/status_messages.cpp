// The texts about reading and writing files; the names in them with their
// control characters made visible.

#include "files/status_messages.h"

#include "text/visible_controls.h"

namespace zp {

// The reason goes in unchanged, unlike the name, so the message stays on one line only if the
// caller passes a reason without line breaks. It is made a text first because + joins strings, not
// a string and a view.
text source_read_failure_message(text_view name, text_view reason) {
    return u"could not read " + with_visible_controls(name) + u": " + text(reason);
}

text report_write_failure_message(text_view name, text_view reason) {
    return u"could not save " + with_visible_controls(name) + u": " + text(reason);
}

text not_program_text_message(text_view name) {
    return with_visible_controls(name) + u" does not look like a program text";
}

// The reason stands in mid-sentence here, so a full stop at its end would show up right before the
// semicolon.
text keyword_file_skipped_message(text_view name, text_view reason) {
    return u"could not read the keyword file " + with_visible_controls(name) + u": " + text(reason) +
           u"; its words are not used";
}

text untrusted_keyword_file_message(text_view name, text_view reason) {
    return u"the keyword file " + with_visible_controls(name) + u" is not used: " + text(reason);
}

text lone_star_message(text_view name, int line) {
    return with_visible_controls(name) + u":" + decimal_text(line) +
           u": a lone '*' would match every word; it is ignored";
}

}  // namespace zp

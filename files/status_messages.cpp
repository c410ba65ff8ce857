// The texts about reading and writing files.

#include "files/status_messages.h"

namespace zp {

text source_read_failure_message(text_view name, text_view reason) {
    return u"could not read " + text(name) + u": " + text(reason);
}

text report_write_failure_message(text_view name, text_view reason) {
    return u"could not save " + text(name) + u": " + text(reason);
}

text not_program_text_message(text_view name) { return text(name) + u" does not look like a program text"; }

text keyword_file_skipped_message(text_view name, text_view reason) {
    return u"could not read the keyword file " + text(name) + u": " + text(reason) + u"; its words are not used";
}

text lone_star_message(text_view name, int line) {
    return text(name) + u":" + decimal_text(line) + u": a lone '*' would match every word; it is ignored";
}

}  // namespace zp

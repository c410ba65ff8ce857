// The texts about reading and writing files.

#include "files/status_messages.h"

namespace zp {

text source_read_failure_message(text_view name, text_view reason) {
    return u"Could not read " + text(name) + u": " + text(reason);
}

text report_write_failure_message(text_view name, text_view reason) {
    return u"Could not save " + text(name) + u": " + text(reason);
}

text not_program_text_message(text_view name) { return text(name) + u" does not look like a program text"; }

}  // namespace zp

// The one-line texts about reading and writing files, in the one style of
// messages (lower-case start, no final stop, the file and the reason): the command writes
// them on standard error, the desktop status line shows them (beside its own
// texts about analyses, shell/status_texts.h).
#pragma once

#include "text/text.h"

namespace zp {

// "could not read NAME: REASON" for a source that cannot be read.
text source_read_failure_message(text_view name, text_view reason);
// "could not save NAME: REASON" for a report that cannot be written.
text report_write_failure_message(text_view name, text_view reason);
// "NAME does not look like a program text", for a file whose bytes look binary.
text not_program_text_message(text_view name);

// "could not read the keyword file NAME: REASON; its words are not used", for
// a keyword file found beside the program that cannot be read.
text keyword_file_skipped_message(text_view name, text_view reason);
// "the keyword file NAME is not used: REASON", for a keyword file found
// beside the program that another user may have put there.
text untrusted_keyword_file_message(text_view name, text_view reason);
// "NAME:LINE: a lone '*' would match every word; it is ignored".
text lone_star_message(text_view name, int line);

}  // namespace zp

// The source format: the program laid out by its blocks, written as the
// file it was read from is written.

#include "formats/output_formats.h"

namespace zp {

format_outcome write_source_format(const analysed_program& program, text_view, const byte_sink& out) {
    const text laid_out = laid_out_source(program.source, program.model, *program.keywords, program.layout);
    out(program.source_bytes ? program.source_bytes(laid_out) : utf8_bytes(laid_out));
    return {};
}

}  // namespace zp

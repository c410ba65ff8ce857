// Bytes of a source file through the reading rule, laid out with options the
// input chooses: the laid-out program must mean what the original means (the
// same census, rows and diagnostics), and laying it out again must change
// nothing.

#include "analysis/program_layout.h"
#include "files/source_file.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/program_meaning.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zp;
    const std::string_view bytes = fuzz::bytes_of(data, size);
    source_reader reader;
    reader.feed(bytes);
    const text source = reader.result();
    static const keyword_list keywords = build_keyword_list();
    const unsigned choice = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
    const layout_options options{static_cast<int>(choice % 5), static_cast<keyword_case>(choice / 5 % 4),
                                 static_cast<operator_spacing>(choice / 20 % 2)};
    const text once = laid_out_source(source, analyse_program(source, keywords), keywords, options);
    fuzz::require(testing_support::program_meaning(once, keywords) == testing_support::program_meaning(source, keywords),
                  "a laid-out program means what the original means");
    fuzz::require(laid_out_source(once, analyse_program(once, keywords), keywords, options) == once,
                  "laying a laid-out program out again changes nothing");
    return 0;
}

// A command line of any code units through the tokenizer and the joining of
// the parameters: the parameter text never holds a double quote.

#include "fuzz/fuzz_support.h"
#include "shell/parameter_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zp::fuzz::require;
    const zp::text command_line = zp::fuzz::units_of(zp::fuzz::bytes_of(data, size));
    const std::vector<zp::text> tokens = zp::command_line_tokens(command_line);
    std::size_t token_units = 0;
    for (const zp::text& token : tokens) token_units += token.size();
    require(token_units <= command_line.size(), "tokens hold only characters of the command line");

    const zp::text parameters = zp::parameter_text_from_command_line(command_line);
    require(parameters.find(u'"') == zp::text::npos, "the parameter text never holds a double quote");
    require(zp::join_parameters(tokens).find(u'"') == zp::text::npos, "joined parameters never hold a double quote");
    return 0;
}

// Splitting a command line into tokens and joining the parameters.

#include "shell/parameter_text.h"

namespace zp {

// Turns a command line into one comma-joined parameter text. The line is split with its quotes
// kept, the first token is dropped, and the quotes are removed while joining.
std::vector<text> command_line_tokens(text_view command_line) {
    std::vector<text> tokens;
    const std::size_t size = command_line.size();
    std::size_t k = 0;
    for (;;) {
        while (k < size && command_line[k] == u' ') ++k;
        if (k >= size) break;
        const std::size_t start = k;
        if (command_line[k] == u'"') {
            const std::size_t closing = command_line.find(u'"', k + 1);
            // An unclosed quote takes the rest of the line. Text right after a closing quote
            // starts a new token, so "a b"c gives two.
            k = closing == text_view::npos ? size : closing + 1;
        } else {
            bool quoted = false;
            // Quotes inside a token only protect spaces: a" b"c d splits into a" b"c and d.
            for (; k < size && (quoted || command_line[k] != u' '); ++k)
                if (command_line[k] == u'"') quoted = !quoted;
        }
        tokens.emplace_back(command_line.substr(start, k - start));
    }
    return tokens;
}

text join_parameters(const std::vector<text>& parameters) {
    text joined;
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        // An empty parameter still gets its comma, so a, an empty one and b give "a,,b".
        if (k > 0) joined.push_back(u',');
        joined += remove_all(parameters[k], u"\"");
    }
    return joined;
}

text parameter_text_from_command_line(text_view command_line) {
    std::vector<text> tokens = command_line_tokens(command_line);
    // Erasing from an empty vector is undefined, hence the test.
    if (!tokens.empty()) tokens.erase(tokens.begin());
    return join_parameters(tokens);
}

}  // namespace zp

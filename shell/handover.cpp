// Both sides of the hand-over between instances.

#include "shell/handover.h"

#include <algorithm>
#include <thread>

#include "files/native_name.h"
#include "shell/shell_platform.h"
#include "shell/shell_state.h"

namespace zp {

// Carries a parameter text from a second instance to the running one. The sender builds a
// zero-terminated payload and offers it to a transport callback until that succeeds or time runs
// out. The receiver cuts the payload at its stated size and first zero byte, decodes it, queues
// the text in the shell state and posts an event.
std::string handover_payload(text_view parameter_text) { return name_bytes(parameter_text) + '\0'; }

text absolute_handover_name(text_view parameter_text, text_view folder) {
    // The blank test comes before front(), which needs at least one character. Only a leading "/"
    // counts as absolute.
    if (folder.empty() || trim(parameter_text).empty() || parameter_text.front() == u'/') return text(parameter_text);
    return text(folder).append(parameter_text);
}

text received_text(std::string_view payload, std::uint64_t stated_size) {
    // The sizes are compared as 64-bit values, so a large stated size is not narrowed first. With
    // "a.bas" and its zero byte, a stated size of 6 gives "a.bas" and 3 gives "a.b".
    std::string_view taken = payload.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(payload.size(), stated_size)));
    // Without a zero byte find returns npos, which min turns back into the full length.
    taken = taken.substr(0, std::min(taken.find('\0'), taken.size()));
    text received = text_from_name_bytes(taken);
    return trim(received).empty() ? text(none_received_text) : received;
}

bool send_handover(text_view parameter_text, const std::function<bool(std::string_view payload)>& try_send,
                   handover_retry retry) {
    const std::string payload = handover_payload(parameter_text);
    const auto deadline = std::chrono::steady_clock::now() + retry.limit;
    for (;;) {
        // The attempt comes before the deadline check, so even a limit of zero tries once.
        if (try_send(payload)) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        // The last pause is cut to the time left: with 20 ms to go and a pause of 50 ms it sleeps
        // 20 ms, then tries once more.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(retry.pause, deadline - now));
    }
}

void receive_handover(shell_state& state, shell_platform& platform, std::string_view payload,
                      std::uint64_t stated_size) {
    platform.bring_main_window_forward();
    // The text is queued before the event is posted, so that it is there when the event is
    // handled.
    state.received_texts.push_back(received_text(payload, stated_size));
    platform.post_file_handed_over();
}

}  // namespace zp

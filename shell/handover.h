// The hand-over of a parameter text from a later start to the running
// instance: the payload, the sender's retries and the receiving side.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace zp {

struct shell_state;
class shell_platform;

inline constexpr char16_t none_received_text[] = u"none received.";

// The payload: the parameter text in UTF-8 followed by one zero byte; its size
// is the stated size the transport sends along. File-name bytes that are not
// UTF-8 (carried as in files/native_name.h) go as those bytes.
std::string handover_payload(text_view parameter_text);

// The name a second instance hands over: a relative file name made absolute
// against `folder` (ending in the separator); an absolute or blank name, or
// an empty folder, leaves it as it is.
text absolute_handover_name(text_view parameter_text, text_view folder);

// The received text of a payload: at most `stated_size` of the bytes and
// only up to the first zero byte, decoded as UTF-8 (other bytes carried as in
// files/native_name.h); "none received." when
// that text is empty or only spaces (otherwise kept untrimmed).
text received_text(std::string_view payload, std::uint64_t stated_size);

struct handover_retry {
    std::chrono::milliseconds limit{5000};  // give up after this long
    std::chrono::milliseconds pause{50};    // wait between attempts
};

// Calls `try_send` with the payload of the parameter text until it reports
// that the running instance was found, for up to `retry.limit`; true when it
// was found.
bool send_handover(text_view parameter_text, const std::function<bool(std::string_view payload)>& try_send,
                   handover_retry retry = {});

// The running instance's side, for each hand-over message: brings the main
// window forward, queues the received text and posts one file-handed-over
// event. Loads and analyses nothing itself.
void receive_handover(shell_state& state, shell_platform& platform, std::string_view payload,
                      std::uint64_t stated_size);

}  // namespace zp

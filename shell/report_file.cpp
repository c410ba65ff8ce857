// Writing report files in one piece.

#include "shell/report_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "shell/native_path.h"

namespace zp {

std::string report_file_bytes(text_view whole_text) { return ansi_bytes(whole_text) + "\r\n"; }

text write_report_file(const std::filesystem::path& path, text_view whole_text) {
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) return system_reason(errno);
    const std::string bytes = report_file_bytes(whole_text);
    std::size_t written = 0;
    int failure = 0;
    while (written < bytes.size()) {
        ssize_t put = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) { failure = errno; break; }
        written += static_cast<std::size_t>(put);
    }
    if (::close(descriptor) != 0 && failure == 0) failure = errno;
    return failure != 0 ? system_reason(failure) : text();
}

text report_write_failure_message(text_view name, text_view reason) {
    return u"Could not save " + text(name) + u": " + text(reason);
}

}  // namespace zp

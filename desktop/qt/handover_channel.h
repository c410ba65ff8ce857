// The hand-over between instances over a local socket in a private runtime
// folder. A message is the stated payload size (4 bytes, little-endian) and
// the payload; the receiver answers one byte once it has taken the message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QLockFile>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <sys/types.h>

namespace zp {

// File names and their parameter text are far shorter; a bigger message is
// dropped without being read.
constexpr std::uint32_t handover_size_limit = 1u << 20;
// How long the receiver waits for a started message to arrive whole.
constexpr int handover_timeout_ms = 2000;
// How long a sender waits for the answer once its message is on its way.
constexpr int handover_answer_timeout_ms = 5000;
// Connections open at once; further ones are closed at once.
constexpr int handover_connection_limit = 32;
// Descriptors kept free for the rest of the program (event loop wake-ups of
// new threads, files, fonts): a connection whose descriptor would leave fewer
// below the process's limit is closed at once, like one over the limit above.
constexpr int handover_descriptor_reserve = 16;
constexpr char handover_ack = '\x06';

// True when `folder` is a folder (not a link) of this user that no one else
// may enter (mode 0700 or stricter).
bool private_folder(const QString& folder);

// The user's runtime folder, ending in "/": XDG_RUNTIME_DIR as Qt finds it
// when that is a private folder; otherwise "zarnetplus-UID" in the temporary
// folder, or ".zarnetplus-UID" in the home folder, created 0700 and checked
// for owner and mode. Empty when none of them is usable.
QString runtime_folder();
QString instance_lock_path(const QString& folder);
// "ZarnetPlusHandover" in the runtime folder, or in the short fallback
// folder when that path is too long for a socket address.
QString handover_socket_path(const QString& folder);
// True when the path fits a local socket's address.
bool fits_socket_address(const QString& path);

struct instance_lock {
    std::unique_ptr<QLockFile> file;  // held by the first instance until it ends
    bool another_running = false;
};

// Takes the lock "ZarnetPlusMutex"; when it cannot be created at all, the
// start counts as the first.
instance_lock take_instance_lock(const QString& folder);

std::string handover_message(std::string_view payload);

// Collects one message from the bytes of a connection.
struct handover_reader {
    std::string buffer;
    bool malformed = false;

    void feed(std::string_view bytes);
    // The payload once the whole message has arrived.
    std::optional<std::string> payload() const;
};

// Whether the peer of a connected local socket runs as `user`.
bool peer_is_user(qintptr socket_descriptor, uid_t user);

// One attempt: connects, sends the message and waits for the answer byte,
// at most `handover_answer_timeout_ms`. False when no instance listens, it
// dropped the message or it did not answer in time.
bool send_handover_message(const QString& socket_path, std::string_view payload);

// The receiving end. Connections of other users, oversized or malformed
// messages, connections beyond the limit and connections that do not finish
// within the time-out are dropped. When accepting fails (no file descriptors
// left) it pauses and tries again; a listening socket that fails is made anew.
class handover_server : public QObject {
public:
    explicit handover_server(QObject* parent = nullptr);
    ~handover_server() override;
    bool listen(const QString& socket_path);

    // Called with the payload of each complete message, before it is acknowledged.
    std::function<void(std::string payload)> on_message;

private:
    void accept_pending();
    void take_connection(int descriptor);
    void stop_listening();

    QString path;
    int listener = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer pause;
    int connections = 0;
};

}  // namespace zp

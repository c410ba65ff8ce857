// The hand-over between instances over a local socket in the user's runtime
// folder. A message is the stated payload size (4 bytes, little-endian) and
// the payload; the receiver answers one byte once it has taken the message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <sys/types.h>

namespace zp {

constexpr std::uint32_t handover_size_limit = 64u << 20;
constexpr int handover_timeout_ms = 2000;
constexpr char handover_ack = '\x06';

// The user's runtime folder, ending in "/" (QStandardPaths::RuntimeLocation).
QString runtime_folder();
QString instance_lock_path(const QString& folder);
QString handover_socket_path(const QString& folder);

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

// One attempt: connects, sends the message and waits for the answer byte.
// False when no instance listens or it never answered.
bool send_handover_message(const QString& socket_path, std::string_view payload);

// The receiving end. Connections of other users, oversized or malformed
// messages and connections that do not finish within the time-out are dropped.
class handover_server : public QObject {
public:
    explicit handover_server(QObject* parent = nullptr);
    bool listen(const QString& socket_path);

    // Called with the payload of each complete message, before it is acknowledged.
    std::function<void(std::string payload)> on_message;

private:
    void take_connection();
    QLocalServer server;
};

}  // namespace zp

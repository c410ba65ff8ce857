// Instance lock, sending and receiving the hand-over.

#include "shell/qt/handover_channel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>

namespace zp {

// Makes one instance per user the receiver and carries payloads to it over a local socket. The
// lock file decides who is first, and the holder then listens on a socket in the same folder. A
// sender writes a length-prefixed message and waits for the answer byte. On the receiving side
// each connection has its own reader and deadline, and the answer is sent after on_message has
// returned.
QString runtime_folder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.endsWith(u'/')) folder.append(u'/');
    return folder;
}

QString instance_lock_path(const QString& folder) { return folder + QStringLiteral("ZarnetPlusMutex"); }

QString handover_socket_path(const QString& folder) { return folder + QStringLiteral("ZarnetPlusHandover"); }

instance_lock take_instance_lock(const QString& folder) {
    instance_lock lock;
    lock.file = std::make_unique<QLockFile>(instance_lock_path(folder));
    lock.file->setStaleLockTime(0);  // only a lock whose process has ended is stale
    // tryLock(0) does not wait. Only LockFailedError means that another process holds the lock;
    // other errors, such as a folder that cannot be written, leave another_running false.
    if (!lock.file->tryLock(0)) lock.another_running = lock.file->error() == QLockFile::LockFailedError;
    return lock;
}

std::string handover_message(std::string_view payload) {
    auto size = static_cast<std::uint32_t>(payload.size());
    std::string message;
    message.reserve(4 + payload.size());
    // Lowest byte first: a size of 300 is sent as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) message.push_back(static_cast<char>((size >> shift) & 0xFF));
    message.append(payload);
    return message;
}

namespace {

// Needs at least four bytes in the buffer; both callers check that first. It starts with the last
// byte, which is the highest.
std::uint32_t stated_size(std::string_view buffer) {
    std::uint32_t size = 0;
    for (int k = 3; k >= 0; --k) size = (size << 8) | static_cast<unsigned char>(buffer[static_cast<std::size_t>(k)]);
    return size;
}

}  // namespace

void handover_reader::feed(std::string_view bytes) {
    if (malformed) return;
    buffer.append(bytes);
    if (buffer.size() < 4) return;
    std::uint32_t size = stated_size(buffer);
    // Bytes may arrive in pieces of any size, so too few only means waiting. More than the stated
    // size can never become a valid message, and malformed is not reset.
    if (size > handover_size_limit || buffer.size() > 4 + std::size_t{size}) malformed = true;
}

std::optional<std::string> handover_reader::payload() const {
    if (malformed || buffer.size() < 4) return std::nullopt;
    std::size_t size = stated_size(buffer);
    // Incomplete messages give nullopt, so the caller simply asks again after the next feed.
    if (buffer.size() != 4 + size) return std::nullopt;
    return buffer.substr(4);
}

bool peer_is_user(qintptr socket_descriptor, uid_t user) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // The kernel supplies the peer's user id, so it does not depend on anything the peer sends.
    if (::getsockopt(static_cast<int>(socket_descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return size == sizeof peer && peer.uid == user;
}

bool send_handover_message(const QString& socket_path, std::string_view payload) {
    QLocalSocket socket;
    socket.connectToServer(socket_path);
    if (!socket.waitForConnected(handover_timeout_ms)) return false;
    std::string message = handover_message(payload);
    socket.write(message.data(), static_cast<qint64>(message.size()));
    // The receiver answers once it has stored the text and posted its event,
    // which may wait for an analysis that is running; it ends the connection
    // when it drops the message.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(handover_timeout_ms) && socket.state() != QLocalSocket::ConnectedState) return false;
    // Each wait ends after the time-out, but the loop goes on as long as the connection stands, so
    // a busy receiver is not given up. Available bytes are tested before the state, so an answer
    // followed at once by a disconnect is still read.
    while (socket.bytesAvailable() == 0) {
        if (socket.state() != QLocalSocket::ConnectedState) return false;
        socket.waitForReadyRead(handover_timeout_ms);
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == handover_ack;
}

handover_server::handover_server(QObject* parent) : QObject(parent) {
    // The access option takes effect when the server starts listening, so it is set before listen.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, &handover_server::take_connection);
}

bool handover_server::listen(const QString& socket_path) {
    // The instance lock is held, so a socket left behind by an ended instance can go.
    QLocalServer::removeServer(socket_path);
    return server.listen(socket_path);
}

void handover_server::take_connection() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peer_is_user(socket->socketDescriptor(), ::getuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The timer is a child of the socket and goes with it. It limits the time for the whole
        // message and is not restarted when a part arrives.
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        deadline->start(handover_timeout_ms);
        // The handler below holds the reader, so the bytes collected so far last from one
        // readyRead to the next.
        auto reader = std::make_shared<handover_reader>();
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, reader, deadline] {
            QByteArray bytes = socket->readAll();
            reader->feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            if (reader->malformed) {
                socket->abort();
                socket->deleteLater();
                return;
            }
            std::optional<std::string> payload = reader->payload();
            if (!payload) return;
            // Stopped before the handler runs, which may take longer than the time-out; otherwise
            // the connection could be dropped before the answer is sent.
            deadline->stop();
            if (on_message) on_message(std::move(*payload));
            socket->putChar(handover_ack);
            socket->flush();
            // Pending bytes are still written before the socket closes; the disconnected signal
            // then deletes it.
            socket->disconnectFromServer();
        });
    }
}

}  // namespace zp

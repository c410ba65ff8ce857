// Instance lock, the private runtime folder, sending and receiving the hand-over.

#include "desktop/qt/handover_channel.h"

#include <cerrno>
#include <cstring>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zp {

bool private_folder(const QString& folder) {
    struct stat status {};
    const QByteArray path = QFile::encodeName(folder);
    return !folder.isEmpty() && ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

namespace {

QString with_slash(QString folder) {
    if (!folder.endsWith(u'/')) folder.append(u'/');
    return folder;
}

// A folder of the user's own under `parent`, made when it is missing.
QString own_folder(const QString& parent, const QString& leaf) {
    if (parent.isEmpty()) return QString();
    const QString folder = QDir(parent).filePath(leaf);
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return private_folder(folder) ? with_slash(folder) : QString();
}

QString fallback_runtime_folder() {
    const QString uid = QString::number(::getuid());
    QString folder = own_folder(QDir::tempPath(), "zarnetplus-" + uid);
    if (folder.isEmpty()) folder = own_folder(QDir::homePath(), ".zarnetplus-" + uid);
    return folder;
}

}  // namespace

QString runtime_folder() {
    const QString standard = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return private_folder(standard) ? with_slash(standard) : fallback_runtime_folder();
}

QString instance_lock_path(const QString& folder) { return folder + QStringLiteral("ZarnetPlusMutex"); }

bool fits_socket_address(const QString& path) {
    return static_cast<std::size_t>(QFile::encodeName(path).size()) < sizeof(sockaddr_un::sun_path);
}

QString handover_socket_path(const QString& folder) {
    const QString path = folder + QStringLiteral("ZarnetPlusHandover");
    return fits_socket_address(path) ? path : fallback_runtime_folder() + QStringLiteral("ZarnetPlusHandover");
}

instance_lock take_instance_lock(const QString& folder) {
    instance_lock lock;
    lock.file = std::make_unique<QLockFile>(instance_lock_path(folder));
    lock.file->setStaleLockTime(0);  // only a lock whose process has ended is stale
    if (!lock.file->tryLock(0)) lock.another_running = lock.file->error() == QLockFile::LockFailedError;
    return lock;
}

std::string handover_message(std::string_view payload) {
    auto size = static_cast<std::uint32_t>(payload.size());
    std::string message;
    message.reserve(4 + payload.size());
    for (int shift = 0; shift < 32; shift += 8) message.push_back(static_cast<char>((size >> shift) & 0xFF));
    message.append(payload);
    return message;
}

namespace {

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
    if (size > handover_size_limit || buffer.size() > 4 + std::size_t{size}) malformed = true;
}

std::optional<std::string> handover_reader::payload() const {
    if (malformed || buffer.size() < 4) return std::nullopt;
    std::size_t size = stated_size(buffer);
    if (buffer.size() != 4 + size) return std::nullopt;
    return buffer.substr(4);
}

bool peer_is_user(qintptr socket_descriptor, uid_t user) {
    ucred peer{};
    socklen_t size = sizeof peer;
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
    // when it drops the message. A window that is stopped or hung never
    // answers: the wait has a deadline.
    QDeadlineTimer deadline(handover_answer_timeout_ms);
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState) return false;
        socket.waitForBytesWritten(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
    }
    while (socket.bytesAvailable() == 0) {
        if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState) return false;
        socket.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == handover_ack;
}

handover_server::handover_server(QObject* parent) : QObject(parent) {
    pause.setSingleShot(true);
    connect(&pause, &QTimer::timeout, this, [this] {
        if (notifier) notifier->setEnabled(true);
        accept_pending();
    });
}

handover_server::~handover_server() {
    if (listener < 0) return;
    stop_listening();
    ::unlink(QFile::encodeName(path).constData());
}

void handover_server::stop_listening() {
    notifier.reset();
    if (listener >= 0) ::close(listener);
    listener = -1;
}

bool handover_server::listen(const QString& socket_path) {
    stop_listening();
    path = socket_path;
    const QByteArray native = QFile::encodeName(socket_path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.isEmpty() || static_cast<std::size_t>(native.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    // The socket is bound under a passing name (the last character changed
    // to '~') and gets its own name once it listens: a later start that
    // finds the name always finds an instance that takes connections.
    address.sun_path[native.size() - 1] = '~';
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0) return false;
    // The instance lock is held, so a socket left behind by an ended instance can go.
    ::unlink(address.sun_path);
    const mode_t mask = ::umask(077);
    const bool bound = ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(listener, 128) != 0 || ::rename(address.sun_path, native.constData()) != 0) {
        if (bound) ::unlink(address.sun_path);
        stop_listening();
        return false;
    }
    notifier = std::make_unique<QSocketNotifier>(listener, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this] { accept_pending(); });
    return true;
}

void handover_server::accept_pending() {
    while (listener >= 0) {
        const int descriptor = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor >= 0) {
            take_connection(descriptor);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Out of descriptors or memory: the pending connections wait in the
            // queue until some are free again.
            notifier->setEnabled(false);
            pause.start(100);
            return;
        }
        listen(path);  // the listening socket itself failed: make it anew
        return;
    }
}

namespace {

// True when the descriptor leaves the program fewer than the reserve: new
// descriptors take the lowest free number, so a high one means few are left.
bool leaves_too_few_descriptors(int descriptor) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    return static_cast<rlim_t>(descriptor) + handover_descriptor_reserve >= limit.rlim_cur;
}

}  // namespace

void handover_server::take_connection(int descriptor) {
    if (connections >= handover_connection_limit || leaves_too_few_descriptors(descriptor) ||
        !peer_is_user(descriptor, ::getuid())) {
        ::close(descriptor);
        return;
    }
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    ++connections;
    socket->setReadBufferSize(1 << 16);  // a message that states too big a size is dropped after its first bytes
    connect(socket, &QObject::destroyed, this, [this] { --connections; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    deadline->start(handover_timeout_ms);
    auto reader = std::make_shared<handover_reader>();
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, reader, deadline] {
        QByteArray bytes = socket->read(handover_size_limit + 5);
        reader->feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (reader->malformed) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        std::optional<std::string> payload = reader->payload();
        if (!payload) return;
        deadline->stop();
        if (on_message) on_message(std::move(*payload));
        socket->putChar(handover_ack);
        socket->flush();
        socket->disconnectFromServer();
    });
}

}  // namespace zp

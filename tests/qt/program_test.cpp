// The real desktop program as separate processes: help and version, the
// settings written at exit, a second instance that leaves them alone, and a
// screenshot under Xvfb showing the report.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "test_session.h"

namespace {

// Runs the built desktop program as child processes and judges it from outside: exit status,
// output streams, settings file, hand-over socket and, under Xvfb, the pixels of a screenshot.
// main sets this pointer to the session's private folders before Qt Test starts, because the
// helpers and tests dereference it unchecked. The usual path is start, wait until the socket file
// exists, send SIGTERM, expect a normal exit with status 0, then compare the settings written.
// Most tests share one settings path, so a test that leaves a file there also removes it; two
// tests depend on finding none.
zp_test::private_folders* folders = nullptr;

// Waits (bounded) until the running instance listens for hand-overs.
bool wait_until_listening(QProcess& program, int milliseconds = 10000) {
    if (!program.waitForStarted(5000)) return false;
    QDeadlineTimer deadline(milliseconds);
    // qWait runs the event loop, which is how QProcess learns that the child has died, so a
    // program that ends early stops the loop long before the deadline.
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
        // Only the file's existence is tested, not a connection. A socket file left by a previous
        // run would count as listening at once.
        if (QFileInfo(folders->runtime + "/ZarnetPlusHandover").exists()) return true;
        QTest::qWait(20);
    }
    return false;
}

bool ends_with_zero(QProcess& program, int milliseconds = 10000) {
    // A process ended by an unhandled signal reports CrashExit, so after a SIGTERM this also
    // proves that the program caught the signal and shut down itself. waitForFinished returns
    // false for a process already known to be finished, so call this before running the event loop
    // again.
    return program.waitForFinished(milliseconds) && program.exitStatus() == QProcess::NormalExit &&
           program.exitCode() == 0;
}

// Starts a second instance with `arguments` and waits (bounded) for its end.
bool second_start_ends(QProcess& second, const QStringList& arguments, const QProcessEnvironment& env, int milliseconds) {
    // The result only says that the process started and ended in time. Callers check the exit code
    // themselves, since some of them expect a failure.
    second.setProcessEnvironment(env);
    second.start(folders->program, arguments);
    return second.waitForStarted(5000) && second.waitForFinished(milliseconds);
}

// Connections to the hand-over socket, taken by the instance or still
// queued: the kernel's entries of the sockets in the private runtime folder
// besides the listening one.
int queued_connections() {
    QFile table("/proc/net/unix");
    if (!table.open(QIODevice::ReadOnly)) return -1;
    const QByteArray folder = QFile::encodeName(folders->runtime + "/");
    int count = 0;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Num RefCount Protocol Flags Type St Inode Path; a listening socket has the flag 00010000.
        if (fields.size() == 8 && fields[7].startsWith(folder) && fields[3] != "00010000") ++count;
    }
    return count;
}

// True when the other end has ended every one of the connections.
bool all_hung_up(const std::vector<int>& descriptors) {
    for (int descriptor : descriptors) {
        pollfd ended{descriptor, POLLIN, 0};
        if (::poll(&ended, 1, 0) != 1 || (ended.revents & POLLHUP) == 0) return false;
    }
    return true;
}

// Resumes a stopped process when the test ends, also when it failed half-way.
struct resume_guard {
    // Copied at construction because QProcess::processId() returns 0 once the process has ended,
    // and kill with 0 would signal the test's own process group.
    qint64 process_id;
    ~resume_guard() { ::kill(static_cast<pid_t>(process_id), SIGCONT); }
};

// A display of its own: Xvfb picks a free number and reports it.
struct private_display {
    QProcess server;
    QString name;

    bool start() {
        server.setProcessChannelMode(QProcess::SeparateChannels);
        // With -displayfd 1 the server writes its display number and a line break to standard
        // output once it is ready, so reading that line also serves as the wait for readiness.
        server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!server.waitForStarted(5000)) return false;
        // Waits in slices of 100 ms for a complete line, as a partial read could cut the number
        // short. If the deadline passes first, readLine returns nothing and start fails; a line
        // "99" gives the name ":99".
        QDeadlineTimer deadline(10000);
        while (!server.canReadLine() && !deadline.hasExpired()) server.waitForReadyRead(100);
        QByteArray number = server.readLine().trimmed();
        if (number.isEmpty()) return false;
        name = ":" + QString::fromLatin1(number);
        return true;
    }
    ~private_display() {
        // Also covers a display that was never started, as when Xvfb is absent. Otherwise
        // terminate comes first so that the server can remove its lock and socket, and kill
        // follows only after five seconds without an end.
        if (server.state() == QProcess::NotRunning) return;
        server.terminate();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(5000);
        }
    }
};

// Pixels darker than mid-grey inside the rectangle.
int dark_pixels(const QImage& image, const QRect& area) {
    int dark = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops. qGray weighs the channels, so strong colours can count as dark too: pure red
    // gives 11 * 255 / 32 = 87, below 100.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) ++dark;
    return dark;
}

}  // namespace

class program_test : public QObject {
    Q_OBJECT

private slots:
    void help_and_version_need_no_window() {
        for (QString option : {"--help", "--version"}) {
            QProcess program;
            zp_test::process_guard guard{program};
            QProcessEnvironment env = folders->environment();
            // With the display variables and the platform choice gone, an option that was handled
            // only after the window system had been set up would fail here.
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
            env.remove("QT_QPA_PLATFORM");
            program.setProcessEnvironment(env);
            program.start(folders->program, {option});
            QVERIFY(ends_with_zero(program));
            QByteArray out = program.readAllStandardOutput();
            QVERIFY(out.startsWith(option == "--help" ? "Usage: zarnetplus" : "zarnetplus "));
        }
        // Both options have to end before the point where settings are written.
        QVERIFY(!QFile::exists(folders->settings_path()));
    }

    void settings_are_rewritten_at_exit_and_a_second_instance_keeps_them() {
        QByteArray hand_edited = "; edited by hand\n[windows]\nmainx=123\nMainY = -7\nMainW = 640\nMainH = 300\n"
                                 "Extra = gone\n[General]\nData Folder =   /srv/basic files/  \nfollowincludes=0\n"
                                 "DriveRoot = /media/card\n";
        QVERIFY(zp_test::write_bytes(folders->settings_path(), hand_edited));
        QProcess first;
        zp_test::process_guard guard{first};
        first.setProcessEnvironment(folders->environment());
        first.start(folders->program, {});
        QVERIFY(wait_until_listening(first));

        // A second copy of the program elsewhere, with settings of its own.
        QTemporaryDir other;
        QString second_program = other.filePath("zarnetplus");
        QVERIFY(QFile::copy(folders->program, second_program));
        QByteArray second_settings = "[Windows]\r\nMainX = 1\r\n";
        QVERIFY(zp_test::write_bytes(other.filePath("ZarnetPlus.inf"), second_settings));
        QProcess second;
        zp_test::process_guard second_guard{second};
        second.setProcessEnvironment(folders->environment());
        second.start(second_program, {"x.bas"});
        QVERIFY(ends_with_zero(second));
        QCOMPARE(zp_test::file_bytes(other.filePath("ZarnetPlus.inf")), second_settings);
        QCOMPARE(QDir(other.path()).entryList(QDir::Files).size(), 2);
        QCOMPARE(zp_test::file_bytes(folders->settings_path()), hand_edited);

        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        QVERIFY(ends_with_zero(first));
        QCOMPARE(zp_test::file_bytes(folders->settings_path()),
                 QByteArray("\xEF\xBB\xBF\r\n[Windows]\r\n; Main Window\r\nMainX = 123\r\nMainY = 0\r\n"
                            "MainW = 640\r\nMainH = 300\r\nFontSize = 12\r\n\r\n[General]\r\n"
                            "Data Folder = /srv/basic files/\r\nDriveRoot = /media/card\r\nFollowIncludes = 0\r\n"));
        QVERIFY(QFile::remove(folders->settings_path()));
    }

    void quit_during_a_long_analysis_ends_the_program_at_once() {
        const QString big = folders->root.filePath("big.bas");
        QVERIFY(zp_test::write_bytes(big, zp_test::long_program(1000000)));  // a few seconds of analysis
        QProcess program;
        zp_test::process_guard guard{program};
        program.setProcessEnvironment(folders->environment());
        program.start(folders->program, {big});
        QVERIFY(wait_until_listening(program));
        // A later start ends once the window's loop has taken its file name, which then waits for the analysis.
        QProcess second;
        zp_test::process_guard second_guard{second};
        QVERIFY(second_start_ends(second, {"x.bas"}, folders->environment(), 15000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(program.state() == QProcess::Running);
        // The close request, twenty times over, while the analysis runs.
        QElapsedTimer since_quit;
        since_quit.start();
        for (int k = 0; k < 20; ++k) ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(ends_with_zero(program, 5000));
        QVERIFY2(since_quit.elapsed() < 1000, qPrintable(QString("ended after %1 ms").arg(since_quit.elapsed())));
        // The offscreen screen is 800 pixels wide: the whole frame fits from 84 on.
        QCOMPARE(zp_test::file_bytes(folders->settings_path()),
                 QByteArray("\xEF\xBB\xBF\r\n[Windows]\r\n; Main Window\r\nMainX = 84\r\nMainY = 200\r\n"
                            "MainW = 700\r\nMainH = 287\r\nFontSize = 12\r\n\r\n[General]\r\n"
                            "Data Folder = " + folders->documents().toUtf8() + "\r\nDriveRoot = \r\nFollowIncludes = 1\r\n"));
        QVERIFY(QFile::remove(folders->settings_path()));
        QVERIFY(QFile::remove(big));
    }

    // Settings that are no file, or a geometry no screen can hold, never keep
    // the window from opening; the fitted geometry is what is written back.
    void hostile_settings_files_do_not_stop_the_window() {
        // Two targets that would trap a careless reader: /dev/zero never reaches an end of file,
        // and opening a fifo for reading blocks until some process opens it for writing.
        for (const char* target : {"/dev/zero", "fifo"}) {
            QTemporaryDir elsewhere;
            const QString link_target = QString(target) == "fifo" ? elsewhere.filePath("fifo") : QString(target);
            if (QString(target) == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(link_target).constData(), 0600), 0);
            // QFile::link fails when the name is taken, so any leftover goes first. The result is
            // ignored because there may be nothing to remove.
            QFile::remove(folders->settings_path());
            QVERIFY(QFile::link(link_target, folders->settings_path()));
            QProcess first;
            zp_test::process_guard guard{first};
            first.setProcessEnvironment(folders->environment());
            first.start(folders->program, {});
            QVERIFY2(wait_until_listening(first), target);
            ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
            QVERIFY(ends_with_zero(first));
            // Removing a symbolic link leaves its target alone, so this is right whether the
            // program kept the link or put a file in its place.
            QVERIFY(QFile::remove(folders->settings_path()));
        }

        // The offscreen platform's one screen is 800 by 800: a huge window
        // fills it, one far off to the right comes back whole onto it, and a
        // font size out of bounds is the default.
        const struct {
            // The first entry must shrink to 784 by 760, leaving 16 and 40 pixels for the frame,
            // which forces the position to 0, 0. The second holds an X beyond 64 bits and no size,
            // so the default 700 by 287 applies and the window moves to 800 - 700 - 16 = 84 and
            // 800 - 287 - 40 = 473.
            QByteArray stored;
            int x, y, width, height;
        } geometries[] = {
            {"[Windows]\nMainX = 5000\nMainY = 50\nMainW = 2147483647\nMainH = 2147483647\nFontSize = 1000000\n", 0, 0,
             800 - 16, 800 - 40},
            {"[Windows]\nMainX = 100000000000000000000\nMainY = 700\n", 800 - 700 - 16, 800 - 287 - 40, 700, 287},
        };
        for (const auto& geometry : geometries) {
            QVERIFY(zp_test::write_bytes(folders->settings_path(), geometry.stored));
            QProcess first;
            zp_test::process_guard guard{first};
            first.setProcessEnvironment(folders->environment());
            first.start(folders->program, {});
            QVERIFY(wait_until_listening(first));
            ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
            QVERIFY(ends_with_zero(first));
            const QByteArray written = zp_test::file_bytes(folders->settings_path());
            // Reads one number from the written file. For "MainW = 784" it skips the five letters
            // of the key and the three of " = ", then cuts at the carriage return. A missing key
            // gives -1, which no expected value equals.
            const auto value = [&written](const char* key) {
                const qsizetype at = written.indexOf(QByteArray(key) + " = ");
                return at < 0 ? -1 : written.mid(at + qsizetype(std::strlen(key)) + 3).split('\r').first().toInt();
            };
            QCOMPARE(value("MainW"), geometry.width);
            QCOMPARE(value("MainH"), geometry.height);
            QCOMPARE(value("MainX"), geometry.x);
            QCOMPARE(value("MainY"), geometry.y);
            QCOMPARE(value("FontSize"), 12);
        }
        QVERIFY(QFile::remove(folders->settings_path()));
    }

    void without_a_display_it_says_so_and_ends_with_status_2() {
        for (const char* display : {"", ":65000"}) {
            QProcess program;
            zp_test::process_guard guard{program};
            QProcessEnvironment env = folders->environment();
            env.remove("WAYLAND_DISPLAY");
            env.remove("QT_QPA_PLATFORM");
            // One run has no DISPLAY at all and the other names a display that cannot be reached;
            // both must end with the same message and status.
            if (*display) env.insert("DISPLAY", display);
            else env.remove("DISPLAY");
            program.setProcessEnvironment(env);
            program.start(folders->program, {QStringLiteral(DEMO_PROGRAM)});
            // ends_with_zero does not fit here, because a normal exit with status 2 is the
            // expected result.
            QVERIFY(program.waitForFinished(10000));
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 2);
            // The whole error stream is compared, so an extra message from Qt's platform plugin
            // would fail the test as well.
            QCOMPARE(program.readAllStandardError(),
                     QByteArray("zarnetplus: cannot open the display; zarnetplus-cli FILE prints the report without a window\n"));
        }
        QVERIFY(!QFile::exists(folders->settings_path()));
    }

    // A program installed below /usr keeps its settings in the user's
    // configuration folder, whoever runs it: the file an earlier version left
    // beside the program is read once and stays as it was.
    void an_installed_program_keeps_its_settings_in_the_users_folder() {
        // The process id keeps test runs at the same time out of each other's folders.
        const QString installed = "/usr/local/lib/zarnetplus-test-" + QString::number(QCoreApplication::applicationPid());
        if (!QDir().mkpath(installed)) QSKIP("needs a folder below /usr that this user may write to");
        // Declared ahead of the display and the processes, so it is destroyed after them and the
        // folder goes last.
        struct remove_guard {
            QString folder;
            ~remove_guard() { QDir(folder).removeRecursively(); }
        } remove{installed};
        const QString program_path = installed + "/zarnetplus";
        QVERIFY(QFile::copy(folders->program, program_path));
        const QByteArray earlier = "[Windows]\r\nMainW = 640\r\n";
        QVERIFY(zp_test::write_bytes(installed + "/ZarnetPlus.inf", earlier));
        private_display display;
        // display.start() is only reached when Xvfb was found. Without a working server the test
        // still runs, on the offscreen platform.
        const bool xvfb = !QStandardPaths::findExecutable("Xvfb").isEmpty() && display.start();
        QProcessEnvironment env = folders->environment(xvfb ? "xcb" : "offscreen");
        if (xvfb) env.insert("DISPLAY", display.name);
        const QString config = folders->root.filePath("config");
        env.insert("XDG_CONFIG_HOME", config);
        // The first run has only the file beside the program to read, while the second finds the
        // one written to the configuration folder. MainW must still be 640 after both.
        for (int run = 0; run < 2; ++run) {
            QProcess program;
            zp_test::process_guard guard{program};
            program.setProcessEnvironment(env);
            program.start(program_path, {});
            QVERIFY(wait_until_listening(program));
            ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
            QVERIFY2(ends_with_zero(program), program.readAllStandardError().constData());
            // The next run uses the same socket path, and wait_until_listening would take a
            // leftover socket file for the new instance.
            QVERIFY(QTest::qWaitFor([&] { return !QFileInfo::exists(folders->runtime + "/ZarnetPlusHandover"); }, 5000));
        }
        QCOMPARE(zp_test::file_bytes(installed + "/ZarnetPlus.inf"), earlier);
        QCOMPARE(QDir(installed).entryList(QDir::Files).size(), 2);
        // The line breaks on both sides make this match a whole line, so a value such as 6400
        // would not pass.
        QVERIFY(zp_test::file_bytes(config + "/zarnetplus/ZarnetPlus.inf").contains("\r\nMainW = 640\r\n"));
        QDir(config).removeRecursively();
    }

    void a_window_that_does_not_answer_makes_a_later_start_fail_in_time() {
        QProcess first;
        zp_test::process_guard guard{first};
        first.setProcessEnvironment(folders->environment());
        first.start(folders->program, {});
        QVERIFY(wait_until_listening(first));
        ::kill(static_cast<pid_t>(first.processId()), SIGSTOP);
        resume_guard resume{first.processId()};

        QProcess second;
        zp_test::process_guard second_guard{second};
        QElapsedTimer clock;
        clock.start();
        QVERIFY(second_start_ends(second, {"x.bas"}, folders->environment(), 20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        const QByteArray second_error = second.readAllStandardError();
        QVERIFY2(second.exitCode() == 1, second_error.constData());
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(second_error.contains("did not take the file name"));

        // A signal ends a waiting sender at once: the third start's connection is queued at the stopped instance.
        const int queued = queued_connections();
        QProcess third;
        zp_test::process_guard third_guard{third};
        third.setProcessEnvironment(folders->environment());
        third.start(folders->program, {"y.bas"});
        QVERIFY(third.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([&] { return queued_connections() > queued; }, 10000));
        QCOMPARE(third.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(third.processId()), SIGTERM);
        QVERIFY(third.waitForFinished(3000));

        ::kill(static_cast<pid_t>(first.processId()), SIGCONT);
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        QVERIFY(ends_with_zero(first));
        QFile::remove(folders->settings_path());
    }

    // Far more connections than the window may hold, with few file
    // descriptors left: the socket stays and hand-overs work again afterwards.
    void a_flood_of_connections_leaves_the_hand_over_working() {
        QProcess first;
        zp_test::process_guard guard{first};
        first.setProcessEnvironment(folders->environment());
        first.setChildProcessModifier([] {
            const rlimit few{40, 40};
            ::setrlimit(RLIMIT_NOFILE, &few);
        });
        first.start(folders->program, {});
        QVERIFY(wait_until_listening(first));
        const QByteArray socket_path = QFile::encodeName(folders->runtime + "/ZarnetPlusHandover");
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socket_path.constData(), static_cast<std::size_t>(socket_path.size()));
        std::vector<int> flood;
        for (int k = 0; k < 200; ++k) {
            const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (descriptor < 0) break;
            ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            flood.push_back(descriptor);
        }
        // The window has dealt with the flood once it has ended every connection of it.
        const bool flood_ended = QTest::qWaitFor([&] { return all_hung_up(flood); }, 15000);
        const bool socket_kept = QFileInfo::exists(QFile::decodeName(socket_path));
        for (int descriptor : flood) ::close(descriptor);
        QVERIFY(flood_ended);
        QVERIFY(socket_kept);
        QVERIFY2(first.state() == QProcess::Running,
                 qPrintable(QString("ended with %1 (%2): %3")
                                .arg(first.exitCode())
                                .arg(first.exitStatus() == QProcess::CrashExit ? "a signal" : "its status")
                                .arg(QString::fromLocal8Bit(first.readAllStandardError()))));

        QProcess second;
        zp_test::process_guard second_guard{second};
        QVERIFY(second_start_ends(second, {QStringLiteral(DEMO_PROGRAM)}, folders->environment(), 15000));
        QCOMPARE(second.exitCode(), 0);
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        QVERIFY(ends_with_zero(first));
        QFile::remove(folders->settings_path());
    }

    // A runtime folder path too long for a socket address: the hand-over
    // goes through a short private folder, and the window says so.
    void a_long_runtime_folder_falls_back_to_a_short_socket_path() {
        QTemporaryDir temporary;
        // The 120 letters of the folder name alone exceed the 108 bytes that Linux gives a socket
        // path.
        const QString long_runtime = temporary.filePath(QString(120, u'r'));
        QVERIFY(QDir().mkpath(long_runtime));
        QFile::setPermissions(long_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = folders->environment();
        env.insert("XDG_RUNTIME_DIR", long_runtime);
        env.insert("TMPDIR", temporary.path());
        QProcess first;
        zp_test::process_guard guard{first};
        first.setProcessEnvironment(env);
        first.start(folders->program, {});
        // The fallback sits below TMPDIR and carries the user's number. wait_until_listening
        // cannot be used here, as it looks in the usual runtime folder.
        const QString fallback = temporary.filePath("zarnetplus-" + QString::number(::getuid()));
        QVERIFY(first.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(fallback + "/ZarnetPlusHandover"), 10000);
        // On Unix Qt reports the owner's rights a second time as those of the current user. The
        // equality therefore means mode 0700, with nothing for group or others.
        QVERIFY(QFileInfo(fallback).permissions() == (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
        QProcess second;
        zp_test::process_guard second_guard{second};
        QVERIFY(second_start_ends(second, {"x.bas"}, env, 15000));
        QCOMPARE(second.exitCode(), 0);
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        QVERIFY(ends_with_zero(first));
        QVERIFY(first.readAllStandardError().contains("too long for a socket"));
        QFile::remove(folders->settings_path());
    }

    // Without XDG_RUNTIME_DIR, Qt's fallback runtime folder taken by another
    // user: the lock and the socket go to a private folder of the user's own.
    void a_runtime_folder_of_another_user_is_not_used() {
        if (::getuid() != 0) QSKIP("needs root to make a folder of another user");
        QTemporaryDir temporary;
        // Without XDG_RUNTIME_DIR Qt falls back to "runtime-" and the user name in the temporary
        // folder, which for root below this TMPDIR is exactly this path.
        const QString hostile = temporary.filePath("runtime-root");
        QVERIFY(QDir().mkpath(hostile));
        QCOMPARE(::chown(QFile::encodeName(hostile).constData(), 65534, 65534), 0);
        // Root can write to the folder in spite of this mode, so only a check of the owner keeps
        // it empty, not a failed write.
        QCOMPARE(::chmod(QFile::encodeName(hostile).constData(), 0700), 0);
        QProcessEnvironment env = folders->environment();
        env.remove("XDG_RUNTIME_DIR");
        env.insert("TMPDIR", temporary.path());
        QProcess first;
        zp_test::process_guard guard{first};
        first.setProcessEnvironment(env);
        first.start(folders->program, {});
        const QString own = temporary.filePath("zarnetplus-0");
        QVERIFY(first.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(own + "/ZarnetPlusHandover"), 10000);
        QVERIFY(QFileInfo::exists(own + "/ZarnetPlusMutex"));
        QVERIFY(QDir(hostile).isEmpty());
        QProcess second;
        zp_test::process_guard second_guard{second};
        QVERIFY(second_start_ends(second, {"x.bas"}, env, 15000));
        // The second instance has to arrive at the same private folder by itself, or it would not
        // find the first one.
        QCOMPARE(second.exitCode(), 0);
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        QVERIFY(ends_with_zero(first));
        QFile::remove(folders->settings_path());
    }

    void the_window_on_a_real_display_shows_the_report() {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("import").isEmpty())
            QSKIP("Xvfb or ImageMagick is not installed");
        private_display display;
        QVERIFY(display.start());
        QProcess program;
        zp_test::process_guard guard{program};
        QProcessEnvironment env = folders->environment("xcb");
        env.insert("DISPLAY", display.name);
        env.remove("WAYLAND_DISPLAY");
        program.setProcessEnvironment(env);
        program.start(folders->program, {QStringLiteral(DEMO_PROGRAM)});
        QVERIFY(wait_until_listening(program));

        // No window manager: the client area starts at (MainX, MainY); the
        // report view at (10, 50) inside it, 680 by 227.
        const QRect report_area(200 + 10 + 4, 200 + 50 + 4, 680 - 30, 227 - 30);
        QImage shot;
        int dark = 0;
        QDeadlineTimer deadline(15000);
        // The area has 650 * 197 = 128050 pixels. An unpainted black one counts them all and is
        // refused by the upper bound of 42683, and a blank light view is refused by the lower
        // bound of 500. A failed capture leaves the previous picture in place.
        while (!deadline.hasExpired()) {
            QProcess import;
            QProcessEnvironment import_env = QProcessEnvironment::systemEnvironment();
            import_env.insert("DISPLAY", display.name);
            import.setProcessEnvironment(import_env);
            import.start("import", {"-window", "root", "png:-"});
            if (import.waitForFinished(10000) && import.exitCode() == 0)
                shot = QImage::fromData(import.readAllStandardOutput(), "PNG");
            // Until the window is painted the area is the black root window:
            // wait for dark text on the light report view.
            if (!shot.isNull() && (dark = dark_pixels(shot, report_area)) > 500 &&
                dark < report_area.width() * report_area.height() / 3)
                break;
            QTest::qWait(200);
        }
        QVERIFY(!shot.isNull());
        QCOMPARE(shot.size(), QSize(1024, 768));
        // The loop may also have ended at its deadline, so both bounds are checked again here.
        QVERIFY2(dark > 500, qPrintable(QString("dark text pixels in the report view: %1").arg(dark)));
        // The background outside the window stays uniform; the report view is mostly light.
        QVERIFY(dark < report_area.width() * report_area.height() / 3);
        // The window covers about 200 to 900 across and 200 to 487 down, so these two points lie
        // outside it on opposite sides.
        QVERIFY(shot.pixel(20, 20) == shot.pixel(1000, 700));

        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(ends_with_zero(program));
        QVERIFY(QFile::remove(folders->settings_path()));
    }
};

// A QCoreApplication is enough, since the windows belong to the child processes and QImage only
// decodes and reads pixels. The folders are declared first and so outlive the tests that use them.
int main(int argc, char** argv) {
    zp_test::private_folders session_folders;
    session_folders.enter();
    folders = &session_folders;
    QCoreApplication application(argc, argv);
    program_test tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "program_test.moc"

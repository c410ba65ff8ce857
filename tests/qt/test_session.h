// A private home for one test program: its own runtime, home and data
// folders, set before Qt looks at them, and a copy of the desktop program in
// a folder of its own (where it keeps its settings).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

namespace zp_test {

struct private_folders {
    QTemporaryDir root;  // mode 0700
    QString runtime, home, program_folder, program;

    private_folders() {
        runtime = root.filePath("run");
        home = root.filePath("home");
        program_folder = root.filePath("program");
        for (const QString& folder : {runtime, home, program_folder}) QDir().mkpath(folder);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        program = program_folder + "/zarnetplus";
        QFile::copy(ZARNETPLUS_PROGRAM, program);
    }

    // Makes this process use the folders (call before the QApplication exists).
    void enter() const {
        ::setenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit().constData(), 1);
        ::setenv("HOME", home.toLocal8Bit().constData(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit().constData(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit().constData(), 1);
    }

    QProcessEnvironment environment(const QString& platform = "offscreen") const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("QT_QPA_PLATFORM", platform);
        return env;
    }

    QString settings_path() const { return program_folder + "/ZarnetPlus.inf"; }
    QString documents() const { return home + "/Documents/"; }
};

inline QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A program of `lines` lines whose analysis takes a while: subs of 400
// lines over a few thousand names.
inline QByteArray long_program(int lines) {
    QByteArray program;
    program.reserve(lines * 40);
    for (int k = 0; k < lines; ++k) {
        if (k % 400 == 0) program += "sub s" + QByteArray::number(k) + "(a, b)\n";
        else if (k % 400 == 399) program += "end sub\n";
        else {
            const QByteArray v = QByteArray::number(k % 7000);
            program += "  v" + v + " = a + b * w" + QByteArray::number(k % 300) + " : print v" + v + "\n";
        }
    }
    return program;
}

// Ends a child process that is still running, also when a test failed half-way.
struct process_guard {
    QProcess& process;
    ~process_guard() {
        if (process.state() == QProcess::NotRunning) return;
        process.kill();
        process.waitForFinished(5000);
    }
};

}  // namespace zp_test

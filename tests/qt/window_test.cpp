// The desktop program in this process: start-up, buttons, dialogs, drops,
// resizing, hand-over from a real second start, and the settings at exit.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QAbstractTextDocumentLayout>
#include <csignal>
#include <unistd.h>
#include <functional>

#include "shell/report_view.h"
#include "shell/handover.h"
#include "desktop/qt/handover_channel.h"
#include "desktop/qt/qt_platform.h"
#include "desktop/qt/qt_text.h"
#include "analysis/program_includes.h"
#include "files/report_file.h"
#include "shell/shell_state.h"
#include "files/source_file.h"
#include "shell/startup.h"
#include "test_session.h"

using namespace zp;

namespace {

// Runs the desktop program inside the test process and checks its window, report text, status line
// and settings file. A program_run queues the test's steps on a zero timer and enters the
// program's event loop; the steps act on the live window, and a close request follows them. Checks
// on what remains after the loop, such as the settings, therefore stand behind the call to run.
// Expected texts come from analysing the same source into the plain line model. The private
// folders that main sets up are shared by the tests and hold the program copy which the
// second-start tests launch as a child process.
zp_test::private_folders* folders = nullptr;

// The platform with the program file placed in a folder of the test's choosing.
class test_platform : public qt_platform {
public:
    // With background analysis off, a report is complete in the view when the click or drop that
    // asked for it returns, so most tests can compare at once. Tests of the live window switch it
    // on again before run. The override of program_file_path is not in force while the base class
    // is being constructed.
    test_platform(shell_state& shell, text program_path)
        : qt_platform(shell, runtime_folder()), program(std::move(program_path)) {
        background_analysis = false;
    }
    // The settings file lies beside this path, so the temporary folder gives a run settings of its
    // own.
    text program_file_path() const override { return program; }
    text program;
};

// One run of the program: start-up with the parameter text, the steps inside
// the event loop, then the close request; gives what the report view showed
// at the end of the steps.
struct program_run {
    // The order of the members matters: platform is built from the folder and the state, so both
    // must exist before it. On destruction the platform goes first and the folder is removed last.
    QTemporaryDir program_folder;
    shell_state state;
    test_platform platform{state, from_qstring(program_folder.filePath("zarnetplus"))};

    void run(const QString& parameter_text, const std::function<void(test_platform&)>& steps) {
        // Queued before the loop exists, the timer fires once start-up is over and the loop turns.
        // A failed check inside the steps only returns from the steps, so the close request still
        // follows and the loop cannot hang. The steps are copied into the timer's function.
        QTimer::singleShot(0, [this, steps] {
            steps(platform);
            platform.request_close();
        });
        // Blocks until the loop has ended and the settings are written; the tests read the
        // settings file right after it.
        run_program(platform, from_qstring(parameter_text), state);
    }
    QString settings_path() const { return program_folder.filePath("ZarnetPlus.inf"); }
};

QString view_text(test_platform& platform) { return to_qstring(platform.report().whole_text()); }

// The status line's whole text as the user reads it: in the line, or in its tooltip when elided there.
QString status_text(test_platform& platform) {
    const QLabel* status = platform.window()->status;
    return status->toolTip().isEmpty() ? status->text() : status->toolTip();
}

// What the view holds after a name line (when given) and the report of that source.
QString expected_report(const QStringList& name_lines, const text& source) {
    // Takes the name lines as they are, so the caller spells out the empty lines that start-up and
    // Load add. Only the given source is analysed: no includes are followed and no keyword file is
    // looked for, which makes it unfit as a reference for tests of those.
    line_report_view model;
    for (const QString& line : name_lines) model.append_line(from_qstring(line));
    keyword_list keywords = build_keyword_list();
    analyse_source(source, model, keywords);
    return to_qstring(model.whole_text());
}

QString demo_path() { return QStringLiteral(DEMO_PROGRAM); }

// Reads through the program's own reader, so the text is decoded exactly as it is for the view.
text file_text(const QString& path) { return read_source_file(from_qstring(path)).source; }

// Sends the drag to the widget under `point` as the window system would and
// tells whether it was accepted; drops it when accepted and `drop` is set.
bool drag(QWidget* over, QPoint point, QMimeData& data, Qt::DropActions actions, bool drop) {
    // A refused enter ends the drag here, and no drop event is sent after it. The events can live
    // on the stack because sendEvent delivers them before it returns and does not take them over;
    // the mime data stays the caller's.
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(over, &enter);
    if (!enter.isAccepted()) return false;
    if (drop) {
        QDropEvent dropped(QPointF(point), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(over, &dropped);
        return dropped.isAccepted();
    }
    // A drag that was accepted but is not to be dropped has to leave, or the widget would go on
    // waiting for the drop.
    QDragLeaveEvent leave;
    QApplication::sendEvent(over, &leave);
    return true;
}

// The caller owns the result: it has no parent, and the drag events only borrow it.
QMimeData* file_data(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// The line shown at the top of the view.
int top_line(qt_report_view& view) { return view.cursorForPosition(QPoint(1, 1)).blockNumber(); }

QWidget* report_viewport(test_platform& platform) { return platform.window()->report->viewport(); }

bool drop_files(test_platform& platform, const QStringList& paths) {
    // The point lies right of the Quit button, which ends at 580, and above the report view, which
    // starts at 50. The drop is thus aimed at the window itself.
    std::unique_ptr<QMimeData> data(file_data(paths));
    return drag(platform.window(), QPoint(600, 40), *data, Qt::CopyAction, true);
}

// Calls `act` on the modal file dialog once it is open (bounded wait).
void when_dialog_opens(const std::function<void(QFileDialog&)>& act) {
    // Has to be called before the click that opens the dialog, since that click does not return
    // until the dialog closes; the timer then fires in the dialog's own loop. Without a parent,
    // the timer frees itself on both ways out.
    auto* poll = new QTimer;
    // Shared, because the count must outlive this function. At 10 ms a try, 500 tries give up
    // after about five seconds; act is then not called, and the test notices by the values it left
    // unset.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, so that an act which turns the event loop is not entered a
            // second time.
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        } else if (++*tries > 500) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
}

}  // namespace

// Every test makes its own program_run, so view, state and settings do not carry over from one to
// the next.
class window_test : public QObject {
    Q_OBJECT

private slots:
    void start_without_a_file_opens_the_window_with_one_empty_line() {
        program_run session;
        session.run("", [](test_platform& platform) {
            main_window& window = *platform.window();
            QCOMPARE(window.windowTitle(), QString("Zarnet Plus"));
            Qt::WindowFlags flags = window.windowFlags();
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            QVERIFY(flags & Qt::WindowSystemMenuHint);
            QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
            QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
            // The offscreen screen is 800 pixels wide: the frame (700 + 16) fits from 84 on.
            QCOMPARE(window.pos(), QPoint(800 - 716, 200));
            QCOMPARE(window.size(), QSize(700, 287));
            // Margins of 10 on both sides leave 680 of the 700 pixels. In height, 287 less the top
            // at 50 and the margin of 10 below leaves 227.
            QCOMPARE(window.report->geometry(), QRect(10, 50, 680, 227));
            QCOMPARE(window.status->geometry().top(), 31);
            QCOMPARE(window.status->width(), 680);
            QVERIFY(window.status->geometry().bottom() < 50);
            const QStringList captions{"Load", " ", " ", " ", "Save", "Quit"};
            for (int k = 0; k < 6; ++k) {
                QCOMPARE(window.buttons[k]->text(), captions[k]);
                // Load starts at the margin of 10, the others at 100, 200 and so on up to 500,
                // which puts the right edge of Quit at 580.
                QCOMPARE(window.buttons[k]->geometry(), QRect(k == 0 ? 10 : 100 * k, 5, 80, 25));
            }
            // Where Courier New is not installed the system's fixed font may stand in for it, so
            // either family passes.
            const QStringList families{"Courier New", QFontDatabase::systemFont(QFontDatabase::FixedFont).family()};
            for (QWidget* control : {static_cast<QWidget*>(window.buttons[0]), static_cast<QWidget*>(window.report)}) {
                QVERIFY(families.contains(control->font().family()));
                QCOMPARE(control->font().pointSize(), 12);
            }
            QCOMPARE(window.report->lineWrapMode(), QPlainTextEdit::NoWrap);
            QVERIFY(!window.report->isReadOnly());
            QCOMPARE(view_text(platform), QString());
            // A QTextDocument without text still has one block, so the single empty line adds
            // none.
            QCOMPARE(window.report->document()->blockCount(), 1);
            // These two buttons have blank captions, and pressing them must leave the view as it
            // is.
            window.buttons[1]->click();
            window.buttons[3]->click();
            QCOMPARE(view_text(platform), QString());
        });
    }

    void start_with_a_file_shows_its_name_and_report() {
        program_run session;
        session.run(demo_path(), [](test_platform& platform) {
            QCOMPARE(view_text(platform), expected_report({demo_path()}, file_text(demo_path())));
            QVERIFY2(status_text(platform).startsWith(demo_path() + ": "), qPrintable(status_text(platform)));
        });
    }

    void load_twice_keeps_both_reports() {
        program_run session;
        session.run("", [](test_platform& platform) {
            // Takes the place of the file dialog, so nothing opens. An empty answer stands for a
            // cancelled dialog and is given here if anything but an open dialog is asked for.
            platform.dialog = [](QWidget*, const file_dialog_request& request) {
                return request.kind == dialog_kind::open ? from_qstring(demo_path()) : text();
            };
            platform.window()->buttons[0]->click();
            platform.window()->buttons[0]->click();
            // The first empty line is the one from start-up. Each Load then adds the name, an
            // empty line and the report below what is there already, so the second round has no
            // leading empty line of its own.
            QCOMPARE(view_text(platform),
                     expected_report({"", demo_path(), ""}, file_text(demo_path())) + "\r\n" +
                         expected_report({demo_path(), ""}, file_text(demo_path())));
        });
    }

    void load_uses_the_real_dialog_in_the_data_folder() {
        program_run session;
        QString typed = session.program_folder.filePath("typed.bas");
        zp_test::write_bytes(typed, "x = 1\n");
        QString seen_title, seen_folder;
        bool missing_folder_refused = false;
        session.run("", [&](test_platform& platform) {
            // The replacement hook is left unset here, so the click opens the real dialog and this
            // function works it from inside the dialog's loop.
            when_dialog_opens([&](QFileDialog& dialog) {
                seen_title = dialog.windowTitle();
                seen_folder = dialog.directory().absolutePath();
                auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
                // Without the name field the dialog is closed at once; otherwise the click below
                // would wait for ever.
                if (!name) return dialog.reject();
                name->setText(session.program_folder.filePath("no such folder/a.bas"));
                // accept is protected in QFileDialog but public in QDialog. The call through the
                // base is virtual and still runs the file dialog's own checks.
                static_cast<QDialog&>(dialog).accept();
                // A name in a folder that does not exist must not close the dialog, so it is still
                // visible and can take a second name.
                missing_folder_refused = dialog.isVisible();
                // A bare name is looked up in the dialog's folder, which is the program's folder
                // here.
                name->setText("typed.bas");
                static_cast<QDialog&>(dialog).accept();
            });
            platform.window()->buttons[0]->click();
        });
        QCOMPARE(seen_title, QString("Source Code"));
        QCOMPARE(seen_folder, QDir(session.program_folder.path()).absolutePath());
        QVERIFY(missing_folder_refused);
        // The state belongs to the session, so the loaded source can still be read after the loop.
        QCOMPARE(to_qstring(session.state.source), QString("x = 1\n"));
    }

    void save_writes_the_view_and_reports_a_failure() {
        program_run session;
        QString chosen = session.program_folder.filePath("notes");
        session.run(demo_path(), [&](test_platform& platform) {
            QString target = chosen;
            // Holds target by reference, so changing target below sends the second Save elsewhere
            // without a new hook.
            platform.dialog = [&target](QWidget*, const file_dialog_request& request) {
                return request.kind == dialog_kind::save ? from_qstring(target) : text();
            };
            platform.window()->report->appendPlainText("typed by the user");
            platform.window()->buttons[4]->click();
            // The chosen name has no extension and gets .txt. The file holds the view's text, the
            // user's own line included, with a CR LF after the last line, which whole_text does
            // not give.
            QCOMPARE(zp_test::file_bytes(chosen + ".txt"),
                     QByteArray::fromStdString(ansi_bytes(platform.report().whole_text()) + "\r\n"));
            // The folder is missing, so the file cannot be created. The name already ends in .txt
            // and appears unchanged in the message.
            target = session.program_folder.filePath("missing/notes.txt");
            platform.window()->buttons[4]->click();
            QVERIFY2(status_text(platform).startsWith("could not save " + target), qPrintable(status_text(platform)));
        });
        QVERIFY(zp_test::file_bytes(chosen + ".txt").contains("typed by the user\r\n"));
    }

    void quit_and_close_end_the_loop_and_save_the_geometry() {
        // The close box and the Quit button must behave alike, each in a run of its own.
        for (bool close_box : {false, true}) {
            program_run session;
            QElapsedTimer clock;
            clock.start();
            session.run("", [close_box](test_platform& platform) {
                platform.window()->resize(640, 300);
                // Lets the resize reach the window before it is asked to close, as the new size is
                // what the settings must show.
                QCoreApplication::processEvents();
                if (close_box) platform.window()->close();
                else platform.window()->buttons[5]->click();
                // Asking to quit ends the loop but does not hide the window. The close request
                // from run comes on top of this one, so asking twice has to work.
                QVERIFY(platform.window()->isVisible());
            });
            QVERIFY(session.state.quit);
            // The whole file is compared byte for byte, byte order mark and CR LF included, so a
            // new or reordered setting has to be entered here too. The position is the one from
            // start-up, 800 - 716 = 84; only the size was changed.
            QByteArray expected = "\xEF\xBB\xBF\r\n[Windows]\r\n; Main Window\r\nMainX = 84\r\nMainY = 200\r\n"
                                  "MainW = 640\r\nMainH = 300\r\nFontSize = 12\r\n\r\n[General]\r\nData Folder = " +
                                  folders->documents().toUtf8() + "\r\nDriveRoot = \r\nFollowIncludes = 1\r\n";
            QCOMPARE(zp_test::file_bytes(session.settings_path()), expected);
        }
    }

    void resizing_fits_the_report_view_and_status_line() {
        program_run session;
        session.run("", [](test_platform& platform) {
            main_window& window = *platform.window();
            window.resize(800, 300);
            QCoreApplication::processEvents();
            // The view grows with the window: 800 less two margins of 10 is 780, and 300 less 50
            // above and 10 below is 240.
            QCOMPARE(window.report->geometry(), QRect(10, 50, 780, 240));
            QCOMPARE(window.status->width(), 780);
            // Never smaller than six whole buttons and the status line.
            window.resize(15, 40);
            QCoreApplication::processEvents();
            // Quit ends at 580 and a margin of 10 makes 590. In height, 50 above the view and 10
            // below make 60, which leaves the view no height at all.
            QCOMPARE(window.size(), QSize(590, 60));
            QCOMPARE(window.report->geometry(), QRect(10, 50, 570, 0));
            for (QPushButton* button : window.buttons) QVERIFY(window.rect().contains(button->geometry()));

            // A status text too long for the line is elided in the middle,
            // whole in the tooltip; one that fits has none.
            const QString start = "/a/folder/" + QString(100, 'f'), end = "/z.bas: 3 lines analysed in 1 ms";
            platform.show_status(from_qstring(start + end));
            QCOMPARE(status_text(platform), start + end);
            QCOMPARE(window.status->toolTip(), start + end);
            const QString shown = window.status->text();
            // Both ends must survive, since the start tells the folder and the end the result;
            // U+2026 is the ellipsis put in between.
            QVERIFY2(shown.startsWith("/a/folder/f") && shown.endsWith("1 ms") && shown.contains(QChar(0x2026)),
                     qPrintable(shown));
            // Measured with the label's own font, so the check holds for whatever font is found.
            QVERIFY(window.status->fontMetrics().horizontalAdvance(shown) <= window.status->width());
            window.resize(8000, 300);  // now it fits
            QCoreApplication::processEvents();
            // The full text has to be kept apart from the shortened one, or widening the window
            // could not bring it back.
            QCOMPARE(window.status->text(), start + end);
            QCOMPARE(window.status->toolTip(), QString());
        });
    }

    void dropping_three_files_analyses_the_first() {
        program_run session;
        QString second = session.program_folder.filePath("second.bas");
        zp_test::write_bytes(second, "y = 2\n");
        session.run("", [&](test_platform& platform) {
            QVERIFY(drop_files(platform, {demo_path(), second, second}));
            // A drop replaces the view, so the empty line from start-up is gone, unlike after
            // Load. The second file has other content and would show if it had been analysed too.
            QCOMPARE(view_text(platform), expected_report({demo_path()}, file_text(demo_path())));
        });
    }

    void dropping_text_replaces_the_view_without_a_name_line() {
        program_run session;
        session.run(demo_path(), [](test_platform& platform) {
            QMimeData data;
            data.setText("Sub A\nb = 1\nEnd Sub\n");
            // Text is dropped on the view's viewport, files on the window; the view then starts
            // with the report, as text has no name to show.
            QVERIFY(drag(report_viewport(platform), QPoint(20, 20), data, Qt::CopyAction, true));
            QCOMPARE(view_text(platform), expected_report({}, u"Sub A\nb = 1\nEnd Sub\n"));
            QVERIFY(status_text(platform).startsWith("dropped text: "));
        });
    }

    void a_keyword_file_beside_the_program_is_used_and_named() {
        program_run session;
        const QString game = session.program_folder.filePath("game");
        QDir().mkpath(game + "/src");
        const QString keywords = game + "/.zarnetplus-keywords";
        // The file lies in game while the program is in game/src, so the search has to go up from
        // the program's folder. The line with the apostrophe is a comment; the next one names two
        // keywords.
        zp_test::write_bytes(keywords, "' newer versions\nINC framebuffer\n");
        const QString program = game + "/src/main.bas";
        const QByteArray source = "Dim total\nINC total\nFramebuffer create\n";
        zp_test::write_bytes(program, source);
        session.run("", [&](test_platform& platform) {
            QVERIFY(drop_files(platform, {program}));
            // As keywords the two words no longer count as variables and vanish from the report.
            // The file says framebuffer and the source Framebuffer, so letter case does not
            // matter.
            QVERIFY2(!view_text(platform).contains("INC") && !view_text(platform).contains("Framebuffer"),
                     qPrintable(view_text(platform)));
            // An ordinary name must still be listed, or an empty report would pass the check
            // above.
            QVERIFY(view_text(platform).contains("create"));
            QVERIFY2(status_text(platform).startsWith(program + ": 3 lines analysed"), qPrintable(status_text(platform)));
            QVERIFY2(status_text(platform).endsWith("; keywords of " + keywords), qPrintable(status_text(platform)));
            // Dropped text has no folder, and so no keyword file.
            QMimeData data;
            data.setText(QString::fromLatin1(source));
            QVERIFY(drag(report_viewport(platform), QPoint(20, 20), data, Qt::CopyAction, true));
            // The same source without the keyword file lists INC again, which shows that the
            // keywords of the earlier drop do not linger.
            QVERIFY(view_text(platform).contains("INC"));
            QVERIFY(!status_text(platform).contains("keywords of"));
            // A file in a folder that others may write to is left out, and the status line says so.
            QFile::setPermissions(game, QFile::permissions(game) | QFileDevice::WriteOther);
            QVERIFY(drop_files(platform, {program}));
            // Put back before the checks, so that a failing one does not leave the folder open to
            // others.
            QFile::setPermissions(game, QFile::permissions(game) & ~QFileDevice::WriteOther);
            QVERIFY(view_text(platform).contains("Framebuffer"));
            QVERIFY2(status_text(platform).endsWith("; the keyword file " + keywords +
                                                    " is not used: its folder may be written by users other than its owner"),
                     qPrintable(status_text(platform)));
        });
    }

    // A main program of three files: the report of the whole program, as the
    // command gives it, and the number of files read on the status line.
    void a_program_of_three_files_shows_the_whole_report() {
        program_run session;
        const QString prog = session.program_folder.filePath("prog");
        QDir().mkpath(prog + "/lib");
        const QString main = prog + "/main.bas";
        zp_test::write_bytes(main, "Dim shared\n#include \"lib/util.inc\"\nUtil shared\n");
        // The included file includes another one by a drive path. No drive root is set in this
        // run, and A:/top.inc is found in the main program's folder, not in lib.
        zp_test::write_bytes(prog + "/lib/util.inc", "Sub Util(a)\n  #include \"A:/top.inc\"\nEnd Sub\n");
        zp_test::write_bytes(prog + "/top.inc", "  a = shared + b\n");
        session.run("", [&](test_platform& platform) {
            QVERIFY(drop_files(platform, {main}));
            QCOMPARE(view_text(platform),
                     main + "\r\nMain file: " + main + "\r\nFile 1: " + prog + "/lib/util.inc\r\nFile 2: " + prog +
                         "/top.inc\r\n\r\nFunctions:   0\r\nCFunctions:  0\r\nCsubs:       0\r\nSubroutines: 1\r\n"
                         "Fonts:       0\r\nTotal:       1\r\n\r\nScope  Variable  Type   Referred To in line:\r\n"
                         " Global\\ shared         1 2:1 3\r\n!      \\ Util    Fn     3\r\nUtil             Fn     1:1\r\n"
                         "Util   \\ a              1:1 2:1\r\nUtil   \\ b       ***    2:1");
            // The files have 3, 3 and 1 lines; without the two #include lines that leaves 5.
            QVERIFY2(status_text(platform).startsWith(main + ": 5 lines analysed in "), qPrintable(status_text(platform)));
            QVERIFY2(status_text(platform).endsWith(" ms; 3 files read"), qPrintable(status_text(platform)));
            // A report is not saved over a file it was read from.
            platform.dialog = [&prog](QWidget*, const file_dialog_request& request) {
                return request.kind == dialog_kind::save ? from_qstring(prog + "/top.inc") : text();
            };
            // The hook now answers with one of the included files. Save must refuse it and leave
            // its bytes alone, which the comparison below confirms.
            platform.window()->buttons[4]->click();
            QVERIFY2(status_text(platform).startsWith("Not saved: "), qPrintable(status_text(platform)));
            QCOMPARE(zp_test::file_bytes(prog + "/top.inc"), QByteArray("  a = shared + b\n"));

            // Changed in the running state, so the next drop already goes by it: main is analysed
            // alone, without the list of files and without a count on the status line.
            session.state.settings.follow_includes = 0;
            QVERIFY(drop_files(platform, {main}));
            QCOMPARE(view_text(platform), expected_report({main}, file_text(main)));
            QVERIFY(!status_text(platform).contains("read"));
        });
    }

    // The rules by which the devices find a program's files, with the drive
    // root from the settings file.
    void includes_are_found_as_the_devices_find_them() {
        program_run session;
        const QString card = session.program_folder.filePath("card"), prog = card + "/prog";
        QDir().mkpath(card + "/General");
        QDir().mkpath(prog + "/Lib");
        zp_test::write_bytes(card + "/General/gen.inc", "Sub Gen\nEnd Sub\n");
        zp_test::write_bytes(prog + "/Lib/xd_sounds.inc", "Sub Beep\nEnd Sub\n");
        // Two names that differ only in letter case. The include asks for two.inc, which matches
        // neither exactly and both loosely, so it must be reported and not guessed. This needs a
        // file system that tells case apart.
        zp_test::write_bytes(prog + "/TWO.inc", "a = 1\n");
        zp_test::write_bytes(prog + "/Two.inc", "b = 1\n");
        // The link points back to its own folder, so d/Lib is Lib by another path. Together with
        // the hard link below, one file can be reached under several names.
        QVERIFY(QFile::link(".", prog + "/d"));
        QVERIFY(::link((prog + "/Lib/xd_sounds.inc").toLocal8Bit().constData(), (prog + "/hard.inc").toLocal8Bit().constData()) == 0);
        const QString main = prog + "/main.bas";
        // The first, fourth, fifth and sixth includes all lead to the same file, which is read
        // once. The second is ambiguous, and the third starts at the drive root.
        zp_test::write_bytes(main, "#include \"lib/XD_Sounds.inc\"\n#include \"two.inc\"\n#include \"A:/General/gen.inc\"\n"
                                   "#include \"d/Lib/xd_sounds.inc\"\n#include \"Lib/XD_SOUNDS.INC\"\n#include \"hard.inc\"\n"
                                   "Beep\nGen\n");
        // Written before run because the settings are read at start-up. Entries left out of it
        // take their defaults.
        zp_test::write_bytes(session.settings_path(), "[General]\nDriveRoot = " + card.toUtf8() + "\n");
        session.run(main, [&](test_platform& platform) {
            const QString view = view_text(platform);
            // Only two files are listed below the main one, under the names they have on disk and
            // not as the includes spell them.
            QVERIFY2(view.startsWith(main + "\r\nMain file: " + main + "\r\nFile 1: " + prog + "/Lib/xd_sounds.inc\r\nFile 2: " +
                                     card + "/General/gen.inc\r\n\r\n"),
                     qPrintable(view));
            // Beep and Gen. Reading the sounds file again under another name would raise the
            // count.
            QVERIFY2(view.contains("\r\nSubroutines: 2\r\n"), qPrintable(view));
            QVERIFY2(view.endsWith("\r\nGen            Fn     2:1"), qPrintable(view));
            const QString status = status_text(platform);
            // Three files read are main, the sounds file and gen.inc; the one not read is the
            // ambiguous name. The message gives the line of the include and both candidates, and a
            // name found only by ignoring case gets a note of its own.
            QVERIFY2(status.contains(" ms; 3 files read, 1 not read: " + main + ":2: could not include " + prog +
                                     "/two.inc: the name matches several files when letter case is ignored: " + prog +
                                     "/TWO.inc, " + prog + "/Two.inc; " + main + ":1: \"lib/XD_Sounds.inc\" found as " + prog +
                                     "/Lib/xd_sounds.inc (letter case differs)"),
                     qPrintable(status));
            // A whole program past the bound is not analysed; the status line says why.
            QFile big(prog + "/big.inc");
            // Setting the size makes a file one byte past the bound without building its content
            // in memory.
            QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(max_program_characters) + 1));
            big.close();
            const QString too_big = prog + "/too_big.bas";
            zp_test::write_bytes(too_big, "#include \"big.inc\"\nx = 1\n");
            QVERIFY(drop_files(platform, {too_big}));
            // Only the name line is there, with no report below it, not even an empty one.
            QCOMPARE(view_text(platform), too_big);
            QCOMPARE(status_text(platform), too_big + ":1: the whole program would pass the 268435456 characters a program "
                                                      "may have with " + prog + "/big.inc; it is not analysed");
        });
        // The drive root survives the rewrite at exit, and an entry missing from the file that was
        // read is added with its default.
        QVERIFY(zp_test::file_bytes(session.settings_path()).contains("\r\nDriveRoot = " + card.toUtf8() + "\r\nFollowIncludes = 1\r\n"));
    }

    void each_drop_target_refuses_the_other_kind() {
        program_run session;
        session.run(demo_path(), [](test_platform& platform) {
            main_window& window = *platform.window();
            QString before = view_text(platform);
            std::unique_ptr<QMimeData> files(file_data({demo_path()}));
            // The last argument is false throughout this test, so nothing is dropped and only the
            // answer to the enter event counts.
            QVERIFY(!drag(report_viewport(platform), QPoint(20, 20), *files, Qt::CopyAction, false));
            QMimeData words;
            words.setText("a = 1");
            QVERIFY(!drag(window.buttons[0], QPoint(5, 5), words, Qt::CopyAction, false));
            QVERIFY(!drag(&window, QPoint(600, 40), words, Qt::CopyAction, false));
            // The right kind of data in the right place is still refused when the source offers
            // only a move, since the program takes copies. The same goes for text over the view
            // below.
            QVERIFY(!drag(&window, QPoint(600, 40), *files, Qt::MoveAction, false));
            QVERIFY(!drag(report_viewport(platform), QPoint(20, 20), words, Qt::MoveAction, false));
            // Offering a move besides the copy does no harm, and a button takes files just as the
            // window does.
            QVERIFY(drag(window.buttons[0], QPoint(5, 5), *files, Qt::CopyAction | Qt::MoveAction, false));
            QCOMPARE(view_text(platform), before);
        });
    }

    void unreadable_and_odd_drops_show_why_in_the_status_line() {
        program_run session;
        QString folder = session.program_folder.filePath("a folder.bas");
        // A folder with the name of a program file: it exists but cannot be read as one. The name
        // line and the report of an empty source appear all the same, and the reason goes to the
        // status line.
        QDir().mkpath(folder);
        QString big = session.program_folder.filePath("big.bas");
        {
            QFile file(big);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Growing the file fills it with zero bytes, 104857600 of them. It can be read but
            // counts as having no lines, and its report is that of an empty source.
            QVERIFY(file.resize(100 << 20));
        }
        QString binary = session.program_folder.filePath("binary.bas");
        // The literal is split because E is a hexadecimal digit and would otherwise be taken into
        // the escape before it. The length is given since the bytes include zeros, which must not
        // cut the text short: both lines are counted.
        zp_test::write_bytes(binary, QByteArray("\x7f" "ELF\x02\x01\0\0a = 1\nb\xff\xfe = 2\n", 22));
        session.run("", [&](test_platform& platform) {
            QVERIFY(drop_files(platform, {folder}));
            QCOMPARE(view_text(platform), expected_report({folder}, text()));
            QVERIFY2(status_text(platform).startsWith("could not read " + folder + ": "), qPrintable(status_text(platform)));

            QVERIFY(drop_files(platform, {big}));
            QCOMPARE(view_text(platform), expected_report({big}, text()));
            QVERIFY2(status_text(platform).startsWith(big + ": 0 lines analysed"), qPrintable(status_text(platform)));

            QVERIFY(drop_files(platform, {binary}));
            QCOMPARE(view_text(platform), expected_report({binary}, file_text(binary)));
            QVERIFY2(status_text(platform).startsWith(binary + ": 2 lines analysed"), qPrintable(status_text(platform)));
        });
    }

    void a_second_start_hands_its_file_over() {
        program_run session;
        session.run("", [](test_platform& platform) {
            QProcess second;
            // Declared after the process, so it is destroyed first and stops the child even when a
            // check returns early.
            zp_test::process_guard guard{second};
            // The child gets the same runtime folder as this process, and that is how it finds the
            // running program.
            second.setProcessEnvironment(folders->environment());
            second.start(folders->program, {demo_path()});
            QVERIFY(second.waitForStarted(5000));
            // Waits with the loop turning. A plain waitForFinished would block this process, which
            // has to take the message while the child waits for its answer.
            QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 10000);
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
            // The child may end before its file has been analysed here, so the view is polled as
            // well.
            QTRY_COMPARE_WITH_TIMEOUT(view_text(platform), expected_report({demo_path()}, file_text(demo_path())), 5000);
        });
        // A start that only hands over must not write settings beside its own program file.
        QVERIFY(!QFile::exists(folders->settings_path()));
    }

    void a_second_start_elsewhere_hands_over_the_name_made_absolute() {
        QTemporaryDir elsewhere;
        QVERIFY(QFile::copy(demo_path(), elsewhere.filePath("relative.bas")));
        const QString absolute = elsewhere.filePath("relative.bas");
        program_run session;
        session.run("", [&absolute, &elsewhere](test_platform& platform) {
            QProcess second;
            zp_test::process_guard guard{second};
            second.setProcessEnvironment(folders->environment());
            // Only the child runs in that folder. A name passed on as typed would be looked up
            // from this process's own folder and not be found, so the child has to complete it
            // first.
            second.setWorkingDirectory(elsewhere.path());
            second.start(folders->program, {"relative.bas"});
            QVERIFY(second.waitForStarted(5000));
            QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 10000);
            QCOMPARE(second.exitCode(), 0);
            QTRY_COMPARE_WITH_TIMEOUT(view_text(platform), expected_report({absolute}, file_text(absolute)), 5000);
        });
    }

    void a_second_start_without_parameters_shows_none_received() {
        program_run session;
        session.run(demo_path(), [](test_platform& platform) {
            QProcess second;
            zp_test::process_guard guard{second};
            second.setProcessEnvironment(folders->environment());
            second.start(folders->program, {});
            QVERIFY(second.waitForStarted(5000));
            QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 10000);
            QCOMPARE(second.exitCode(), 0);
            // The words stand where the name would, above the report of an empty source. The
            // report of the demo program is replaced, as with any other hand-over.
            QTRY_COMPARE_WITH_TIMEOUT(view_text(platform), expected_report({"none received."}, text()), 5000);
        });
    }

    void stalled_and_garbage_connections_do_not_block_the_window() {
        program_run session;
        session.run("", [](test_platform& platform) {
            QString socket_path = handover_socket_path(runtime_folder());
            QLocalSocket stalled, garbage;
            stalled.connectToServer(socket_path);
            QVERIFY(stalled.waitForConnected(2000));
            // States 16 bytes but sends two, so the message stays unfinished and the connection
            // open.
            stalled.write("\x10\0\0\0ab", 6);
            garbage.connectToServer(socket_path);
            QVERIFY(garbage.waitForConnected(2000));
            // The stated size is far over the limit, so the program closes the connection without
            // waiting for more.
            garbage.write("\xff\xff\xff\xff garbage", 12);
            QTRY_VERIFY_WITH_TIMEOUT(garbage.state() == QLocalSocket::UnconnectedState, 2000);
            // A message stated just over 1 MB is dropped after its first bytes.
            QLocalSocket oversized;
            oversized.connectToServer(socket_path);
            QVERIFY(oversized.waitForConnected(2000));
            // 1048577 bytes, one more than allowed. The four bytes of the size are enough to
            // decide.
            oversized.write("\x01\x00\x10\x00", 4);
            QTRY_VERIFY_WITH_TIMEOUT(oversized.state() == QLocalSocket::UnconnectedState, 1000);
            // A real hand-over gets through while the stalled one is still open.
            QProcess second;
            zp_test::process_guard guard{second};
            second.setProcessEnvironment(folders->environment());
            second.start(folders->program, {demo_path()});
            QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 10000);
            QCOMPARE(second.exitCode(), 0);
            // Proves that the hand-over did not simply wait for the stalled connection to go away
            // first.
            QVERIFY(stalled.state() == QLocalSocket::ConnectedState);
            QTRY_COMPARE_WITH_TIMEOUT(view_text(platform), expected_report({demo_path()}, file_text(demo_path())), 5000);
            QElapsedTimer clock;
            clock.start();
            // The program gives up on an unfinished message by itself. The clock starts only after
            // the real hand-over, so part of the waiting time has passed already.
            QTRY_VERIFY_WITH_TIMEOUT(stalled.state() == QLocalSocket::UnconnectedState, 4000);
            QVERIFY(clock.elapsed() < 4000);
        });
    }

    void a_load_during_a_long_analysis_waits_while_the_window_stays_live() {
        program_run session;
        // Must be set before run, because the start-up file is already analysed by then.
        session.platform.background_analysis = true;
        const QString big = session.program_folder.filePath("big.bas");
        // Long enough for the analysis to be still going on when the steps begin; the next check
        // depends on it.
        QVERIFY(zp_test::write_bytes(big, zp_test::long_program(600000)));
        session.run(big, [&session, big](test_platform& platform) {
            QVERIFY(session.state.analysis);
            // The loop runs meanwhile: the progress shows, the view only has the name line.
            QTRY_VERIFY_WITH_TIMEOUT(status_text(platform).startsWith(big + ": analysing, "), 10000);
            QVERIFY(status_text(platform).endsWith(" %"));
            QCOMPARE(view_text(platform), big);
            // Starts as true, so the check below also fails when the dialog is never asked for.
            bool dialog_during_analysis = true;
            platform.dialog = [&](QWidget*, const file_dialog_request&) {
                dialog_during_analysis = session.state.analysis != nullptr;
                return from_qstring(demo_path());
            };
            // The click returns while the analysis goes on. Load is put off, and its dialog opens
            // only when the first report is complete.
            platform.window()->buttons[0]->click();
            // Both conditions are needed: between the two analyses there is a moment when none is
            // running but the second file has not been handled yet.
            QTRY_VERIFY_WITH_TIMEOUT(!session.state.analysis && status_text(platform).startsWith(demo_path()), 30000);
            QVERIFY(!dialog_during_analysis);
            // Both reports whole, in the order asked.
            line_report_view expected;
            // The start-up file has only its name line above the report, while Load adds an empty
            // line after the name.
            expected.append_line(from_qstring(big));
            keyword_list keywords = build_keyword_list();
            analyse_source(file_text(big), expected, keywords);
            expected.append_line(from_qstring(demo_path()));
            expected.append_line(u"");
            analyse_source(file_text(demo_path()), expected, keywords);
            QVERIFY(view_text(platform) == to_qstring(expected.whole_text()));
        });
    }

    // Quit while a long report is still going into the view ends the loop
    // at once, the settings written, without waiting for the last line.
    void quit_while_the_view_fills_ends_the_program() {
        program_run session;
        session.platform.background_analysis = true;
        const QString big = session.program_folder.filePath("big.bas");
        QVERIFY(zp_test::write_bytes(big, zp_test::long_program(300000)));
        bool filling_when_pressed = false;
        session.run(big, [&](test_platform& platform) {
            QDeadlineTimer deadline(60000);
            // Turns the loop only until the analysis is done and then stops at once, so that most
            // of the report is still to go in when Quit is pressed.
            while (session.state.analysis && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            // Noted before the press. If the view were full already, the test would prove nothing,
            // which is why this is checked as well.
            filling_when_pressed = platform.window()->report->filling();
            platform.window()->buttons[5]->click();
        });
        QVERIFY(filling_when_pressed);
        QVERIFY(session.state.quit);
        // Still filling after the loop has ended, so the program did not finish the job before
        // leaving.
        QVERIFY(session.platform.window()->report->filling());
        QVERIFY(zp_test::file_bytes(session.settings_path()).startsWith("\xEF\xBB\xBF\r\n[Windows]"));
    }

    void a_ten_megabyte_line_leaves_the_window_live() {
        program_run session;
        session.platform.background_analysis = true;
        const QString wide_file = session.program_folder.filePath("one line.bas");
        QByteArray line;
        // Twelve characters, 900000 times, give 10800000 bytes in a single line.
        for (int k = 0; k < 900000; ++k) line += "x = y + z : ";
        QVERIFY(zp_test::write_bytes(wide_file, line + "\n"));
        session.run("", [&session, wide_file](test_platform& platform) {
            QVERIFY(drop_files(platform, {wide_file}));
            // The loop runs while the file is read and analysed.
            bool live_during_analysis = false;
            // Fires at the first turn of the loop. It finds an analysis running only if the drop
            // returned before the work was done.
            QTimer::singleShot(0, [&] { live_during_analysis = session.state.analysis != nullptr; });
            QTRY_VERIFY_WITH_TIMEOUT(!session.state.analysis, 30000);
            QVERIFY(live_during_analysis);
            // Compared with QVERIFY so that a failure does not try to print megabytes of text.
            QVERIFY(view_text(platform) == expected_report({wide_file}, file_text(wide_file)));
            QVERIFY2(status_text(platform).startsWith(wide_file + ": 1 line analysed"), qPrintable(status_text(platform)));
        });
    }

    void a_hand_over_while_a_dialog_is_open_waits_for_the_load() {
        program_run session;
        session.run("", [](test_platform& platform) {
            QString view_in_dialog;
            bool answered = false;
            // Plays the part of an open dialog: the waiting below turns the event loop inside the
            // call, just as a modal dialog does.
            platform.dialog = [&](QWidget*, const file_dialog_request&) {
                // Delivered inside the dialog's loop; handled only after Load has finished.
                QLocalSocket sender;
                sender.connectToServer(handover_socket_path(runtime_folder()));
                std::string message = handover_message(handover_payload(u"elsewhere.bas"));
                sender.write(message.data(), static_cast<qint64>(message.size()));
                QDeadlineTimer deadline(3000);
                while (sender.bytesAvailable() == 0 && !deadline.hasExpired()) QTest::qWait(10);
                // The program answers the sender even though it cannot act on the message yet, so
                // a second start need not wait for the user to close the dialog.
                answered = sender.bytesAvailable() > 0;
                view_in_dialog = view_text(platform);
                return from_qstring(demo_path());
            };
            platform.window()->buttons[0]->click();
            QVERIFY(answered);
            // The view was still empty while the dialog was open: the message had been taken but
            // not carried out.
            QCOMPARE(view_in_dialog, QString());
            // No such file exists, so the name stands above the report of an empty source. That it
            // is all the view holds shows that the hand-over came after the Load and replaced its
            // report.
            QTRY_COMPARE_WITH_TIMEOUT(view_text(platform), expected_report({"elsewhere.bas"}, text()), 5000);
        });
    }

    // SIGTERM while the Load dialog is open: the dialog closes, the loop
    // ends and the settings are written, all within a second.
    void a_signal_with_a_dialog_open_ends_the_program_with_the_settings_written() {
        program_run session;
        QElapsedTimer since_signal;
        bool dialog_closed_by_the_signal = false;
        session.run("", [&](test_platform& platform) {
            platform.dialog = show_file_dialog;
            when_dialog_opens([&](QFileDialog& dialog) {
                // Should the signal not reach it, the dialog is closed after 5 s and the test fails.
                QTimer::singleShot(5000, &dialog, &QDialog::reject);
                since_signal.start();
                ::kill(::getpid(), SIGTERM);
            });
            // Returns only when the dialog has closed, which makes the clock read below the time
            // from the signal to the end of the dialog.
            platform.window()->buttons[0]->click();
            // The clock is valid only if the dialog opened and the signal was sent.
            dialog_closed_by_the_signal = since_signal.isValid() && since_signal.elapsed() < 1000;
        });
        QVERIFY(session.state.quit);
        QVERIFY2(dialog_closed_by_the_signal, qPrintable(QString("ended after %1 ms").arg(since_signal.elapsed())));
        QVERIFY(zp_test::file_bytes(session.settings_path()).startsWith("\xEF\xBB\xBF\r\n[Windows]"));
    }

    // Ctrl+O, Ctrl+S and Ctrl+Q act as the buttons, wherever the focus is;
    // Ctrl+plus, Ctrl+minus and Ctrl+wheel change the report view's font
    // alone, within 6 to 72 points, and the size is kept as FontSize.
    void keys_load_save_quit_and_change_the_report_font() {
        program_run session;
        std::vector<dialog_kind> dialogs;
        int buttons_font = 0, report_font = 0, smallest = 0;
        session.run("", [&](test_platform& platform) {
            platform.dialog = [&](QWidget*, const file_dialog_request& request) {
                dialogs.push_back(request.kind);
                // An empty name is a cancelled dialog, so neither shortcut loads or writes
                // anything; only the kinds asked for are kept.
                return text();
            };
            main_window& window = *platform.window();
            window.activateWindow();
            // Shortcuts work only in the active window, so the keys must wait for it.
            QVERIFY(QTest::qWaitForWindowActive(&window));
            window.report->setFocus();
            QTest::keyClick(window.report, Qt::Key_O, Qt::ControlModifier);
            // Sent to a button and not to the view, to show that the shortcut belongs to the whole
            // window.
            QTest::keyClick(window.buttons[4], Qt::Key_S, Qt::ControlModifier);
            QTest::keyClick(window.report, Qt::Key_Plus, Qt::ControlModifier);
            // The equals key counts as plus, so that larger text needs no Shift on layouts where
            // both share a key.
            QTest::keyClick(window.report, Qt::Key_Equal, Qt::ControlModifier);
            QTest::keyClick(window.report, Qt::Key_Minus, Qt::ControlModifier);
            // An angle of 240 is two notches of 120, each worth one point.
            QWheelEvent wheel(QPointF(50, 50), window.report->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 240),
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(window.report->viewport(), &wheel);
            report_font = window.report->font().pointSize();
            buttons_font = window.buttons[0]->font().pointSize();
            // Far more presses than there are sizes, so the font has to stop at the lower bound.
            for (int k = 0; k < 80; ++k) QTest::keyClick(window.report, Qt::Key_Minus, Qt::ControlModifier);
            smallest = window.report->font().pointSize();
            // From 6 points nine steps lead back up to 15, a size other than the default, which
            // the settings must then show.
            for (int k = 0; k < 9; ++k) QTest::keyClick(window.report, Qt::Key_Plus, Qt::ControlModifier);
            QTest::keyClick(window.report, Qt::Key_Q, Qt::ControlModifier);
            QVERIFY(session.state.quit);
        });
        QCOMPARE(dialogs, (std::vector<dialog_kind>{dialog_kind::open, dialog_kind::save}));
        // 12 points at first, two steps up, one down and two notches of the wheel: 12 + 2 - 1 + 2
        // = 15.
        QCOMPARE(report_font, 15);
        QCOMPARE(buttons_font, 12);
        QCOMPARE(smallest, 6);
        QVERIFY(zp_test::file_bytes(session.settings_path()).contains("\r\nFontSize = 15\r\n"));
    }

    // After a Load the new report's name line stands at the top of the
    // view, the scroll bar already covering every line; after a drop the
    // view shows its first line.
    void the_view_shows_the_new_report_from_its_name_line() {
        const QString first = folders->root.filePath("first.bas"), second = folders->root.filePath("second.bas");
        QVERIFY(zp_test::write_bytes(first, zp_test::long_program(600)));
        QVERIFY(zp_test::write_bytes(second, "x = 1\n"));
        program_run session;
        session.run(first, [&](test_platform& platform) {
            qt_report_view& view = *platform.window()->report;
            QCoreApplication::processEvents();
            QCOMPARE(view.verticalScrollBar()->value(), 0);
            QCOMPARE(top_line(view), 0);
            // Blocks are numbered from 0, so the present count is the number the next line will
            // get, which is the name line of the coming Load.
            const int name_line = view.document()->blockCount();
            platform.dialog = [&](QWidget*, const file_dialog_request&) { return from_qstring(second); };
            platform.window()->buttons[0]->click();
            QCOMPARE(view.document()->findBlockByNumber(name_line).text(), second);
            // Checked before any event is handled: a scroll bar brought up to date only later
            // would cut the new position short at the old maximum.
            QVERIFY(view.verticalScrollBar()->maximum() >= name_line);
            QCOMPARE(view.verticalScrollBar()->value(), name_line);
            QCoreApplication::processEvents();
            // Checked again after the events, since a late layout or repaint could move the view.
            // The cursor stands on the name line too.
            QCOMPARE(top_line(view), name_line);
            QCOMPARE(view.textCursor().blockNumber(), name_line);
            QVERIFY(drop_files(platform, {first}));
            QCoreApplication::processEvents();
            // The drop replaced everything, so the old scroll position must not remain.
            QCOMPARE(view.verticalScrollBar()->value(), 0);
            QCOMPARE(top_line(view), 0);
        });
    }

    // The view shows the report line for line: one block of one line and
    // one height for each line of the text, wrapped rows included.
    void the_view_holds_no_lines_beyond_the_report() {
        QByteArray program = "sub s(a)\n";
        // Few names used in 400 lines give long lists of line numbers, which the report has to
        // break into several rows.
        for (int k = 0; k < 400; ++k) program += "  x" + QByteArray::number(k % 3) + " = a + b" + QByteArray::number(k % 40) + "\n";
        program += "end sub\n";
        const QString wrapped = folders->root.filePath("wrapped.bas");
        QVERIFY(zp_test::write_bytes(wrapped, program));
        program_run session;
        session.run(wrapped, [&](test_platform& platform) {
            qt_report_view& view = *platform.window()->report;
            const QStringList lines = view_text(platform).split("\r\n");
            QVERIFY(lines.size() > 100);
            QCOMPARE(view.document()->blockCount(), lines.size());
            // The first line serves as the measure for the others, as the height depends on the
            // font.
            const int line_height = qRound(view.document()->documentLayout()->blockBoundingRect(view.document()->begin()).height());
            for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
                const QRectF box = view.document()->documentLayout()->blockBoundingRect(block);
                QCOMPARE(block.text(), lines[block.blockNumber()]);
                // One layout line for each block means that the view itself breaks nothing;
                // wrapped rows are lines of the report's own text.
                QCOMPARE(block.layout()->lineCount(), 1);
                // The last block holds the document's bottom margin too.
                if (block.next().isValid()) QCOMPARE(qRound(box.height()), line_height);
            }
            // The scroll bar counts in lines, so its value is the number of the top line. The last
            // value goes back up, to cover both directions.
            for (int value : {40, 90, 0}) {
                view.verticalScrollBar()->setValue(value);
                QCoreApplication::processEvents();
                QCOMPARE(top_line(view), value);
            }
        });
    }
};

int main(int argc, char** argv) {
    zp_test::private_folders session_folders;
    session_folders.enter();
    // Set before the tests run because several of them use the pointer. The folders are declared
    // first and so outlive the application and the tests.
    folders = &session_folders;
    QApplication application(argc, argv);
    window_test tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "window_test.moc"

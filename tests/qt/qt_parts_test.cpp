// The Qt building blocks on their own: the report view's line model over the
// control, drop data, dialog filters, and the hand-over message and its checks.

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

#include "shell/report_view.h"
#include "desktop/qt/drop_data.h"
#include "desktop/qt/file_dialog.h"
#include "desktop/qt/handover_channel.h"
#include "desktop/qt/qt_report_view.h"
#include "desktop/qt/qt_text.h"
#include "test_session.h"

using namespace zp;

namespace {

// Exercises the Qt parts one at a time, without starting the desktop program. The report view is
// held against line_report_view as its reference: both take the same appended text, and their
// whole texts and line counts have to agree. Slots ending in _data build the rows which the slot
// of the same name fetches, with fresh objects for each row. The remaining tests hand small Qt
// objects to free functions and compare what comes back. main moves the process into private
// folders before Qt starts.
QString show(const text& t) { return to_qstring(t); }

}  // namespace

class qt_parts_test : public QObject {
    Q_OBJECT

private slots:
    void report_view_follows_the_line_model_data() {
        QTest::addColumn<QStringList>("appended");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("one empty line") << QStringList{""};
        QTest::newRow("two empty lines") << QStringList{"", ""};
        QTest::newRow("empty then text") << QStringList{"", "a"};
        QTest::newRow("text then empty") << QStringList{"a", ""};
        QTest::newRow("CR LF and LF inside") << QStringList{"a\r\nb\nc", "d"};
        QTest::newRow("trailing break") << QStringList{"a\n", "b"};
        QTest::newRow("leading break on empty view") << QStringList{"\nx"};
        // QTextDocument's own plain text turns U+00A0 into an ordinary space, so a view that
        // merely passed that on would fail this row.
        QTest::newRow("non-breaking space kept") << QStringList{QString::fromUtf16(u"a\u00a0b")};
    }
    void report_view_follows_the_line_model() {
        QFETCH(QStringList, appended);
        qt_report_view view(nullptr);
        line_report_view model;
        for (const QString& line : appended) {
            view.append_line(from_qstring(line));
            model.append_line(from_qstring(line));
        }
        QCOMPARE(show(view.whole_text()), show(model.whole_text()));
    }

    // An empty first line leaves no characters in the view, yet the next append owes a line break.
    // Clear has to cancel that debt as well, or the text would come out as CR LF and x.
    void report_view_clear_forgets_the_pending_line() {
        qt_report_view view(nullptr);
        view.append_line(u"");
        view.clear();
        view.append_line(u"x");
        QCOMPARE(show(view.whole_text()), QString("x"));
        view.append_line(u"y");
        view.clear();
        QCOMPARE(show(view.whole_text()), QString());
    }

    void report_view_keeps_user_line_breaks_as_crlf() {
        qt_report_view view(nullptr);
        view.append_line(u"a");
        QTextCursor end(view.document());
        end.movePosition(QTextCursor::End);
        // The text goes in through a cursor, past append_line, as typing would. The separator
        // stays inside the block, so one block holds both rows and whole_text has to turn it into
        // CR LF.
        end.insertText(QStringLiteral("b") + QChar::LineSeparator + QStringLiteral("c"));
        QCOMPARE(show(view.whole_text()), QString("ab\r\nc"));
    }

    // A long report goes in a slice at a time while the event loop runs;
    // meanwhile the view counts and gives the lines still to go in as its
    // own, lines appended later come after them, and the line asked for at
    // the top is shown once it is in. CR LF and LF alike end its lines.
    void report_view_fills_a_long_report_from_the_event_loop() {
        qt_report_view view(nullptr);
        text report;
        // k = 0, 3, 6 and so on start with CR LF, the others with LF alone. As the report opens
        // with a break, its 100000 breaks make 100001 lines, the first of them empty.
        for (int k = 0; k < 100000; ++k) report += (k % 3 ? u"\nline " : u"\r\nrow ") + decimal_text(k * 7919 % 1000);
        line_report_view model;
        for (report_view* each : {static_cast<report_view*>(&view), static_cast<report_view*>(&model)}) {
            each->append_line(u"head");
            each->append_line(report);
            each->append_line(u"tail\r\nend");
        }
        QVERIFY(view.filling());
        QVERIFY(view.document()->blockCount() < 100004);
        QCOMPARE(view.line_count(), model.line_count());
        QVERIFY(view.whole_text() == model.whole_text());
        view.show_line_at_top(90000);
        bool loop_ran_while_filling = false;
        // The timer can only fire from the event loop. If the rest went in during one blocking
        // call, it would find the view already full.
        QTimer::singleShot(0, [&] { loop_ran_while_filling = view.filling(); });
        QTRY_VERIFY_WITH_TIMEOUT(!view.filling(), 30000);
        QVERIFY(loop_ran_while_filling);
        // One line for head, 100001 for the report and two for the last append.
        QCOMPARE(view.document()->blockCount(), 100004);
        QCOMPARE(view.line_count(), model.line_count());
        QVERIFY(view.whole_text() == model.whole_text());
        QCOMPARE(view.textCursor().blockNumber(), 90000);
        QCOMPARE(view.document()->findBlockByNumber(90000).text(), to_qstring(model.lines()[90000]));

        // A clear drops what has not gone in yet.
        view.append_line(report);
        QVERIFY(view.filling());
        view.clear();
        QVERIFY(!view.filling());
        view.append_line(u"x");
        // Gives a slice left over from before the clear the chance to run and spoil the text.
        QTest::qWait(50);
        QCOMPARE(show(view.whole_text()), QString("x"));
        QCOMPARE(view.line_count(), std::size_t{1});
    }

    void dropped_paths_are_local_files_joined_by_lf() {
        QMimeData files;
        // The web address between the two files is skipped without leaving an empty entry, and the
        // order of the others stays.
        files.setUrls({QUrl::fromLocalFile("/tmp/a b.bas"), QUrl("https://example.org/x.bas"),
                       QUrl::fromLocalFile("/tmp/c.bas")});
        QCOMPARE(show(dropped_paths(files)), QString("/tmp/a b.bas\n/tmp/c.bas"));
        QMimeData remote;
        remote.setUrls({QUrl("https://example.org/x.bas")});
        QVERIFY(dropped_paths(remote).empty());
        // QMimeData::hasText is true for URLs too, so it cannot be the whole answer here.
        QVERIFY(!carries_plain_text(files));
        QMimeData words;
        words.setText("print 1");
        QVERIFY(carries_plain_text(words));
        QVERIFY(dropped_paths(words).empty());
    }

    void dialog_filters_show_labels_and_match_like_windows() {
        // Semicolons become spaces, and *.* becomes * because Qt takes the dot literally and would
        // hide names without one.
        std::vector<filter_pair> pairs{{u"Text (*.txt)", u"*.txt;*.csv"}, {u"All files (*.*)", u"*.*"}};
        QCOMPARE(name_filters(pairs), (QStringList{"Text (*.txt) (*.txt *.csv)", "All files (*.*) (*)"}));
    }

    void handover_messages_are_read_whole_or_dropped_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("malformed");
        // The lengths are given because the bytes hold zeros, at which QByteArray would otherwise
        // stop. The stated size counts the closing zero: a.b and the zero make 4.
        QTest::newRow("whole") << QByteArray("\x04\0\0\0a.b\0", 8) << true << false;
        QTest::newRow("one zero byte") << QByteArray("\x01\0\0\0\0", 5) << true << false;
        QTest::newRow("size only") << QByteArray("\x04\0\0\0", 4) << false << false;
        QTest::newRow("short") << QByteArray("\x04\0\0\0a.", 6) << false << false;
        QTest::newRow("longer than stated") << QByteArray("\x02\0\0\0abc", 7) << false << true;
        QTest::newRow("oversized") << QByteArray("\xff\xff\xff\x7f", 4) << false << true;
        QTest::newRow("one byte over 1 MB") << QByteArray("\x01\x00\x10\x00", 4) << false << true;
        QTest::newRow("1 MB") << QByteArray("\x00\x00\x10\x00", 4) << false << false;
    }
    void handover_messages_are_read_whole_or_dropped() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, complete);
        QFETCH(bool, malformed);
        handover_reader reader;
        // Feeding single bytes splits the message at every possible place, inside the size as
        // well.
        for (char byte : bytes) reader.feed(std::string_view(&byte, 1));
        QCOMPARE(reader.payload().has_value(), complete);
        QCOMPARE(reader.malformed, malformed);
        if (complete) QCOMPARE(QByteArray::fromStdString(handover_message(*reader.payload())), bytes);
    }

    void peer_check_refuses_another_user() {
        QTemporaryDir folder;
        QLocalServer server;
        QVERIFY(server.listen(folder.filePath("s")));
        QLocalSocket client;
        client.connectToServer(folder.filePath("s"));
        QVERIFY(client.waitForConnected(2000));
        QVERIFY(server.waitForNewConnection(2000));
        QLocalSocket* accepted = server.nextPendingConnection();
        QVERIFY(peer_is_user(accepted->socketDescriptor(), ::getuid()));
        // Both ends belong to this process, so its own user id must match and the next id must
        // not. A descriptor that is no socket counts as refused.
        QVERIFY(!peer_is_user(accepted->socketDescriptor(), ::getuid() + 1));
        QVERIFY(!peer_is_user(-1, ::getuid()));
    }
};

int main(int argc, char** argv) {
    zp_test::private_folders folders;
    folders.enter();
    QApplication application(argc, argv);
    qt_parts_test tests;
    return QTest::qExec(&tests, argc, argv);
}
#include "qt_parts_test.moc"

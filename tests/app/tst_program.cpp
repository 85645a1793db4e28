// The whole program on a fresh HOME, started through the start-up function the program's
// main calls: two generated clips added with Qt's own file dialog, another format picked,
// the output folder set with "Save to", Convert; the outputs read back with ffprobe and
// the history read back with xmllint. Then the built binary itself under Xvfb: it maps its
// window, having loaded the codec library itself, and ends with 0 on a close request from the
// window system.
#include "../acceptance/Acceptance.h"
#include "QMainDlg.h"
#include "QTextImageButton.h"
#include "QZQBaseButton.h"
#include "ZqVideoConvertManager.h"

#include <QAbstractItemView>
#include <QProcess>

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>

using namespace acceptance;

namespace
{
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// The process that owns a window, as Qt records it; 0 when not recorded.
qint64 windowPid(xcb_connection_t* c, xcb_window_t w)
{
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr);
    qint64 pid = 0;
    if (r && xcb_get_property_value_length(r) == 4)
        pid = *static_cast<const uint32_t*>(xcb_get_property_value(r));
    free(r);
    return pid;
}

QString windowName(xcb_connection_t* c, xcb_window_t w)
{
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    QString name;
    if (r)
        name = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)),
                                 xcb_get_property_value_length(r));
    free(r);
    return name;
}
// Waits for `program` to map a top-level window named `name`; XCB_WINDOW_NONE when it ends or
// the time runs out first. `c` already follows the root's structure events.
xcb_window_t waitForMap(xcb_connection_t* c, QProcess& program, const QString& name)
{
    xcb_window_t mapped = XCB_WINDOW_NONE;
    QDeadlineTimer deadline(120000);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (mapped == XCB_WINDOW_NONE && !deadline.hasExpired() &&
           program.state() == QProcess::Running) {
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            poll(&fd, 1, int(qMin<qint64>(deadline.remainingTime(), 1000)));
            continue;
        }
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
            // This test's own windows have the same title: only the program's count.
            if (windowPid(c, m->window) == program.processId() && windowName(c, m->window) == name)
                mapped = m->window;
        }
        free(e);
    }
    return mapped;
}

// A connection that follows the maps of top-level windows; null on failure.
xcb_connection_t* followRoot()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c))
        return nullptr;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    return c;
}

// Asks `w` to close as a window manager does, and waits until the server has it.
void requestClose(xcb_connection_t* c, xcb_window_t w)
{
    xcb_client_message_event_t msg;
    memset(&msg, 0, sizeof msg);
    msg.response_type = XCB_CLIENT_MESSAGE;
    msg.format = 32;
    msg.window = w;
    msg.type = atom(c, "WM_PROTOCOLS");
    msg.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    msg.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&msg));
    // A round trip: the server has handled the message before this connection closes
    // (requests still unread when a client goes may be dropped).
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}
} // namespace

class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void wholeProgram()
    {
        MainWindow* w = mainWindow();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QString media = TestMedia::scratchDir("media");
        const QString a = TestMedia::fixture(
            "app_one.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f",
                            "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v", "libx264",
                            "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
        const QString b = TestMedia::fixture(
            "app_two_tracks.mkv",
            {"-f",       "lavfi",   "-i",   "testsrc2=size=320x240:rate=25:duration=2",
             "-f",       "lavfi",   "-i",   "sine=frequency=440:duration=2",
             "-f",       "lavfi",   "-i",   "sine=frequency=880:duration=2",
             "-map",     "0",       "-map", "1",
             "-map",     "2",       "-c:v", "libx264",
             "-pix_fmt", "yuv420p", "-c:a", "aac",
             "-shortest"});
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        QVERIFY(QFile::copy(a, media + "/one.mp4"));
        QVERIFY(QFile::copy(b, media + "/two tracks.mkv"));

        // Add Files with Qt's own file dialog, both files at once.
        onModal("QFileDialog", [&](QWidget* d) {
            chooseInFileDialog(d, media, "\"one.mp4\" \"two tracks.mkv\"");
        });
        QTest::mouseClick(w->m_btnAddFile, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->mainDlg()->isImportRunning(), 120000);
        ZqVideoConvertManager* items = ZqVideoConvertManager::getConvertManagerObject(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(items->GetItemCount(), 2, 30000);
        QTRY_VERIFY(w->m_btnConvert->isEnabled());
        saveShot(*w, "app_main_rows");

        // Another format: MKV Video of the same category.
        chooseFormatInDialog("4010");
        QTest::mouseClick(w->m_btnFromt, Qt::LeftButton);
        QCOMPARE(storedSetting("FormatSet", "Format_ID"), QString("4010"));
        QVERIFY(w->m_btnFromt->text().contains("MKV"));

        // "Save to" a folder of the test's own.
        const QString out = TestMedia::scratchDir("converted here");
        onModal("QFileDialog",
                [&](QWidget* d) { chooseInFileDialog(d, QFileInfo(out).absolutePath(), out); });
        QTest::mouseClick(w->m_btnOutPath, Qt::LeftButton);
        QCOMPARE(w->m_editOutPaht->text(), out + "/");

        QTest::mouseClick(w->m_btnConvert, Qt::LeftButton);
        QVERIFY(w->m_btnConvert->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(w->m_btnConverted->itmeCount(), 2, 240000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->m_btnConvert->isHidden(), 30000);

        const QStringList outputs = QDir(out).entryList(QDir::Files, QDir::Name);
        QCOMPARE(outputs.size(), 2);
        for (const QString& name : outputs) {
            QVERIFY2(name.endsWith(".mkv"), qPrintable(name));
            const QJsonObject p = probe(out + "/" + name);
            QVERIFY2(p["format"].toObject()["format_name"].toString().contains("matroska"),
                     qPrintable(name));
            const QJsonObject v = streamOf(p, "video");
            QCOMPARE(v["codec_name"].toString(), QString("h264"));
            QCOMPARE(v["width"].toInt(), 320);
            QCOMPARE(v["height"].toInt(), 240);
            QCOMPARE(streamOf(p, "audio")["codec_name"].toString(), QString("aac"));
            QVERIFY(countOf(p, "audio") >= 1);
            const double duration = p["format"].toObject()["duration"].toString().toDouble();
            QVERIFY2(qAbs(duration - 2.0) < 0.3, qPrintable(QString::number(duration)));
        }

        // The history file and window hold both.
        const TestMedia::RunResult history = TestMedia::run(
            "xmllint", {"--xpath", "count(/*/*)", QVideoSettingXml::historyFilePath()});
        QCOMPARE(QString::fromUtf8(history.out).trimmed(), QString("2"));
        const QString historyText =
            QString::fromUtf8(TestMedia::run("cat", {QVideoSettingXml::historyFilePath()}).out);
        for (const QString& name : outputs)
            QVERIFY2(historyText.contains(name.toHtmlEscaped()) || historyText.contains(name),
                     qPrintable(name));
        int historyRows = -1;
        onModal("QConvertedDlg", [&](QWidget* d) {
            for (QAbstractItemView* view : d->findChildren<QAbstractItemView*>())
                if (view->model() && view->isVisible())
                    historyRows = qMax(historyRows, view->model()->rowCount());
            static_cast<QDialog*>(d)->reject();
        });
        QTest::mouseClick(w->m_btnConverted, Qt::LeftButton);
        QCOMPARE(historyRows, 2);
        QCOMPARE(w->m_btnConverted->itmeCount(), 0);
    }

    // The built program under the same X server: it maps its window, and a close request
    // from the window system (as a window manager sends) ends it with 0.
    void builtProgramClosesOnRequest()
    {
        xcb_connection_t* c = followRoot();
        QVERIFY(c);

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QString(VC_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted(TestMedia::childWaitMs(30000)));

        const xcb_window_t mapped = waitForMap(c, program, "Quorvel Video Converter");
        QVERIFY(mapped != XCB_WINDOW_NONE);
        // Docks and task bars find the program's icon on the window and tie the window
        // to the menu entry by its class (the entry's StartupWMClass).
        const QString props =
            QString::fromUtf8(TestMedia::run("xprop", {"-id", QString::number(mapped), "-notype",
                                                       "WM_CLASS", "_NET_WM_ICON"})
                                  .out);
        QVERIFY2(props.contains("WM_CLASS = \"QuorvelVideoConverter\", \"QuorvelVideoConverter\""),
                 qPrintable(props.left(400)));
        QVERIFY2(props.contains("_NET_WM_ICON =") && !props.contains("_NET_WM_ICON:  not found"),
                 qPrintable(props.left(400)));
        // The codec library is not among what the dynamic loader maps before main() (it
        // brings in some two hundred libraries), yet the start-up loads it through the
        // program's run path, on a thread of its own once the window shows: not always
        // done by the time the window maps.
        const QByteArray dynamic = TestMedia::run("readelf", {"-d", VC_PROGRAM}).out;
        QVERIFY2(dynamic.contains("(NEEDED)") && !dynamic.contains("libWYCodec"),
                 dynamic.constData());
        const auto codecMapped = [&program] {
            QFile maps(QString("/proc/%1/maps").arg(program.processId()));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libWYCodec.so");
        };
        QTRY_VERIFY_WITH_TIMEOUT(codecMapped(), 60000);
        requestClose(c, mapped);
        xcb_disconnect(c);

        if (!program.waitForFinished(TestMedia::childWaitMs(60000))) {
            const TestMedia::RunResult bt =
                TestMedia::run("gdb",
                               {"-p", QString::number(program.processId()), "-batch", "-ex",
                                "thread apply all bt 30"},
                               60000);
            qWarning("%s", bt.out.constData());
            qWarning("%s",
                     TestMedia::run("xwininfo", {"-id", QString::number(mapped)}).out.constData());
            qWarning("%s", TestMedia::run("xwininfo", {"-root", "-tree"}).out.constData());
            QFAIL("the program did not end");
        }
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // The program moved away from its Resources folder says which folder is missing and
    // ends with 1 once its message is closed, instead of a window of blank buttons.
    void builtProgramWithoutResources()
    {
        const QString bin = TestMedia::scratchDir("moved") + "/bin";
        QVERIFY(QDir().mkpath(bin));
        const QString moved = bin + "/" + QFileInfo(VC_PROGRAM).fileName();
        QFile::remove(moved);
        // A hard link keeps the run path's meaning and costs no copy; a copy elsewhere.
        if (::link(VC_PROGRAM, QFile::encodeName(moved).constData()) != 0)
            QVERIFY(QFile::copy(VC_PROGRAM, moved));
        const QString missing = QFileInfo(bin + "/..").canonicalFilePath() + "/Resources";

        xcb_connection_t* c = followRoot();
        QVERIFY(c);
        QProcess program;
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(moved, QStringList());
        QVERIFY(program.waitForStarted(TestMedia::childWaitMs(30000)));
        const xcb_window_t box = waitForMap(c, program, "Quorvel Video Converter");
        QVERIFY(box != XCB_WINDOW_NONE);
        requestClose(c, box);
        xcb_disconnect(c);
        QVERIFY(program.waitForFinished(TestMedia::childWaitMs(60000)));
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(err.contains(missing), qPrintable(err));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
    }
};

VC_ACCEPTANCE_MAIN(TestProgram)

#include "tst_program.moc"

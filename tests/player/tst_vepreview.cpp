// The edited-item preview behind the real main list, on the real codec library under Xvfb
// (SDL's dummy audio): the row's play button opens it; the pictures it draws carry their frame
// index, so trim start, crop and the order of open, edits and play are read back from the
// surface; next and previous walk the list; a snapshot is compared with the engine's output
// of the same edits as the ffmpeg command line decodes it.
#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>

#include <functional>
#include <memory>

#include "AttributeSetting.h"
#include "EditPreviewFace.h"
#include "PlatformServices.h"
#include "QAudioDataWidget.h"
#include "QConvertBarManager.h"
#include "QConverterOperate.h"
#include "QMainDlg.h"
#include "QMessageOpacityForm.h"
#include "QMultiConvertController.h"
#include "QSettingDlg.h"
#include "QVEPlayBtnWidget.h"
#include "QVEPlayerDlg.h"
#include "QVEPlayerWidget.h"
#include "QVedioEditSettingXml.h"
#include "QZQMessageBox.h"
#include "QZQVideoShowWidget.h"
#include "TestMedia.h"
#include "VEPlayerPreview.h"
#include "VideoConvertBar.h"
#include "ZQPlayerManager.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"
#include "wycodec.h"

namespace
{

constexpr int kPreviewWait = 40000;

// The frame number in binary along the top of the picture: eight 32x32 blocks, white = 1.
QString indexed(const QString& base, int w, int h, int seconds)
{
    return QString("%1:s=%2x%3:r=25:d=%4,format=yuv420p,").arg(base).arg(w).arg(h).arg(seconds) +
           TestMedia::frameIndexBoxes(32);
}

QStringList x264()
{
    return {"-c:v",     "libx264", "-preset", "ultrafast", "-g",       "25",
            "-pix_fmt", "yuv420p", "-c:a",    "aac",       "-shortest"};
}

// A: 10 s of 640x480, blue left half, green right half, the index, a tone.
QString clipA()
{
    return TestMedia::fixture(
        "vepreview_a.mp4",
        QStringList{
            "-f", "lavfi", "-i",
            indexed("color=c=blue", 640, 480, 10)
                .replace("format=yuv420p,",
                         "drawbox=x=320:y=0:w=320:h=480:color=green:t=fill,format=yuv420p,"),
            "-f", "lavfi", "-i", "sine=frequency=440:duration=10"} +
            x264());
}

// B: 6 s of 1280x720 red with the index and a tone.
QString clipB()
{
    return TestMedia::fixture("vepreview_b.mp4",
                              QStringList{"-f", "lavfi", "-i", indexed("color=c=red", 1280, 720, 6),
                                          "-f", "lavfi", "-i", "sine=frequency=660:duration=6"} +
                                  x264());
}

// B at a quarter of the pixels, for the stepping runs: what they check (the item each step
// lands on while pictures keep coming) does not depend on the size, and each step opens a new
// decoder whose pictures are allocated afresh.
QString clipBSmall()
{
    return TestMedia::fixture("vepreview_b_640x360.mp4",
                              QStringList{"-f", "lavfi", "-i", indexed("color=c=red", 640, 360, 6),
                                          "-f", "lavfi", "-i", "sine=frequency=660:duration=6"} +
                                  x264());
}

QString tone()
{
    return TestMedia::fixture(
        "vepreview_tone.mp3",
        {"-f", "lavfi", "-i", "sine=frequency=880:duration=6", "-c:a", "libmp3lame"});
}

QString copyOf(const QString& source, const QString& name)
{
    const QString to = TestMedia::scratchDir("sources") + "/" + name;
    QFile::remove(to);
    return QFile::copy(source, to) ? to : QString();
}

bool isBase(QRgb p, char base)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    return base == 'b' ? b > 120 && r < 90 && g < 90 : r > 120 && g < 90 && b < 90;
}

// The index the picture shows: the blocks are read at their place in the source picture of
// `srcW` x `srcH` (after the crop), inside the area its base colour covers. -1 without one.
int readIndex(const QImage& shot, char base, int srcW, int srcH)
{
    const QImage img = shot.convertToFormat(QImage::Format_RGB32);
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (isBase(line[x], base)) {
                left = qMin(left, x), right = qMax(right, x);
                top = qMin(top, y), bottom = qMax(bottom, y);
            }
    }
    if (right < left || bottom < top)
        return -1;
    const double sx = double(right - left + 1) / srcW, sy = double(bottom - top + 1) / srcH;
    int index = 0;
    for (int k = 0; k < 8; ++k) {
        const QPoint at(left + int((32 * k + 16) * sx), top + int(16 * sy));
        if (qGray(img.pixel(at)) > 128)
            index |= 1 << k;
    }
    return index;
}

int greenPixels(const QImage& shot)
{
    const QImage img = shot.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            n += qGreen(p) > 90 && qGreen(p) > qRed(p) + 50 && qGreen(p) > qBlue(p) + 50;
        }
    return n;
}

int whitePixels(const QImage& shot, QRectF part)
{
    const QImage img = shot.convertToFormat(QImage::Format_RGB32);
    const QRect r(int(part.x() * img.width()), int(part.y() * img.height()),
                  int(part.width() * img.width()), int(part.height() * img.height()));
    int n = 0;
    for (int y = r.top(); y <= r.bottom() && y < img.height(); ++y)
        for (int x = r.left(); x <= r.right() && x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            n += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
        }
    return n;
}

int brightest(const QImage& shot)
{
    const QImage img = shot.convertToFormat(QImage::Format_RGB32);
    int m = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            m = qMax(m, qMax(qRed(img.pixel(x, y)),
                             qMax(qGreen(img.pixel(x, y)), qBlue(img.pixel(x, y)))));
    return m;
}

int previewMaxLevel(const QAudioDataWidget* w)
{
    int m = 0;
    for (int i = 0; i < w->barCount(); ++i)
        m = qMax(m, int(w->level(i)));
    return m;
}

void previewScreenshot(const QString& name)
{
    const QString dir = qEnvironmentVariable("VC_BUILD_DIR") + "/screenshots";
    QDir().mkpath(dir);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/" + name);
}

void previewSettle(QWidget* w)
{
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("window not exposed; its grab will show it");
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// Not the anonymous namespace: the test class, which has linkage, holds them.
namespace player_vepreview_detail
{
class Services : public PlatformServices
{
public:
    void revealFile(const QString&) override {}
    void suspend() override {}
    void powerOff() override {}
};

class List : public QMainDlg
{
protected:
    int runModal(QDialog*) override { return QDialog::Accepted; }
    int showMessage(const QString&, int) override { return 0; }
};

// The real maker behind the list's face; each new dialog is handed to the test before the
// list opens its first item, so that the first picture of every open can be caught.
class Face : public EditPreviewFace
{
public:
    std::function<void(QVEPlayerDlg*)> created;
    IVideoEditingDlg* createEditingDlg() override { return nullptr; }
    IVEPlayerDlg* createPlayerDlg(QWidget* parent) override
    {
        IVEPlayerDlg* player = createVEPlayerPreview(parent);
        const auto dialogs =
            parent->findChildren<QVEPlayerDlg*>(QString(), Qt::FindDirectChildrenOnly);
        if (created && !dialogs.isEmpty())
            created(dialogs.last());
        return player;
    }
};
} // namespace player_vepreview_detail

using namespace player_vepreview_detail;

#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            m_failures << QString("line %1: %2").arg(__LINE__).arg(#cond);                         \
            return;                                                                                \
        }                                                                                          \
    } while (0)

class TestVEPreview : public QObject
{
    Q_OBJECT

    Services m_services;
    Face m_face;
    QScopedPointer<List> m_list;
    QStringList m_failures;
    // The first picture each open drew, and the dialog's surface.
    QList<QImage> m_firsts;
    QString m_shots;
    QString m_snapshot;

    static QVEPlayerWidget* area(QVEPlayerDlg* d) { return d->playerWidget(); }
    static QVEPlayBtnWidget* bar(QVEPlayerDlg* d) { return d->playerWidget()->getPlayBtnWidget(); }
    static QZQVideoShowWidget* surface(QVEPlayerDlg* d)
    {
        return d->playerWidget()->videoWindow()->m_videoElement;
    }
    static QImage picture(QVEPlayerDlg* d) { return surface(d)->grabFramebuffer(); }

    ZqVideoConvertItem* importOne(const QString& path)
    {
        const int before =
            ZqVideoConvertManager::getConvertManagerObject(nullptr)->GetItemList().size();
        m_list->addImportFile(QStringList{path});
        if (!QTest::qWaitFor([this] { return !m_list->isImportRunning(); }, kPreviewWait))
            return nullptr;
        const QList<ZqVideoConvertItem*> items =
            ZqVideoConvertManager::getConvertManagerObject(nullptr)->GetItemList();
        return items.size() == before + 1 ? items.last() : nullptr;
    }

    // Catches the first picture the surface draws after every open of this dialog.
    void watchOpens(QVEPlayerDlg* d)
    {
        connect(area(d)->player(), &ZQPlayerManager::emitPlayerChange, d, [this, d] {
            QZQVideoShowWidget* s = surface(d);
            const int slot = m_firsts.size();
            m_firsts << QImage();
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = connect(s, &QOpenGLWidget::frameSwapped, s, [this, s, slot, once] {
                if (s->frameSize().isEmpty())
                    return;
                disconnect(*once);
                m_firsts[slot] = s->grabFramebuffer();
            });
        });
    }

    // Presses the row's play button and runs `script` inside the dialog's modal run, then
    // closes it.
    void runPreview(int row, const std::function<void(QVEPlayerDlg*)>& script)
    {
        QTimer::singleShot(0, this, [this, script] {
            QVEPlayerDlg* d = nullptr;
            (void)QTest::qWaitFor( // `d` says whether it came
                [&] {
                    return (d = qobject_cast<QVEPlayerDlg*>(QApplication::activeModalWidget())) !=
                           nullptr;
                },
                kPreviewWait);
            if (!d) {
                m_failures << "no preview dialog";
                return;
            }
            previewSettle(d);
            script(d);
            d->OnBtnClose();
        });
        m_list->barManager()->bars()[row]->m_btnPlayer->click();
    }

    // The next modal message box: its text, then closed, with a screenshot. Polls from a
    // timer rather than waiting, so that it runs inside the box's own modal loop.
    void answerNextMessage(QString* text, const QString& shot)
    {
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [poll, text, shot] {
            auto* box = qobject_cast<QZQMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            previewSettle(box);
            *text = box->getMessage();
            previewScreenshot(shot);
            box->OnBtnClose();
        });
        poll->start(20);
    }

    bool waitIndex(QVEPlayerDlg* d, char base, int w, int h, int lo, int hi)
    {
        return QTest::qWaitFor(
            [&] {
                const int i = readIndex(picture(d), base, w, h);
                return i >= lo && i <= hi;
            },
            kPreviewWait);
    }

    void trimCropMark(ZqVideoConvertItem* a)
    {
        a->m_trimStart = 2000000;
        a->m_trimEnd = 5000000;
        a->m_editConfig.m_cropSettings.m_cropX = 0;
        a->m_editConfig.m_cropSettings.m_cropW = 0.5;
        VEWatermarkTextPart& t = a->m_editConfig.m_watermark.m_textPart;
        t.m_text = "QV";
        t.m_size = 48;
        t.m_posX = 0.75;
        t.m_posY = 0.8;
        t.m_border = 0;
    }

private slots:
    void initTestCase()
    {
        wyc_global_init(1, 1);
        wyc_global_set_temp_dir(TestMedia::scratchDir("tmp").toUtf8().constData());
        const int formats[] = {WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};
        wyc_global_set_frame_formats(formats, 2);
        PlatformServices::setInstance(&m_services);
        EditPreviewFace::setInstance(&m_face);
        m_face.created = [this](QVEPlayerDlg* d) { watchOpens(d); };
        qRegisterMetaType<ZqVideoConvertItem*>("ZqVideoConvertItem*");
        // FFV1 in Matroska at the source's size: the preview's output size is the source's.
        AttributeSetting* s = QSettingDlg::setFormatMode(false);
        s->fileFormat = "matroska";
        s->fileExtend = "mkv";
        s->VCodecsId = 34;
        s->VWidth = 0;
        s->VHeight = 0;
        s->ACodecsId = 0x15002;
        s->AEncoder = "AAC";
        s->ABitRate = 128;
        s->ASampleRate = 44100;
        s->AChannel = 2;
        QConverterOperate::setConverterPath(TestMedia::scratchDir("converted") + "/");
        m_shots = TestMedia::scratchDir("snapshots");
        QVedioEditSettingXml::getCaptureImgSuffix();
        QVedioEditSettingXml::getCaptrueImaSavePath();
        QVedioEditSettingXml::setCaptureImgSuffix("PNG");
        QVedioEditSettingXml::setCaptrueImaPath(m_shots);
        QVERIFY(!clipA().isEmpty());
        QVERIFY(!tone().isEmpty());
    }

    void init()
    {
        m_failures.clear();
        m_firsts.clear();
        m_list.reset(new List);
        m_list->resize(820, 480);
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list.data()));
    }

    void cleanup()
    {
        m_list.reset();
        ZqVideoConvertManager::getConvertManagerObject(nullptr)->ClearItems();
    }

    void cleanupTestCase()
    {
        EditPreviewFace::setInstance(nullptr);
        PlatformServices::setInstance(nullptr);
        TestMedia::pinLoadedLibraries();
    }

    void walkTheList();
    void snapshotMatchesTheOutput();
    void oneItemReopensAtItsTrimStart();
    void deletedFileIsReported();
    // Eight runs in two functions, each well within Qt Test's limit for one function on a
    // busy machine.
    void stepsWhilePlaying_data() { stepRuns(0); }
    void stepsWhilePlaying()
    {
        QFETCH(int, start);
        stepWhilePlaying(start);
    }
    void stepsWhilePlayingAgain_data() { stepRuns(4); }
    void stepsWhilePlayingAgain()
    {
        QFETCH(int, start);
        stepWhilePlaying(start);
    }

private:
    static void stepRuns(int first)
    {
        QTest::addColumn<int>("start");
        const char* names[] = {"A", "B", "tone"};
        for (int run = first; run < first + 4; ++run)
            QTest::addRow("run %d from %s", run + 1, names[run % 3]) << run % 3;
    }
    void stepWhilePlaying(int start);
};

// A (trim 2-5 s, left half, "QV"), B and the tone: the first picture of A is its 2 s frame,
// cropped, with the mark; B from its start at 16:9; the tone with level bars; next wraps and
// previous goes back; a snapshot of A's first trimmed frame; full screen and the toast.
void TestVEPreview::walkTheList()
{
    ZqVideoConvertItem* a = importOne(copyOf(clipA(), "A.mp4"));
    QVERIFY(a);
    QVERIFY(importOne(copyOf(clipB(), "B.mp4")));
    QVERIFY(importOne(copyOf(tone(), "tone.mp3")));
    trimCropMark(a);

    runPreview(0, [this](QVEPlayerDlg* d) {
        CHECK(d->getDlgTitle() == "A.mp4");
        CHECK(QTest::qWaitFor([&] { return !m_firsts.isEmpty() && !m_firsts[0].isNull(); },
                              kPreviewWait));
        const QImage first = m_firsts[0];
        // The first open comes before the dialog shows, and plays once the new video window
        // has painted: its first picture is the trim start, or the few frames on that a
        // picture takes to reach the screen (as on any later open), however long that first
        // paint took; never a second or more into the trim.
        const int index = readIndex(first, 'b', 320, 480);
        if (index < 50 || index > 60)
            m_failures << QString("first picture of A shows frame %1").arg(index);
        CHECK(greenPixels(first) == 0);
        CHECK(whitePixels(first, QRectF(0.7, 0.75, 0.3, 0.25)) > 20);
        // The bar's time follows the playing position, which starts with that picture.
        CHECK(QTest::qWaitFor([&] { return bar(d)->m_timeLabel->text().endsWith("/ 00:00:03"); },
                              kPreviewWait));

        // Paused (or played to the trim end) and sought to the slider's 0: the trim start;
        // a snapshot as "PNG", reported by the toast.
        if (!bar(d)->m_btnPause->isHidden())
            bar(d)->m_btnPause->click();
        emit bar(d)->sendProgressValue(0.0);
        CHECK(waitIndex(d, 'b', 320, 480, 50, 50));
        QCursor::setPos(area(d)->mapToGlobal(QPoint(area(d)->width() / 2, area(d)->height() - 40)));
        area(d)->ShowPlayBtn(true);
        previewSettle(bar(d));
        previewScreenshot("vepreview_A_trim_start.png");
        bar(d)->m_btnSnapshoot->click();
        QMessageOpacityForm* toast = area(d)->notice();
        CHECK(toast && toast->isVisible());
        CHECK(toast->m_lblText->text() == "Snapshot successfully!");
        previewSettle(toast);
        previewScreenshot("vepreview_toast.png");
        for (int i = 0; i < 40 && toast->isVisible(); ++i)
            toast->onTimer();
        CHECK(!toast->isVisible());
        const QStringList shots = QDir(m_shots).entryList({"ScreenCapture_*.png"}, QDir::Files);
        CHECK(shots.size() == 1);
        CHECK(readIndex(QImage(m_shots + "/" + shots.first()), 'b', 320, 480) == 50);
        m_snapshot = m_shots + "/" + shots.first();

        // Next: B from its own start, fitted 16:9.
        bar(d)->m_btnNextVideo->click();
        CHECK(d->getDlgTitle() == "B.mp4");
        CHECK(QTest::qWaitFor([&] { return m_firsts.size() == 2 && !m_firsts[1].isNull(); },
                              kPreviewWait));
        // A busy machine may drop a picture or two before the first paint; the fault would
        // show A's trim start (frame 50).
        const int bIndex = readIndex(m_firsts[1], 'r', 1280, 720);
        if (bIndex < 0 || bIndex > 10)
            m_failures << QString("first picture of B shows frame %1").arg(bIndex);
        const QRect element = area(d)->videoWindow()->getVideoElementRect();
        CHECK(qAbs(double(element.width()) / element.height() - 16.0 / 9.0) < 0.02);

        // Next: the tone, level bars instead of the video.
        bar(d)->m_btnNextVideo->click();
        CHECK(d->getDlgTitle() == "tone.mp3");
        CHECK(!area(d)->levelDisplay()->isHidden());
        // The new window is shown by the swap and hidden by the next paint.
        CHECK(QTest::qWaitFor([&] { return area(d)->videoWindow()->isHidden(); }, kPreviewWait));
        CHECK(QTest::qWaitFor([&] { return previewMaxLevel(area(d)->levelDisplay()) > 0; },
                              kPreviewWait));
        previewSettle(d);
        previewScreenshot("vepreview_tone_levels.png");

        // Next wraps to A at its trim start; previous goes back to the tone.
        bar(d)->m_btnNextVideo->click();
        CHECK(d->getDlgTitle() == "A.mp4");
        CHECK(area(d)->levelDisplay()->isHidden() && !area(d)->videoWindow()->isHidden());
        CHECK(QTest::qWaitFor([&] { return m_firsts.size() == 4 && !m_firsts[3].isNull(); },
                              kPreviewWait));
        const int again = readIndex(m_firsts[3], 'b', 320, 480);
        if (again < 50 || again > 60)
            m_failures << QString("A again shows frame %1 first").arg(again);
        bar(d)->m_btnPreVideo->click();
        CHECK(d->getDlgTitle() == "tone.mp3");
        CHECK(!area(d)->levelDisplay()->isHidden());
        bar(d)->m_btnPreVideo->click();
        CHECK(d->getDlgTitle() == "B.mp4");

        // Full screen by the bar and back: the bar hides each time, the close button meanwhile.
        // Without a window manager the window keeps its size; the area still fills it.
        area(d)->ShowPlayBtn(true);
        bar(d)->m_btnFullScreen->click();
        CHECK(d->isFullScreenMode() && area(d)->isFullScreenMode());
        CHECK(!area(d)->isShowPlayWgt());
        CHECK(d->m_btnClose->isHidden());
        previewSettle(d);
        CHECK(area(d)->geometry() == d->rect());
        CHECK(area(d)->videoWindow()->geometry() == area(d)->rect());
        area(d)->ShowPlayBtn(true);
        previewSettle(bar(d));
        previewScreenshot("vepreview_full_screen.png");
        bar(d)->m_btnNormalScreen->click();
        CHECK(!d->isFullScreenMode() && !d->m_btnClose->isHidden());
        CHECK(!area(d)->isShowPlayWgt());
    });
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join("; ")));
    QCOMPARE(m_list->previewItem()->m_displayName, QString("B.mp4"));
}

// A converted by the engine with the same edits to FFV1: its first picture, decoded by the
// ffmpeg command line, is the preview's snapshot within 2 levels; it lasts the trim's 3 s.
void TestVEPreview::snapshotMatchesTheOutput()
{
    if (m_snapshot.isEmpty())
        QSKIP("needs the snapshot of walkTheList");
    ZqVideoConvertItem* a = importOne(copyOf(clipA(), "A.mp4"));
    QVERIFY(a);
    trimCropMark(a);
    a->m_editConfig.m_trimStart = a->m_trimStart;
    a->m_editConfig.m_trimEnd = a->m_trimEnd;
    QMultiConvertController driver;
    QSignalSpy all(&driver, &QMultiConvertController::emitConverterFinishedAll);
    driver.startConvertList({a});
    QVERIFY(QTest::qWaitFor([&] { return all.size() > 0; }, 240000));
    const QString out = a->getOutputPath();
    const QJsonObject probe = QJsonDocument::fromJson(TestMedia::ffprobeJson(out)).object();
    QCOMPARE(probe["streams"].toArray().at(0).toObject()["codec_name"].toString(), QString("ffv1"));
    const double seconds = probe["format"].toObject()["duration"].toString().toDouble();
    QVERIFY2(qAbs(seconds - 3.0) <= 0.04 + 1e-6, qPrintable(QString::number(seconds)));

    const QImage snap = QImage(m_snapshot).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(snap.size(), QSize(640, 480));
    const TestMedia::RunResult decoded =
        TestMedia::run("ffmpeg", {"-v", "error", "-i", out, "-frames:v", "1", "-f", "rawvideo",
                                  "-pix_fmt", "bgra", "-"});
    QCOMPARE(decoded.exitCode, 0);
    QCOMPARE(decoded.out.size(), 640 * 480 * 4);
    int worst = 0;
    for (int y = 0; y < 480; ++y) {
        const uchar* p = snap.constScanLine(y);
        const uchar* q = reinterpret_cast<const uchar*>(decoded.out.constData()) + y * 640 * 4;
        for (int i = 0; i < 640 * 4; ++i)
            if (i % 4 != 3)
                worst = qMax(worst, qAbs(int(p[i]) - int(q[i])));
    }
    QVERIFY2(worst <= 2, qPrintable(QString("worst difference %1").arg(worst)));
}

// With one item, next reopens it from its trim start.
void TestVEPreview::oneItemReopensAtItsTrimStart()
{
    ZqVideoConvertItem* a = importOne(copyOf(clipA(), "A.mp4"));
    QVERIFY(a);
    trimCropMark(a);
    runPreview(0, [this](QVEPlayerDlg* d) {
        CHECK(QTest::qWaitFor([&] { return !m_firsts.isEmpty() && !m_firsts[0].isNull(); },
                              kPreviewWait));
        // Away from the start first: paused half-way through the trim (frame 87).
        if (!bar(d)->m_btnPause->isHidden())
            bar(d)->m_btnPause->click();
        emit bar(d)->sendProgressValue(0.5);
        CHECK(waitIndex(d, 'b', 320, 480, 80, 95));
        bar(d)->m_btnNextVideo->click();
        CHECK(QTest::qWaitFor([&] { return m_firsts.size() == 2 && !m_firsts[1].isNull(); },
                              kPreviewWait));
        const int index = readIndex(m_firsts[1], 'b', 320, 480);
        if (index < 50 || index > 60)
            m_failures << QString("reopened at frame %1").arg(index);
        CHECK(!bar(d)->m_btnPause->isHidden());
    });
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join("; ")));
}

// A file deleted after the import: the message names it, the window turns black, the bar
// ends on Play; the dialog stays and steps on.
void TestVEPreview::deletedFileIsReported()
{
    QVERIFY(importOne(copyOf(clipB(), "B.mp4")));
    const QString gone = copyOf(clipA(), "gone.mp4");
    QVERIFY(importOne(gone));
    QVERIFY(QFile::remove(gone));
    runPreview(0, [this, gone](QVEPlayerDlg* d) {
        CHECK(waitIndex(d, 'r', 1280, 720, 0, 250));
        QString message;
        answerNextMessage(&message, "vepreview_missing_file.png");
        bar(d)->m_btnNextVideo->click();
        CHECK(QTest::qWaitFor([&] { return !message.isEmpty(); }, kPreviewWait));
        CHECK(message.contains(gone));
        CHECK(d->getDlgTitle() == "gone.mp4");
        CHECK(QTest::qWaitFor([&] { return brightest(picture(d)) < 30; }, kPreviewWait));
        CHECK(!bar(d)->m_btnPlay->isHidden() && bar(d)->m_btnPause->isHidden());
        CHECK(d->isVisible());
        bar(d)->m_btnNextVideo->click();
        CHECK(d->getDlgTitle() == "B.mp4");
        CHECK(waitIndex(d, 'r', 1280, 720, 0, 250));
    });
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join("; ")));
}

// 200 steps back and forth while playing, in eight runs of 25 each ended by closing the
// dialog (each open costs about a second under the sanitizers and the software renderer, and
// several on a busy machine; each run must stay inside a test function's time): the
// sanitizers watch the window swaps.
void TestVEPreview::stepWhilePlaying(int start)
{
    ZqVideoConvertItem* a = importOne(copyOf(clipA(), "A.mp4"));
    QVERIFY(a);
    trimCropMark(a);
    QVERIFY(importOne(copyOf(clipBSmall(), "B.mp4")));
    QVERIFY(importOne(copyOf(tone(), "tone.mp3")));
    runPreview(start, [this, start](QVEPlayerDlg* d) {
        // Pictures keep coming from the player's thread into each window while the next
        // step replaces it; painting each new window (a GL context each under the software
        // renderer) is left to the end.
        for (int i = 0; i < 25; ++i)
            (i % 3 == 2 ? bar(d)->m_btnPreVideo : bar(d)->m_btnNextVideo)->click();
        previewSettle(d);
        // 17 forward, 8 back: 9 on from the start, the same item of three.
        const char* names[] = {"A.mp4", "B.mp4", "tone.mp3"};
        CHECK(d->getDlgTitle() == names[start]);
        CHECK(!bar(d)->m_btnPause->isHidden());
    });
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join("; ")));
}

QTEST_MAIN(TestVEPreview)
#include "tst_vepreview.moc"

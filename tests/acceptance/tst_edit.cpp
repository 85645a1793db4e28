// One item edited before converting, in one visit of "Video Edit" through its tabs: a trim to
// 1-3 s, a crop, a quarter turn, a text watermark, an external .srt, the volume at 50 %, a
// background music file and tags; OK; Convert, beside an unedited copy of the same clip. The
// outputs are read back by ffprobe, ffmpeg (pixels, volumedetect through band filters) and
// mutagen.
#define QTEST_QPA_MOUSE_HANDLING
#include "ProgramWalk.h"

#include "QAdjustOperationForm.h"
#include "QAudioOperationForm.h"
#include "QAudioTagForm.h"
#include "QEffectOperationForm.h"
#include "QSubtitleOperationForm.h"
#include "QTrimOperationForm.h"
#include "QVEDualSlider.h"
#include "QVESliderCtrlBtn.h"
#include "QVideoEditTag.h"
#include "QVideoEditingDlg.h"
#include "QVideoEditingSettings.h"
#include "QWatermarkOperationForm.h"
#include "QZQCheckBox.h"
#include "QZQLineEdit.h"
#include "QZQTextEdit.h"

#include <QEventLoop>
#include <QTextEdit>

#include <memory>

using namespace acceptance;

namespace
{
// Six seconds of four dark quadrants (red, green / blue, grey) with a 440 Hz tone: nothing
// in the picture is bright, so the watermark's and the subtitle's white stand out.
QString quadrantClip()
{
    return TestMedia::fixture(
        "walk_quadrants_6s.mp4",
        {"-f", "lavfi", "-i",
         "color=c=0x800000:s=160x120:r=25:d=6[a];color=c=0x008000:s=160x120:r=25:d=6[b];"
         "color=c=0x000080:s=160x120:r=25:d=6[c];color=c=0x404040:s=160x120:r=25:d=6[d];"
         "[a][b]hstack[t];[c][d]hstack[u];[t][u]vstack[out0]",
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=6", "-c:v", "libx264",
         "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k",
         "-shortest"});
}

// Six seconds of 3 kHz, the background music.
QString musicFile()
{
    return TestMedia::fixture("walk_music_3k.wav",
                              {"-f", "lavfi", "-i",
                               "sine=frequency=3000:sample_rate=44100:duration=6", "-c:a",
                               "pcm_s16le"});
}

// One cue from 1.5 s to 2.5 s of the source: 0.5 s to 1.5 s of the trimmed output.
QString subtitleFile(const QString& folder)
{
    const QString path = folder + "/cue.srt";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write("1\n00:00:01,500 --> 00:00:02,500\nBURNED LINE\n\n");
    return path;
}

struct Picture {
    int width = 0, height = 0;
    QByteArray rgb;
    bool valid() const { return width > 0 && rgb.size() == width * height * 3; }
    QRgb at(int x, int y) const
    {
        const uchar* p = reinterpret_cast<const uchar*>(rgb.constData()) + (y * width + x) * 3;
        return qRgb(p[0], p[1], p[2]);
    }
    // The part that is not black bars, along the middle row and the middle column.
    QRect content() const
    {
        const auto lit = [](QRgb c) { return qRed(c) > 40 || qGreen(c) > 40 || qBlue(c) > 40; };
        int left = -1, right = -1, top = -1, bottom = -1;
        for (int x = 0; x < width; ++x)
            if (lit(at(x, height / 2))) {
                left = left < 0 ? x : left;
                right = x;
            }
        const int middle = left < 0 ? width / 2 : (left + right) / 2;
        for (int y = 0; y < height; ++y)
            if (lit(at(middle, y))) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        return left < 0 || top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }
    // Light pixels (grey to white: nothing of the dark source) inside `area`, and the box
    // round them.
    int bright(const QRect& area, QRect* box = nullptr) const
    {
        int n = 0;
        QRect r;
        for (int y = qMax(0, area.top()); y <= qMin(height - 1, area.bottom()); ++y)
            for (int x = qMax(0, area.left()); x <= qMin(width - 1, area.right()); ++x) {
                const QRgb c = at(x, y);
                if (qRed(c) > 120 && qGreen(c) > 120 && qBlue(c) > 120) {
                    ++n;
                    r |= QRect(x, y, 1, 1);
                }
            }
        if (box)
            *box = r;
        return n;
    }
};

Picture frameAt(const QString& path, double seconds, int width, int height)
{
    const TestMedia::RunResult r =
        TestMedia::run("ffmpeg", {"-v", "error", "-ss", QString::number(seconds), "-i", path,
                                  "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    return Picture{width, height, r.out};
}

// Mean level (dB) of the audio after `filter`, by volumedetect; 1000 when unreadable.
double meanVolume(const QString& path, const QString& filter)
{
    const TestMedia::RunResult r =
        TestMedia::run("ffmpeg", {"-v", "info", "-i", path, "-vn", "-af", filter + ",volumedetect",
                                  "-f", "null", "-"});
    const int at = r.err.indexOf("mean_volume:");
    return at < 0 ? 1000 : r.err.mid(at + 12).trimmed().split(' ').value(0).toDouble();
}

QString describe(QRgb c)
{
    return QString("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

bool near(QRgb c, QColor want, int tolerance = 45)
{
    return qAbs(qRed(c) - want.red()) <= tolerance && qAbs(qGreen(c) - want.green()) <= tolerance &&
           qAbs(qBlue(c) - want.blue()) <= tolerance;
}

// Drags a trim knob along the slider until it stands at `fraction` of the track.
void dragKnob(QVEDualSlider* slider, QVESliderCtrlBtn* knob, double fraction, bool end)
{
    const int usable = slider->width() - 2 * slider->startBtn()->width();
    const int x = int(fraction * usable + 0.5) + (end ? slider->startBtn()->width() : 0);
    const QPoint grab(3, 5);
    const QPoint start = knob->mapTo(slider, grab);
    const QPoint target(x + grab.x(), start.y());
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(slider, start + QPoint(start.x() > target.x() ? 15 : -15, 0));
    QTest::mouseMove(slider, target);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, target);
}

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// True once `w` is the active window: at once, or when the window system's activation of it
// arrives (a manager may move the activation more than once in a row, so the first one
// counts); the time only bounds a failure.
bool becomesActive(QWidget* w)
{
    if (QApplication::activeWindow() == w)
        return true;
    struct Watch : QObject {
        QWidget* window;
        QEventLoop loop;
        bool activated = false;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (o == window && e->type() == QEvent::WindowActivate &&
                QApplication::activeWindow() == window) {
                activated = true;
                loop.quit();
            }
            return false;
        }
    } watch;
    watch.window = w;
    w->installEventFilter(&watch);
    QTimer::singleShot(20000, &watch.loop, &QEventLoop::quit);
    watch.loop.exec();
    w->removeEventFilter(&watch);
    return watch.activated;
}

// Keeps a picture of the dialog in <build>/screenshots with the tab named.
void tabShot(QVideoEditingDlg* dlg, const QString& tab)
{
    QCoreApplication::sendPostedEvents();
    saveShot(*dlg, "walk_edit_" + tab);
}
} // namespace

class TestEdit : public QObject
{
    Q_OBJECT
    QString m_media;
    QString m_out;

    // Every edit of the walk, tab after tab, in the loaded dialog.
    void editAllTabs(QVideoEditingDlg* dlg)
    {
        const QList<QZQBaseButton*> tabs = dlg->editTag()->buttons();
        QCOMPARE(tabs.size(), 7);

        // Trim: the knobs dragged to 1 s and 3 s of the 6, then Trim.
        QTrimOperationForm* trim = dlg->trimForm();
        QVERIFY(trim->isVisible());
        dragKnob(trim->m_TrimDSlider, trim->m_TrimDSlider->endBtn(), 0.5, true);
        dragKnob(trim->m_TrimDSlider, trim->m_TrimDSlider->startBtn(), 1.0 / 6, false);
        walk::click(trim->m_btnTrim);
        QCOMPARE(dlg->editSettings()->getTrimStartTime() / 40000, 1000000ULL / 40000);
        QCOMPARE((dlg->editSettings()->getTrimEndTime() + 20000) / 40000, 3000000ULL / 40000);
        tabShot(dlg, "trim");

        // Adjust: a 240 x 180 crop, then a quarter turn to the right.
        walk::click(tabs[1]);
        QAdjustOperationForm* adjust = dlg->adjustForm();
        QVERIFY(adjust->isVisible());
        typeInto(adjust->m_leCropArea_W, "240");
        adjust->wideTimer(); // the typing pause's timer, run at once
        typeInto(adjust->m_leCropArea_H, "180");
        adjust->wideTimer();
        walk::click(adjust->m_btnRotate_R_90);
        tabShot(dlg, "adjust");

        // Effect: looked at, nothing changed.
        walk::click(tabs[2]);
        QVERIFY(dlg->effectForm()->isVisible());
        tabShot(dlg, "effect");

        // Watermark: a text.
        walk::click(tabs[3]);
        QWatermarkOperationForm* mark = dlg->watermarkForm();
        QVERIFY(mark->isVisible());
        QTextEdit* markText = mark->m_leAddWKText->textEdit();
        QVERIFY(markText);
        markText->setFocus();
        QTest::keyClicks(markText, "QV");
        QCOMPARE(QString::fromStdString(
                     dlg->editSettings()->getEditConfig().m_watermark.m_textPart.m_text),
                 QString("QV"));
        tabShot(dlg, "watermark");

        // Subtitle: the external .srt through the form's file dialog.
        walk::click(tabs[4]);
        QSubtitleOperationForm* subs = dlg->subtitleForm();
        QVERIFY(subs->isVisible());
        const QString srt = subtitleFile(m_media);
        QVERIFY(!srt.isEmpty());
        onModal("QFileDialog", [this](QWidget* d) { chooseInFileDialog(d, m_media, "cue.srt"); });
        walk::click(subs->m_btnSetFamily);
        QCOMPARE(dlg->editSettings()->getEditConfig().m_programValue.subtlType, -3);
        tabShot(dlg, "subtitle");

        // Audio: volume 50 % and the music file.
        walk::click(tabs[5]);
        QAudioOperationForm* audio = dlg->audioForm();
        QVERIFY(audio->isVisible());
        typeInto(audio->m_leVolumeValue, "50");
        QVERIFY(walk::place(musicFile(), m_media, "music.wav") != QString());
        onModal("QFileDialog", [this](QWidget* d) { chooseInFileDialog(d, m_media, "music.wav"); });
        walk::click(audio->m_btnSetBgVoice);
        QCOMPARE(dlg->editSettings()->getEditConfig().m_audioSettings.m_volume, 50u);
        QVERIFY(
            QString::fromStdString(dlg->editSettings()->getEditConfig().m_audioBackground.m_file)
                .endsWith("music.wav"));
        tabShot(dlg, "audio");

        // Tags: the Tag tab is hidden for good, so its form is shown through the dialog's own
        // tab slot, the one the tab bar calls; then typed in as a user types.
        QVERIFY(tabs[6]->isHidden());
        dlg->selectedTag(6);
        QAudioTagForm* tags = dlg->audioTagForm();
        QVERIFY(tags->isVisible());
        typeInto(tags->m_editTitle, "Walk Title");
        typeInto(tags->m_editArtist, "Walk Artist");
        typeInto(tags->m_editAlbum, "Walk Album");
        tabShot(dlg, "tag");
        walk::click(tabs[0]);

        walk::click(dlg->m_btnOK);
        QVERIFY(!dlg->isVisible());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mainWindow());
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
        m_media = TestMedia::scratchDir("walk media");
        m_out = TestMedia::scratchDir("walk out");
        QVERIFY(!quadrantClip().isEmpty());
        QVERIFY(!musicFile().isEmpty());
    }

    // Libraries the players and fonts loaded stay mapped, so the leak check names them.
    void cleanupTestCase() { TestMedia::pinLoadedLibraries(); }

    void editBeforeConverting()
    {
        MainWindow* w = mainWindow();
        QVERIFY(!walk::place(quadrantClip(), m_media, "edited.mp4").isEmpty());
        QVERIFY(!walk::place(quadrantClip(), m_media, "plain.mp4").isEmpty());
        QVERIFY(walk::addFiles(w, m_media, {"edited.mp4", "plain.mp4"}, 2));
        QVERIFY(walk::saveTo(w, m_out));

        VideoConvertBar* row = nullptr;
        for (VideoConvertBar* r : walk::rows(w))
            if (r->getVideoPath().endsWith("edited.mp4"))
                row = r;
        QVERIFY(row);

        // The row's edit button, shown while the pointer is over the row.
        auto acted = std::make_shared<bool>(false);
        onModal("QVideoEditingDlg", [this, acted](QWidget* d) {
            auto* dlg = static_cast<QVideoEditingDlg*>(d);
            [&] {
                // Active, as a window manager makes a new dialog (without one nothing does),
                // then loaded (its own timer may start the loading in the wait): once loading
                // ends the dialog is the active window again, its focus where it was.
                dlg->activateWindow();
                QVERIFY(becomesActive(dlg));
                const QPointer<QWidget> focus = dlg->focusWidget();
                dlg->loadingTimer(); // the loading timer's slot, run at once
                QVERIFY(dlg->isLoaded());
                QVERIFY(becomesActive(dlg));
                QCOMPARE(dlg->focusWidget(), focus.data());
                editAllTabs(dlg);
                *acted = !QTest::currentTestFailed();
            }();
            if (dlg->isVisible())
                dlg->reject(); // a failed step leaves no dialog waiting
        });
        QVERIFY(walk::showRowButtons(row));
        walk::click(row->m_btnEdit);
        QVERIFY(*acted);
        saveShot(*w, "walk_edit_rows");

        // Both rows convert.
        QTest::mouseClick(w->m_btnConvert, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w->m_btnConverted->itmeCount() == 2, 240000);
        QTRY_VERIFY_WITH_TIMEOUT(!walk::converting(w), 30000);
        saveShot(*w, "walk_edit_converted");

        QString edited, plain;
        for (const QString& name : walk::filesIn(m_out)) {
            if (name.startsWith("edited"))
                edited = m_out + "/" + name;
            else if (name.startsWith("plain"))
                plain = m_out + "/" + name;
        }
        QVERIFY2(!edited.isEmpty() && !plain.isEmpty(),
                 qPrintable(walk::filesIn(m_out).join(", ")));

        // The trimmed duration; the frame keeps the format's size (the source's) and the
        // turned crop is fitted into it.
        const QJsonObject p = probe(edited);
        const QJsonObject video = streamOf(p, "video");
        const double length = video["duration"].toString().toDouble();
        QVERIFY2(qAbs(length - 2.0) <= 0.041, qPrintable(QString::number(length)));
        const int width = video["width"].toInt(), height = video["height"].toInt();
        QCOMPARE(QSize(width, height), QSize(320, 240));
        QCOMPARE(streamOf(probe(plain), "video")["width"].toInt(), 320);
        QVERIFY(durationOf(probe(plain)) > 5.5);

        // At 1.8 s of the output (2.8 s of the source) the cue is over, the watermark stays.
        const Picture late = frameAt(edited, 1.8, width, height);
        QVERIFY(late.valid());
        // The picture between the bars, along the middle row and column: the 240 x 180 crop
        // turned upright is 180 x 240.
        const QRect picture = late.content();
        QVERIFY2(qAbs(picture.width() - 180) <= 4 && qAbs(picture.height() - 240) <= 2,
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(picture.x())
                                .arg(picture.y())
                                .arg(picture.width())
                                .arg(picture.height())));
        // The turned quadrants: the source's top left (red) now at the top right, its top
        // right (green) at the bottom right, its bottom left (blue) at the top left.
        const struct {
            QPointF at; // in the 180 x 240 turned crop
            QColor colour;
        } quadrants[] = {{{150, 100}, QColor(128, 0, 0)},
                         {{150, 205}, QColor(0, 128, 0)},
                         {{25, 100}, QColor(0, 0, 128)},
                         {{25, 205}, QColor(64, 64, 64)}};
        for (const auto& q : quadrants) {
            const QPoint at(picture.left() + int(q.at.x() * picture.width() / 180),
                            picture.top() + int(q.at.y() * picture.height() / 240));
            QVERIFY2(near(late.at(at.x(), at.y()), q.colour),
                     qPrintable(QString("%1,%2: %3")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(describe(late.at(at.x(), at.y())))));
        }
        // Light pixels only in the watermark's box at the top left (the default text size
        // is drawn small on a 240-line picture).
        const QRect markBox(0, 0, width / 2, height / 4);
        QRect box;
        const int markPixels = late.bright(markBox, &box);
        QVERIFY2(markPixels > 8, qPrintable(QString::number(markPixels)));
        QCOMPARE(late.bright(QRect(0, 0, width, height)), markPixels);

        // At 1.0 s the cue shows: white in the bottom third, the watermark still in its box.
        const Picture during = frameAt(edited, 1.0, width, height);
        QVERIFY(during.valid());
        const QRect bottom(0, height * 2 / 3, width, height - height * 2 / 3);
        const int cuePixels = during.bright(bottom, &box);
        QVERIFY2(cuePixels > 30, qPrintable(QString::number(cuePixels)));
        QVERIFY(during.bright(markBox) > 8);
        QCOMPARE(late.bright(bottom), 0);

        // The tone at half its level (-6 dB against the unedited conversion), the music's
        // 3 kHz only in the edited output.
        // Narrow bands, twice over: the other tone and the coder's noise stay far below.
        const QString tone = "bandpass=f=440:width_type=q:w=10,bandpass=f=440:width_type=q:w=10";
        const QString music = "bandpass=f=3000:width_type=q:w=10,bandpass=f=3000:width_type=q:w=10";
        const double editedTone = meanVolume(edited, tone), plainTone = meanVolume(plain, tone);
        QVERIFY2(qAbs(editedTone - plainTone + 6.0) <= 1.0,
                 qPrintable(QString("%1 vs %2").arg(editedTone).arg(plainTone)));
        const double editedMusic = meanVolume(edited, music), plainMusic = meanVolume(plain, music);
        QVERIFY2(editedMusic > -50 && editedMusic > plainMusic + 30,
                 qPrintable(QString("%1 vs %2").arg(editedMusic).arg(plainMusic)));

        // The tags, which MP4 carries.
        const TestMedia::RunResult r =
            TestMedia::run("/usr/bin/python3", {"-c",
                                                "import sys,json,mutagen\n"
                                                "e=mutagen.File(sys.argv[1],easy=True)\n"
                                                "print(json.dumps({k:(e.get(k,[''])[0] if e else "
                                                "'') for k in ('title','artist','album')}))\n",
                                                edited});
        const QJsonObject tags = QJsonDocument::fromJson(r.out).object();
        QVERIFY2(!tags.isEmpty(), r.err.constData());
        QCOMPARE(tags["title"].toString(), QString("Walk Title"));
        QCOMPARE(tags["artist"].toString(), QString("Walk Artist"));
        QCOMPARE(tags["album"].toString(), QString("Walk Album"));
    }
};

VC_ACCEPTANCE_MAIN(TestEdit)

#include "tst_edit.moc"

// The Watermark and Subtitle forms over a paused 1080p picture in the preview area: 30
// keystrokes of watermark text (each reloads slot 0) and 300 moves of the subtitle scale
// slider, each timed from the user's action to the next picture drawn on the preview
// surface (its frame swapped after the picture's upload); the reference is the same change handed
// straight to the editing player (no form, no model). Goals: median ratio <= 1.5, worst < 50 ms;
// a step of the form's that brings no picture within 1 s misses both, and fails the run.
// Then the stall of choosing a 4000 x 3000 JPEG as the watermark picture (its thumbnail is read on
// the user-interface thread): goal < 100 ms. Last, the editing dialog's OK with all eight "Apply to
// all" sections marked, handed to 1,000 list items as the list does: goal < 100 ms. Run under X
// (xvfb-run): bench_forms [--work DIR] [--quick]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "../common/BenchSurface.h"
#include "../common/BenchUtil.h"
#include "QAdjustOperationForm.h"
#include "QAudioOperationForm.h"
#include "QCommonButtonForm.h"
#include "QEffectOperationForm.h"
#include "QMediaElementWindow.h"
#include "QMediaForm.h"
#include "QSubtitleOperationForm.h"
#include "QVideoEditingDlg.h"
#include "QVideoEditingSettings.h"
#include "QWatermarkOperationForm.h"
#include "QZQBaseButton.h"
#include "QZQVideoShowWidget.h"
#include "ZQPlayerManager.h"
#include "ZqVideoConvertItem.h"

namespace
{

const double kWaitMs = 1000; // a step's wait for its picture

struct Stage {
    QElapsedTimer clock; // first: the draw clock reads it until the surface goes
    QWidget host;
    ZQPlayerManager player;
    QVideoEditingSettings model;
    QMediaForm* media = nullptr;
    std::atomic<int> queued{0}; // counted on the player's presentation thread
    std::unique_ptr<bench::DrawClock> drawn;

    bool open(const QString& clip, const QString& srt)
    {
        host.resize(1300, 640);
        model.setPlayerManager(&player);
        media = new QMediaForm(&player, &host);
        media->setGeometry(0, 0, 1300, 420);
        VEEditConfig config;
        config.m_outputWidth = 1920;
        config.m_outputHeight = 1080;
        config.m_programValue.subtlType = -3;
        config.m_programValue.m_subtitleFile = srt.toStdString();
        if (!player.setPlayFile(clip, config, 3, 0))
            return false;
        model.setEditConfig(config);
        media->setOperationType(3);
        host.show();
        if (!QTest::qWaitForWindowExposed(&host))
            return false;
        auto* surface = media->previewWindow()->findChild<QZQVideoShowWidget*>();
        QObject::connect(surface, &QZQVideoShowWidget::emitDrawYUVImageData, [this] { ++queued; });
        QObject::connect(surface, &QZQVideoShowWidget::emitDrawImageData, [this] { ++queued; });
        this->clock.start();
        drawn = std::make_unique<bench::DrawClock>(surface, &this->clock);
        // Paused in the middle: its picture comes once the decoder has reached it from the key
        // frame before, which on a long group of pictures takes a while; the figures start after.
        const int before = queued;
        player.progressValueChange(0.5);
        QElapsedTimer clock;
        clock.start();
        while (queued == before && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return queued != before;
    }

    // Milliseconds from `act` to the next picture drawn on the preview; -1 without one within
    // the wait.
    double timeToFrame(const std::function<void()>& act)
    {
        QTest::qWait(5);
        const int before = drawn->count();
        const qint64 start = this->clock.nsecsElapsed();
        act();
        while (drawn->count() == before &&
               this->clock.nsecsElapsed() - start < qint64(kWaitMs * 1e6))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return drawn->count() == before ? -1 : (drawn->lastNs() - start) / 1e6;
    }
};

using Figures = bench::Latency;

Figures summarise(const std::vector<double>& v)
{
    return bench::latency(v, kWaitMs);
}

QString line(const char* name, const Figures& form, const Figures& direct)
{
    return QString("%1: form median %2 ms, worst %3 ms (%4 without a frame, each counted as its "
                   "%8 ms wait); player directly median %5 ms, worst %6 ms; median ratio %7\n")
        .arg(name)
        .arg(form.median, 0, 'f', 2)
        .arg(form.worst, 0, 'f', 2)
        .arg(form.missed)
        .arg(direct.median, 0, 'f', 2)
        .arg(direct.worst, 0, 'f', 2)
        .arg(direct.median > 0 ? form.median / direct.median : 0, 0, 'f', 2)
        .arg(kWaitMs, 0, 'f', 0);
}

// Whether a side-by-side figure rests on whole runs: the player's own steps are the reference,
// so one of them without a picture leaves it on fewer steps. The form's without a picture are
// misses of the goals (bench::stepsGoal), not of the run.
bool ran(const Figures& direct)
{
    return direct.missed == 0;
}

double ratio(const Figures& form, const Figures& direct)
{
    // A side without a single picture cannot be compared: count it as missed.
    return direct.median > 0 && form.median > 0 ? form.median / direct.median : 99;
}

// The editing dialog on the clip with every tab's "Apply to all" pressed (eight sections, the
// watermark with text and a picture), then the list's part of OK:
// each of `count` items gets them with its own picture and output size. Milliseconds.
double applyToItems(const QString& clip, const QString& picture, int count)
{
    QVideoEditingDlg dlg;
    VEEditConfig config;
    dlg.setVideoFile(clip, 1920, 1080);
    dlg.setEditConfig(config);
    dlg.show();
    dlg.loadingTimer();
    if (!QTest::qWaitFor([&] { return dlg.isLoaded(); }, 60000))
        return -1;
    QVideoEditingSettings* model = dlg.editSettings();
    VEWatermarkSettings w;
    model->getWatermarkSettings(w);
    w.m_textPart.m_text = "Quorvel";
    w.m_imagePart.m_imageFile = picture.toStdString();
    model->setWatermarkSettings(w, true, true);
    VEAudioSettings a;
    model->getAudioSettings(a);
    a.m_volume = 150;
    model->setAudioSettings(a);
    VECropSettings crop;
    model->getCropSettings(crop);
    crop.m_aspectMode = 1;
    crop.m_cropW = 0.5;
    model->setCropSettings(crop);
    for (QCommonButtonForm* pair :
         {dlg.adjustForm()->m_buttonFrom, dlg.effectForm()->m_buttonFrom,
          dlg.watermarkForm()->m_buttonFrom, dlg.subtitleForm()->m_buttonFrom,
          dlg.audioForm()->m_buttonFrom})
        pair->m_btnApplyToAll->click();

    std::vector<ZqVideoConvertItem*> list;
    for (int i = 0; i < count; ++i) {
        auto* item = new ZqVideoConvertItem;
        item->m_width = i % 2 ? 1280 : 640;
        item->m_height = i % 2 ? 720 : 480;
        item->m_editConfig.m_trimStart = 1000000ull * (i % 7);
        for (int t = 0; t < 2; ++t) {
            item->m_editConfig.m_audioTracks << EVAudioTrack();
            item->m_editConfig.m_subtitleTracks << EVSubtitleTrack();
        }
        list.push_back(item);
    }
    QElapsedTimer clock;
    clock.start();
    for (ZqVideoConvertItem* item : list)
        dlg.getApplyConfig(item->m_editConfig, QSize(item->m_width, item->m_height),
                           QSize(item->getVideoWidth(), item->getVideoHeight()));
    const double ms = clock.nsecsElapsed() / 1e6;
    qDeleteAll(list);
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    bench::Options options;
    const bool quick = options.flag("--quick");
    const QString work = options.text("--work", QDir::tempPath() + "/bench_forms");
    QDir().mkpath(work);
    const int keystrokes = quick ? 10 : 30, moves = quick ? 50 : 300, items = 1000;
    bench::printLoad();
    const QString clip =
        bench::makeSource(work + "/bench-1080p30.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30:d=10", "-f", "lavfi",
                           "-i", "sine=duration=10", "-c:v", "libx264", "-preset", "veryfast",
                           "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    const QString srt = work + "/cue.srt";
    {
        QFile f(srt);
        if (f.open(QIODevice::WriteOnly))
            f.write("1\n00:00:00,000 --> 00:00:10,000\nA line of subtitle over the whole clip\n\n");
    }
    Stage stage;
    if (clip.isEmpty() || !stage.open(clip, srt)) {
        out << "cannot open the 1080p clip\n";
        return 1;
    }

    // Watermark text, a keystroke at a time.
    QWatermarkOperationForm watermark(&stage.host);
    watermark.setGeometry(0, 420, 1000, 200);
    watermark.setEditSettings(&stage.model);
    watermark.show();
    // Drawn once before the first keystroke, as a user types into a form already on screen.
    if (!QTest::qWaitForWindowExposed(&watermark)) {
        out << "the watermark form was not shown\n";
        return 1;
    }
    std::vector<double> formTimes, directTimes;
    const QString text = "Quorvel Video Converter 2026!!";
    for (int i = 0; i < keystrokes; ++i)
        formTimes.push_back(stage.timeToFrame(
            [&] { QTest::keyClick(watermark.m_leAddWKText->textEdit(), text.at(i).toLatin1()); }));
    for (int i = 0; i < keystrokes; ++i) {
        VEWatermarkSettings w;
        stage.model.getWatermarkSettings(w);
        w.m_textPart.m_text = text.left(i + 1).toStdString() + "x";
        directTimes.push_back(
            stage.timeToFrame([&] { stage.player.setCurrentWatermarkSettings(w, 0, true); }));
    }
    const Figures keysForm = summarise(formTimes), keysDirect = summarise(directTimes);
    out << line("watermark keystrokes", keysForm, keysDirect);

    // The subtitle scale slider, 300 moves across its track.
    QSubtitleOperationForm subtitle(&stage.host);
    subtitle.setGeometry(0, 420, 1000, 200);
    subtitle.setEditSettings(&stage.model);
    watermark.hide();
    subtitle.show();
    if (!QTest::qWaitForWindowExposed(&subtitle)) {
        out << "the subtitle form was not shown\n";
        return 1;
    }
    formTimes.clear();
    directTimes.clear();
    for (int i = 0; i < moves; ++i) {
        const double f = (i % 100) / 100.0;
        formTimes.push_back(
            stage.timeToFrame([&] { emit subtitle.m_sliderScale->sendProgressValue(f); }));
    }
    for (int i = 0; i < moves; ++i) {
        VESubtitleSettings s;
        stage.model.getSubtitleSettings(s);
        s.m_scaleX = s.m_scaleY = 50 + unsigned(i % 100) * 3;
        directTimes.push_back(stage.timeToFrame([&] { stage.player.setSubtitleSettings(s); }));
    }
    const Figures movesForm = summarise(formTimes), movesDirect = summarise(directTimes);
    out << line("subtitle scale slider moves", movesForm, movesDirect);

    // A 4000 x 3000 JPEG as the watermark picture: from the chooser's OK to the form handing
    // control back, the user-interface thread does nothing else.
    const QString big =
        bench::makeSource(work + "/bench-4000x3000.jpg",
                          {"-f", "lavfi", "-i", "testsrc2=s=4000x3000:d=1", "-frames:v", "1"});
    subtitle.hide();
    watermark.show();
    QElapsedTimer clock;
    std::function<void()> answer = [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog->selectFile(big);
            clock.start();
            static_cast<QDialog*>(dialog)->accept();
        } else {
            QTimer::singleShot(0, answer);
        }
    };
    QTimer::singleShot(0, answer);
    watermark.onSetAddWKImg();
    out << "4000 x 3000 JPEG chosen as watermark: stall " << clock.elapsed()
        << " ms (goal < 100 ms)\n";
    const qint64 stall = clock.elapsed();
    // The player's part: the same picture handed to the model alone.
    VEWatermarkSettings w;
    stage.model.getWatermarkSettings(w);
    // The chooser's OK reached the model: the stall is of the picture taken.
    const bool pictureTaken = w.m_imagePart.m_imageFile == big.toStdString();
    w.m_imagePart.m_imageFile.clear();
    stage.model.setWatermarkSettings(w, true, true);
    w.m_imagePart.m_imageFile = big.toStdString();
    clock.start();
    stage.model.setWatermarkSettings(w, true, true);
    const qint64 reload = clock.elapsed();
    out << "  of which the editing player's reload of the picture " << reload
        << " ms, the form's own part (thumbnail) about " << qMax<qint64>(0, stall - reload)
        << " ms\n";

    const double applyMs = applyToItems(clip, big, items);
    out << QString("OK with all eight sections marked, handed to %1 items: %2 ms\n")
               .arg(items)
               .arg(applyMs, 0, 'f', 2);
    out.flush();

    bench::peer("keystrokes and scale moves: the same change handed straight to the editing "
                "player (its settings call, no form, no model) on the same paused 1080p picture "
                "in the same preview area; both timed to the preview surface's next frame swap "
                "after the new picture's upload");
    bench::peer("JPEG watermark and Apply to all: absolute goals; the editing player's own reload "
                "of the picture is printed beside the stall");
    bench::stepsGoal("watermark keystrokes to picture (form / player, median)",
                     ratio(keysForm, keysDirect), 1.5,
                     bench::sides(keysForm.median, keysDirect.median, "ms", 2, "form", "player"),
                     ran(keysDirect), keysForm.missed, keystrokes);
    bench::stepsGoal(
        "watermark keystrokes worst (ms / 50 ms)", keysForm.worst / 50.0, 1.0,
        QString("%1 ms, %2 without a picture").arg(keysForm.worst, 0, 'f', 2).arg(keysForm.missed),
        ran(keysDirect), keysForm.missed, keystrokes);
    bench::stepsGoal("subtitle scale moves to picture (form / player, median)",
                     ratio(movesForm, movesDirect), 1.5,
                     bench::sides(movesForm.median, movesDirect.median, "ms", 2, "form", "player"),
                     ran(movesDirect), movesForm.missed, moves);
    bench::stepsGoal("subtitle scale moves worst (ms / 50 ms)", movesForm.worst / 50.0, 1.0,
                     QString("%1 ms, %2 without a picture")
                         .arg(movesForm.worst, 0, 'f', 2)
                         .arg(movesForm.missed),
                     ran(movesDirect), movesForm.missed, moves);
    bench::goal("4000x3000 JPEG as watermark, UI stall (ms / 100 ms)", stall / 100.0, 1.0, true,
                QString("%1 ms, the player's reload %2 ms").arg(stall).arg(reload), pictureTaken);
    // -1: the dialog never loaded, so no item got the sections.
    bench::goal("Apply to all OK, 8 sections x 1000 items (ms / 100 ms)",
                applyMs / 100.0 * 1000.0 / items, 1.0, true,
                QString("%1 ms for %2 items").arg(applyMs, 0, 'f', 2).arg(items), applyMs >= 0);
    return bench::exitCode();
}

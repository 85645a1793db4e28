// "Apply to all" through the editing dialog of a real list row, on the real codec library
// under Xvfb: three items (16:9, 4:3 with two audio tracks, one trimmed from 5 s), the first
// edited with QTest events on four tabs, OK or Cancel, the list converted to FFV1 and every
// output read back with ffmpeg and ffprobe.
#include "RealRig.h"

#include "QAdjustOperationForm.h"
#include "QAudioOperationForm.h"
#include "QCheckboxCombobox.h"
#include "QCommonButtonForm.h"
#include "QEffectOperationForm.h"
#include "QVideoEditTag.h"
#include "QWatermarkOperationForm.h"
#include "QZQBaseButton.h"

#include <QTextEdit>

using namespace RealRig;

namespace
{

// A grey picture (128) with a red 40 x 40 marker at (20, 20), so that a mirror or a turn shows
// where it went and padding shows as black; a 1 kHz tone per audio track at the given peaks.
QString markedClip(int w, int h, int seconds, const QList<double>& peaks)
{
    const QString name =
        QString("apply_%1x%2_%3s_%4a.mkv").arg(w).arg(h).arg(seconds).arg(peaks.size());
    QStringList args = {
        "-f", "lavfi", "-i",
        QString("color=c=0x808080:s=%1x%2:r=25:d=%3[bg];color=c=red:s=40x40:r=25:d=%3[m];"
                "[bg][m]overlay=20:20[out0]")
            .arg(w)
            .arg(h)
            .arg(seconds)};
    for (double peak : peaks)
        args << "-f"
             << "lavfi"
             << "-i"
             << QString("aevalsrc=%1*sin(2*PI*1000*t)|%1*sin(2*PI*1000*t):s=44100:d=%2")
                    .arg(peak)
                    .arg(seconds);
    for (int i = 0; i <= peaks.size(); ++i)
        args << "-map" << QString::number(i);
    args << "-c:v"
         << "ffv1"
         << "-c:a"
         << "aac"
         << "-b:a"
         << "192k";
    return TestMedia::fixture(name, args);
}

double luma(QRgb c)
{
    return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
}

bool red(QRgb c)
{
    return qRed(c) > 200 && qRed(c) - qGreen(c) > 80 && qRed(c) - qBlue(c) > 80;
}

// White watermark pixels in the picture's top-left quarter.
int whitePixels(const QImage& frame)
{
    int n = 0;
    for (int y = 0; y < frame.height() / 2; ++y)
        for (int x = 0; x < frame.width() / 2; ++x) {
            const QRgb c = frame.pixel(x, y);
            n += qMin(qRed(c), qMin(qGreen(c), qBlue(c))) > 235;
        }
    return n;
}

ZqVideoConvertItem* itemOf(const QString& path)
{
    for (ZqVideoConvertItem* i : ListFixtures::manager()->GetItemList())
        if (i->getFilePath() == path)
            return i;
    return nullptr;
}

} // namespace

class TestRealApply : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        wyc_global_init(1, 1);
        wyc_global_set_temp_dir(TestMedia::scratchDir("tmp").toUtf8().constData());
        QVERIFY(!markedClip(320, 180, 3, {0.1}).isEmpty());
        QVERIFY(!markedClip(320, 240, 3, {0.0447, 0.447}).isEmpty());
        QVERIFY(!markedClip(320, 180, 8, {0.1}).isEmpty());
    }
    void cleanupTestCase() { TestMedia::pinLoadedLibraries(); }

    void applyToAll_data();
    void applyToAll();
};

void TestRealApply::applyToAll_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// Marked on the 16:9 item: a mirror with "Original Resolution", a brighter picture, the text
// "QV", volume 200. Then, after the presses, volume 100 and a vertical flip. OK: the others get
// the marked state and keep their trim, tracks and shape; the edited item its final state.
// Cancel: all three get the marked state, the later edits are dropped.
void TestRealApply::applyToAll()
{
    QFETCH(bool, accept);
    ListFixtures::setOutput(ffv1Setting());
    Rig rig;
    QVERIFY(rig.exposed());
    const QString wide = copyOf(markedClip(320, 180, 3, {0.1}), "wide.mkv");
    const QString four = copyOf(markedClip(320, 240, 3, {0.0447, 0.447}), "four.mkv");
    const QString longer = copyOf(markedClip(320, 180, 8, {0.1}), "long.mkv");
    QVERIFY(rig.importAndWait({wide, four, longer}));
    ZqVideoConvertItem* a = itemOf(wide);
    ZqVideoConvertItem* b = itemOf(four);
    ZqVideoConvertItem* c = itemOf(longer);
    QVERIFY(a && b && c);
    const int rowA = ListFixtures::manager()->GetItemList().indexOf(a);
    const int rowB = ListFixtures::manager()->GetItemList().indexOf(b);
    QCOMPARE(rig.bar(rowB)->getVideoItemInfo(), b);
    // The 4:3 item plays its second (louder) track; the long one is trimmed from 5 s.
    rig.bar(rowB)->m_cmbAudio->setCurrentIndex(2);
    QCOMPARE(b->m_editConfig.m_programValue.m_audioTrackPos, 1);
    c->m_trimStart = c->m_editConfig.m_trimStart = 5000000;

    const bool edited = rig.edit(rowA, [&](QVideoEditingDlg* dlg) {
        QList<QZQBaseButton*> tabs = dlg->editTag()->buttons();
        const auto applyToAll = [](QCommonButtonForm* pair) { click(pair->m_btnApplyToAll); };
        click(tabs[1]);
        QAdjustOperationForm* adjust = dlg->adjustForm();
        click(adjust->m_btnFlipH);
        adjust->m_cbbAspectRatio->setCurrentIndex(1); // "Original Resolution": 320:180 here
        applyToAll(adjust->m_buttonFrom);
        click(tabs[2]);
        typeInto(dlg->effectForm()->m_leBrightnessValue, "130");
        applyToAll(dlg->effectForm()->m_buttonFrom);
        click(tabs[3]);
        typeWatermark(dlg, "QV");
        applyToAll(dlg->watermarkForm()->m_buttonFrom);
        click(tabs[5]);
        typeInto(dlg->audioForm()->m_leVolumeValue, "200");
        applyToAll(dlg->audioForm()->m_buttonFrom);
        // After the presses: the edited item's own.
        typeInto(dlg->audioForm()->m_leVolumeValue, "100");
        click(tabs[1]);
        click(adjust->m_btnFlipV);
        Rig::shot(dlg, QString("real-apply-%1").arg(accept ? "ok" : "cancel"));
        click(accept ? dlg->m_btnOK : dlg->m_btnCancel);
    });
    QVERIFY(edited);
    // Their own trim and track choice stay.
    QCOMPARE(c->m_trimStart, 5000000ull);
    QCOMPARE(c->m_editConfig.m_trimStart, 5000000ull);
    QCOMPARE(b->m_editConfig.m_programValue.m_audioTrackPos, 1);
    QCOMPARE(b->m_editConfig.m_cropSettings.m_ratioX, 320u);
    QCOMPARE(b->m_editConfig.m_cropSettings.m_ratioY, 240u);

    // Converted items leave the list: what is checked is taken from the sources.
    const double trackLevels[2] = {meanVolume(four, "0:a:0"), meanVolume(four, "0:a:1")};
    QVERIFY2(trackLevels[1] - trackLevels[0] > 15, "the 4:3 item's tracks differ");
    struct Expect {
        QString base;
        int height;
        double sourceLevel;
        bool ownFinal; // the edited item after OK: its final state, not the marked one
    };
    const QList<Expect> expected = {{"wide", 180, meanVolume(wide, "0:a:0"), accept},
                                    {"four", 240, trackLevels[1], false},
                                    {"long", 180, meanVolume(longer, "0:a:0"), false}};
    const QStringList outputs = rig.convert();
    QCOMPARE(outputs.size(), 3);
    for (const Expect& e : expected) {
        const QString out = Rig::outputOf(outputs, e.base);
        QVERIFY2(!out.isEmpty(), qPrintable(e.base));
        const QImage frame = frameAt(out, 0.5);
        const int w = 320, h = e.height;
        QCOMPARE(frame.size(), QSize(w, h));
        // The edited item after OK is turned half round (mirror then vertical flip): its marker
        // bottom right; every other output is mirrored: top right.
        const QPoint marker(w - 40, e.ownFinal ? h - 40 : 40);
        QVERIFY2(red(frame.pixel(marker)),
                 qPrintable(e.base + " marker " + describe(frame.pixel(marker))));
        QVERIFY2(!red(frame.pixel(40, 40)),
                 qPrintable(e.base + " " + describe(frame.pixel(40, 40))));
        // No bars: the 4:3 picture keeps its own shape under "Original Resolution".
        for (QPoint p : {QPoint(w / 2, 3), QPoint(w / 2, h - 4), QPoint(3, h / 2)})
            QVERIFY2(luma(frame.pixel(p)) > 100,
                     qPrintable(e.base + " edge " + describe(frame.pixel(p))));
        // Brighter than the grey 128, and the watermark's white text.
        QVERIFY2(luma(frame.pixel(w / 2, h - 30)) > 140,
                 qPrintable(e.base + " " + describe(frame.pixel(w / 2, h - 30))));
        QVERIFY2(whitePixels(frame) > 20,
                 qPrintable(e.base + QString(" white %1").arg(whitePixels(frame))));
        // Volume 200 (+6 dB) but on the edited item after OK; the 4:3 item's second track.
        const double gain = e.ownFinal ? 0.0 : 6.0;
        const double level = meanVolume(out);
        QVERIFY2(
            qAbs(level - e.sourceLevel - gain) <= 1.5,
            qPrintable(QString("%1: %2 dB from %3 dB").arg(e.base).arg(level).arg(e.sourceLevel)));
        QCOMPARE(streamsOf(out, "audio"), 1);
        // Three seconds each: the 8 s item trimmed from 5 s is its last three.
        const double length = durationOf(out);
        QVERIFY2(qAbs(length - 3.0) <= 0.15, qPrintable(e.base + " " + QString::number(length)));
    }
}

QTEST_MAIN(TestRealApply)
#include "tst_real_apply.moc"

// The Trim, Adjust and Effect forms on the edit model over the editing player, which runs on
// the recording stand-in of the codec library: what each control stores, what the player is
// asked to do, and what the forms show of the stored sections.
#include <QtTest>

#include "EditFixture.h"
#include "FrameInfoItem.h"
#include "QAdjustOperationForm.h"
#include "QEffectOperationForm.h"
#include "QFrameChunk.h"
#include "QHorizontalListItem.h"
#include "QMediaElementWindow.h"
#include "QTrimOperationForm.h"
#include "QVideoEditingSettings.h"

using namespace EditFixture;

// Qt Test runs each private slot as a test; a slot whose name ends in _data fills the table for
// its namesake, which then runs once per row. The tests that need a player build their own rig on
// the stack, so nothing carries over from one row to the next. The slots are grouped by form:
// Trim, then Adjust, then Effect.
class TestForms : public QObject
{
    Q_OBJECT

private slots:
    void timeTexts_data();
    void timeTexts();
    void trimKnobTimes_data();
    void trimKnobTimes();
    void chapterPreselect_data();
    void chapterPreselect();
    void trimAndReset_data();
    void trimAndReset();
    void chapterThenTrim();

    void turns_data();
    void turns();
    void originalResolution_data();
    void originalResolution();
    void panScanChoice();
    void typedSizeDebounce();
    void okCommitsOnlyPendingTyping();

    void effectSliders_data();
    void effectSliders();
    void effectLoading_data();
    void effectLoading();
    void effectBoxes_data();
    void effectBoxes();
    void pictureChoice();
    void overlayCrop();
    void firstPackageSelectable();
};

namespace
{

// One player with its original window laid out, the model attached, a source open.
struct Rig {
    // Members are destroyed in reverse order, so the window and the model go before the player
    // they were joined to. A form added by a derived rig goes before all three, so it never
    // outlives the model it was given.
    ZQPlayerManager player;
    QVideoEditingSettings model;
    QMediaElementWindow window;
    explicit Rig(Source source = Source(), int outW = 1280, int outH = 720)
    {
        // The source has to be described before open(), since that is when the player takes it up.
        // The window and the model are attached before open() too.
        describe(source);
        player.setMediaOriginalWindow(&window);
        model.setPlayerManager(&player);
        open(player, outW, outH);
        window.resize(600, 338);
        window.setVideoElementSize(600, 338);
        // This output size is what the Adjust form turns into a ratio for index 2;
        // originalResolution() expects the default 1280 x 720 there.
        VEEditConfig config;
        config.m_outputWidth = outW;
        config.m_outputHeight = outH;
        model.setEditConfig(config);
    }
    // Hands the model a whole config. The callers here start from a default one and fill in only
    // the fields they test, so the output size given to the constructor is not in it.
    void load(VEEditConfig config) { model.setEditConfig(config); }
};

// The Trim form as the dialog wires it to the player.
struct TrimRig : Rig {
    // Declared in the derived struct, so the base rig has already opened the source when the form
    // is built.
    QTrimOperationForm form;
    explicit TrimRig(Source source = Source()) : Rig(source)
    {
        form.resize(814, 86);
        form.setEditSettings(&model);
        // These connections close the loop: the form only emits, the player acts and updates the
        // model, and emitTrimTimeChange brings the new times back to the form. Sender and receiver
        // share a thread, so the slots run directly; when onTrim() or onReset() returns, the model
        // and labels can be checked without an event loop.
        QObject::connect(&form, &QTrimOperationForm::emitTrim, &player, &ZQPlayerManager::onTrim);
        QObject::connect(&form, &QTrimOperationForm::emitTrimChapter, &player,
                         &ZQPlayerManager::onTrimChapter);
        QObject::connect(&form, &QTrimOperationForm::emitReset, &player, &ZQPlayerManager::onReset);
        QObject::connect(&player, &ZQPlayerManager::emitTrimTimeChange, &form,
                         &QTrimOperationForm::trimTimeChange);
    }
};

// Builds one chapter with its duration derived from the two times. They are unsigned, so end must
// not be below start or the duration wraps to a huge value.
VEChapterInfo chapter(int number, unsigned long long start, unsigned long long end,
                      const char* title)
{
    VEChapterInfo c;
    c.m_number = number;
    c.m_start = start;
    c.m_end = end;
    c.m_duration = end - start;
    c.m_title = title;
    // The number and title joined, for example "2 Two".
    c.m_text = QString("%1 %2").arg(number).arg(title).toStdString();
    return c;
}

// "Current" and three chapters over a 100 s source.
QList<VEChapterInfo> threeChapters()
{
    // Each entry's position equals its number, so a combo index can be read as a chapter number.
    // Entry 0 spans the whole source and is the one a trim rewrites; the other three follow one
    // another without gaps.
    return {chapter(0, 0, 100000000, "Current"), chapter(1, 0, 20000000, "One"),
            chapter(2, 20000000, 50000000, "Two"), chapter(3, 50000000, 100000000, "Three")};
}

} // namespace

// ---- Trim ---------------------------------------------------------------------------------

void TestForms::timeTexts_data()
{
    // Both texts are cut, not rounded: 999 us still reads as .000, and the short form drops the
    // milliseconds altogether.
    QTest::addColumn<qulonglong>("micros");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("seconds");
    QTest::newRow("zero") << 0ULL << "00:00:00.000"
                          << "00:00:00";
    QTest::newRow("under a ms") << 999ULL << "00:00:00.000"
                                << "00:00:00";
    // 3661001000 us is 3600 + 60 + 1 seconds plus 1000 us, which gives 01:01:01 and .001.
    QTest::newRow("1h 1m 1.001s") << 3661001000ULL << "01:01:01.001"
                                  << "01:01:01";
    // The hours field is padded to two digits but neither limited to them nor wrapped at a day.
    QTest::newRow("100 h") << 360000000000ULL << "100:00:00.000"
                           << "100:00:00";
    QTest::newRow("123 h 4 m") << 443040005000ULL << "123:04:00.005"
                               << "123:04:00";
}

// Both functions are static, so no form or player is needed here.
void TestForms::timeTexts()
{
    QFETCH(qulonglong, micros);
    QFETCH(QString, full);
    QFETCH(QString, seconds);
    QCOMPARE(QTrimOperationForm::timeToString(micros), full);
    QCOMPARE(QTrimOperationForm::timeToString2(micros), seconds);
}

// The stored range, then the knob positions as fractions of the track, then the range a trim must
// give. A knob left at its end of the track keeps the stored time to the microsecond; a moved knob
// gives its fraction of the duration.
void TestForms::trimKnobTimes_data()
{
    QTest::addColumn<qlonglong>("duration");
    QTest::addColumn<qulonglong>("start");
    QTest::addColumn<qulonglong>("end");
    QTest::addColumn<float>("s");
    QTest::addColumn<float>("e");
    QTest::addColumn<qulonglong>("wantStart");
    QTest::addColumn<qulonglong>("wantEnd");
    // Two hours are long enough to show lost precision. Floats near 3.6e9 lie 256 apart, so
    // 3600000123 would become 3600000000.
    const long long twoHours = 7200000000LL;
    // A float sum would move this start by over 100 us.
    QTest::newRow("untouched, late start, open end")
        << twoHours << 3600000123ULL << 0ULL << 0.f << 1.f << 3600000123ULL << 0ULL;
    // With the end knob untouched, a stored end comes back exactly, while in the row above a
    // stored end of 0 stays 0, meaning open.
    QTest::newRow("untouched, closed end") << twoHours << 3600000123ULL << 3700000456ULL << 0.f
                                           << 1.f << 3600000123ULL << 3700000456ULL;
    QTest::newRow("knobs at a half and three quarters of 100 s")
        << 100000000LL << 0ULL << 0ULL << 0.5f << 0.75f << 50000000ULL << 75000000ULL;
    // The knobs never meet on the track; equal times come from a source of zero length.
    QTest::newRow("zero length from a start: end one later")
        << 0LL << 5000000ULL << 0ULL << 0.f << 0.5f << 5000000ULL << 5000001ULL;
    // With both times at 0 the end is not pushed one past the start as in the row above; it stays
    // 0.
    QTest::newRow("zero length from 0: nothing added")
        << 0LL << 0ULL << 0ULL << 0.f << 0.5f << 0ULL << 0ULL;
}

// Moves the knobs, trims, and follows the result through the signal, the model and back to the
// form.
void TestForms::trimKnobTimes()
{
    QFETCH(qlonglong, duration);
    QFETCH(qulonglong, start);
    QFETCH(qulonglong, end);
    QFETCH(float, s);
    QFETCH(float, e);
    QFETCH(qulonglong, wantStart);
    QFETCH(qulonglong, wantEnd);
    Source source;
    source.duration = duration;
    TrimRig rig(source);
    VEEditConfig config;
    config.m_trimStart = start;
    config.m_trimEnd = end;
    rig.load(config);
    QSignalSpy trims(&rig.form, &QTrimOperationForm::emitTrim);
    // A knob is moved only when the row asks for it, because an untouched knob is a case of its
    // own. The setters take a percentage from 0 to 100, while the getters return a fraction from 0
    // to 1.
    if (e < 1.f)
        rig.form.m_TrimDSlider->setEndValue(e * 100);
    if (s > 0.f)
        rig.form.m_TrimDSlider->setStartValue(s * 100);
    // Checked before trimming, so that a wrong time further down cannot come from a knob that
    // landed somewhere else.
    QCOMPARE(rig.form.m_TrimDSlider->getStartValue(), s);
    QCOMPARE(rig.form.m_TrimDSlider->getEndValue(), e);
    rig.form.onTrim();
    QCOMPARE(trims.size(), 1);
    QCOMPARE(trims[0][0].value<uint64_t>(), wantStart);
    QCOMPARE(trims[0][1].value<uint64_t>(), wantEnd);
    // The player took it and the model stored it; the knobs went back to the whole track.
    QCOMPARE(rig.model.getTrimStartTime(), wantStart);
    QCOMPARE(rig.model.getTrimEndTime(), wantEnd);
    QCOMPARE(rig.form.m_TrimDSlider->getStartValue(), 0.f);
    QCOMPARE(rig.form.m_TrimDSlider->getEndValue(), 1.f);
    // The start knob has the focus again after a trim, whichever knob was moved last.
    QVERIFY(rig.form.m_TrimDSlider->GetFocusInStartBtn());
    // An open end shows the source's length: "00:00:00.000" for a source of none.
    if (duration == 0)
        QCOMPARE(rig.form.m_lblEndTime->text(), QTrimOperationForm::timeToString(wantEnd));
}

// A chapter is chosen when both its start and its end lie less than 1000 us from the stored range;
// if none fits, the choice is entry 0.
void TestForms::chapterPreselect_data()
{
    QTest::addColumn<qulonglong>("start");
    QTest::addColumn<qulonglong>("end");
    QTest::addColumn<int>("chosen");
    QTest::newRow("exact chapter 2") << 20000000ULL << 50000000ULL << 2;
    // 20000999 is 999 us after the chapter's start and 49999001 is 999 us before its end, the
    // largest distance that still matches.
    QTest::newRow("999 us off each") << 20000999ULL << 49999001ULL << 2;
    QTest::newRow("1000 us off the start") << 20001000ULL << 50000000ULL << 0;
    QTest::newRow("1000 us off the end") << 20000000ULL << 49999000ULL << 0;
    // Chapter 3 runs from 50 s to the end of the source, yet an end stored as 0 is compared as it
    // stands and not first turned into the source's length.
    QTest::newRow("open end matches nothing") << 50000000ULL << 0ULL << 0;
    QTest::newRow("untrimmed: Current") << 0ULL << 0ULL << 0;
}

void TestForms::chapterPreselect()
{
    QFETCH(qulonglong, start);
    QFETCH(qulonglong, end);
    QFETCH(int, chosen);
    TrimRig rig;
    VEEditConfig config;
    config.m_trimStart = start;
    config.m_trimEnd = end;
    config.m_chapters = threeChapters();
    rig.load(config);
    // The spy is in place before loadingSetting(), so a signal sent while the combo is being
    // filled would be counted.
    QSignalSpy chapters(&rig.form, &QTrimOperationForm::emitTrimChapter);
    rig.form.loadingSetting();
    // The form is never shown here, so isVisible() would be false in any case; isHidden() tells
    // the combo's own state.
    QVERIFY(!rig.form.m_cbbChater->isHidden());
    QCOMPARE(rig.form.m_cbbChater->count(), 4);
    QCOMPARE(rig.form.m_cbbChater->currentIndex(), chosen);
    QVERIFY(rig.form.m_cbbChater->itemCheckState(chosen));
    QCOMPARE(chapters.size(), 0); // the initial choice trims nothing
    // The chapter combo keeps clear of the time label, at the editing dialog's widths.
    for (int width : {700, 814, 900}) {
        // right() is the last pixel column the combo covers, so the strict comparison means that
        // the two widgets share no column.
        rig.form.resize(width, rig.form.height());
        QVERIFY2(rig.form.m_cbbChater->geometry().right() < rig.form.m_lblTime->x(),
                 qPrintable(QString::number(width)));
    }
    QCOMPARE(rig.form.m_lblStartTime->text(), QTrimOperationForm::timeToString(start));
    QCOMPARE(rig.form.m_lblEndTime->text(),
             QTrimOperationForm::timeToString(end ? end : 100000000));
}

void TestForms::trimAndReset_data()
{
    QTest::addColumn<bool>("withChapters");
    QTest::newRow("no chapters") << false;
    QTest::newRow("chapters") << true;
}

// The same trim and reset with and without chapters. The chapter list decides which signal carries
// the range: emitTrimChapter when there is one, emitTrim and emitReset when there is none.
void TestForms::trimAndReset()
{
    QFETCH(bool, withChapters);
    TrimRig rig;
    VEEditConfig config;
    if (withChapters)
        config.m_chapters = threeChapters();
    rig.load(config);
    // Loading the form is what shows or hides the combo to suit the config, so it has to follow
    // load().
    rig.form.loadingSetting();
    QCOMPARE(rig.form.m_cbbChater->isHidden(), !withChapters);
    QSignalSpy trims(&rig.form, &QTrimOperationForm::emitTrim);
    QSignalSpy chapters(&rig.form, &QTrimOperationForm::emitTrimChapter);
    QSignalSpy resets(&rig.form, &QTrimOperationForm::emitReset);

    // On the 100 s source, 40 and 10 percent of the track are 40 s and 10 s.
    rig.form.m_TrimDSlider->setEndValue(40);
    rig.form.m_TrimDSlider->setStartValue(10);
    rig.form.onTrim();
    QCOMPARE(trims.size(), withChapters ? 0 : 1);
    QCOMPARE(chapters.size(), withChapters ? 1 : 0);
    QCOMPARE(rig.model.getTrimStartTime(), 10000000ULL);
    QCOMPARE(rig.model.getTrimEndTime(), 40000000ULL);
    QVERIFY(rig.player.getIsTrim());
    QCOMPARE(rig.form.m_lblStartTime->text(), QString("00:00:10.000"));
    QCOMPARE(rig.form.m_lblEndTime->text(), QString("00:00:40.000"));
    if (withChapters) {
        // A trim also rewrites entry 0 of the model's own chapter list, its duration included: 40
        // s - 10 s = 30 s. The reference points into that list and is not used beyond this block,
        // so the reset below cannot leave it dangling.
        const VEChapterInfo& current = rig.model.getEditConfig().m_chapters[0];
        QCOMPARE(current.m_start, 10000000ULL);
        QCOMPARE(current.m_end, 40000000ULL);
        QCOMPARE(current.m_duration, 30000000ULL);
        QCOMPARE(rig.form.m_cbbChater->itemText(0), QString("Current, 00:00:10-00:00:40"));
    }

    // With chapters a reset is sent as one more emitTrimChapter, over the whole source, and
    // emitReset stays silent.
    rig.form.onReset();
    QCOMPARE(resets.size(), withChapters ? 0 : 1);
    QCOMPARE(chapters.size(), withChapters ? 2 : 0);
    QCOMPARE(rig.model.getTrimStartTime(), 0ULL);
    // With chapters trimming stays on over the whole source; without, it is cleared.
    QCOMPARE(rig.model.getTrimEndTime(), withChapters ? 100000000ULL : 0ULL);
    QCOMPARE(rig.player.getIsTrim(), withChapters);
}

// Choosing a chapter trims at once; a trim after that must start from the chapter's range and not
// from the knobs' positions.
void TestForms::chapterThenTrim()
{
    TrimRig rig;
    VEEditConfig config;
    config.m_chapters = threeChapters();
    rig.load(config);
    rig.form.loadingSetting();
    QSignalSpy chapters(&rig.form, &QTrimOperationForm::emitTrimChapter);
    // Changing the index in code stands for the user's choice. It must give exactly one signal and
    // leave the combo on the chapter.
    rig.form.m_cbbChater->setCurrentIndex(2);
    QCOMPARE(chapters.size(), 1);
    QCOMPARE(rig.model.getTrimStartTime(), 20000000ULL);
    QCOMPARE(rig.model.getTrimEndTime(), 50000000ULL);
    QCOMPARE(rig.form.m_cbbChater->currentIndex(), 2);

    // Untouched knobs keep chapter 2's range; the combo goes back to "Current", which now
    // names that range.
    rig.form.onTrim();
    // The knobs stand at both ends of the track, so times taken from their positions would be 0
    // and 100 s. The stored 20 s and 50 s are kept instead.
    QCOMPARE(rig.model.getTrimStartTime(), 20000000ULL);
    QCOMPARE(rig.model.getTrimEndTime(), 50000000ULL);
    QCOMPARE(rig.form.m_cbbChater->currentIndex(), 0);
    QCOMPARE(rig.form.m_cbbChater->itemText(0), QString("Current, 00:00:20-00:00:50"));
    // Only the last signal is looked at, because it carries the range that stands in the end.
    QCOMPARE(chapters.last()[0].value<uint64_t>(), 20000000ULL);
    QCOMPARE(chapters.last()[1].value<uint64_t>(), 50000000ULL);
}

// ---- Adjust -------------------------------------------------------------------------------

void TestForms::turns_data()
{
    // The rotation is kept within 0 to 270, so a left turn from 0 gives 270 and not -90. When the
    // picture is mirrored, the stored angle runs the other way: a right turn takes 90 off, a left
    // turn adds 90.
    QTest::addColumn<int>("rotation");
    QTest::addColumn<uint>("mirror");
    QTest::addColumn<QString>("steps"); // R right, L left, H flip H, V flip V
    QTest::addColumn<int>("wantRotation");
    QTest::addColumn<uint>("wantMirror");
    QTest::newRow("one right") << 0 << 0u << "R" << 90 << 0u;
    QTest::newRow("one left") << 0 << 0u << "L" << 270 << 0u;
    QTest::newRow("four right") << 0 << 0u << "RRRR" << 0 << 0u;
    QTest::newRow("four left") << 90 << 0u << "LLLL" << 90 << 0u;
    QTest::newRow("right, mirrored") << 0 << 1u << "R" << 270 << 1u;
    QTest::newRow("left, mirrored") << 0 << 1u << "L" << 90 << 1u;
    // Mirrored right turns go 180, 90, 0, 270 and back to 180.
    QTest::newRow("four right, mirrored") << 180 << 1u << "RRRR" << 180 << 1u;
    // A vertical flip is stored as the mirror flag switched over plus half a turn: 90 + 180 = 270,
    // mirror 1. No separate flag for it is expected.
    QTest::newRow("flip V on 90") << 90 << 0u << "V" << 270 << 1u;
    QTest::newRow("flip H twice") << 0 << 0u << "HH" << 0 << 0u;
    // The flip sets the mirror flag and leaves 0 degrees, so the right turn that follows counts
    // downwards to 270.
    QTest::newRow("flip H then right") << 0 << 0u << "HR" << 270 << 1u;
}

// Calls the button handlers directly on a form that is never shown. Each handler reads the crop
// settings from the model and writes them back, so the steps of a row build on one another.
void TestForms::turns()
{
    QFETCH(int, rotation);
    QFETCH(uint, mirror);
    QFETCH(QString, steps);
    QFETCH(int, wantRotation);
    QFETCH(uint, wantMirror);
    Rig rig;
    QAdjustOperationForm form;
    form.setEditSettings(&rig.model);
    VECropSettings s;
    s.m_rotation = rotation;
    s.m_mirror = mirror;
    rig.model.setCropSettings(s);
    // Any letter other than R, L and H counts as a vertical flip.
    for (QChar c : steps) {
        if (c == 'R')
            form.onRotate_R_90();
        else if (c == 'L')
            form.onRotate_L_90();
        else if (c == 'H')
            form.onFlipH();
        else
            form.onFlipV();
    }
    rig.model.getCropSettings(s);
    QCOMPARE(s.m_rotation, wantRotation);
    QCOMPARE(s.m_mirror, wantMirror);
    // What the player applied says the same.
    VECropSettings applied;
    rig.player.getCropSettings(applied);
    QCOMPARE(applied.m_rotation, wantRotation);

    // A turn in pan-and-scan mode clears the ratio and stays in that mode.
    s.m_cropMode = 1;
    s.m_ratioX = 16;
    s.m_ratioY = 9;
    rig.model.setCropSettings(s);
    form.onRotate_R_90();
    rig.model.getCropSettings(s);
    QCOMPARE(s.m_cropMode, 1u);
    QCOMPARE(s.m_ratioX, 0u);
    QCOMPARE(s.m_ratioY, 0u);
}

void TestForms::originalResolution_data()
{
    // The crop size is a fraction of the 1920 x 1080 source; the wanted ratio is that crop in
    // pixels, not reduced to lowest terms. Half the width gives 960 to 1080.
    QTest::addColumn<double>("cropW");
    QTest::addColumn<double>("cropH");
    QTest::addColumn<uint>("ratioX");
    QTest::addColumn<uint>("ratioY");
    QTest::newRow("uncropped") << 1.0 << 1.0 << 1920u << 1080u;
    QTest::newRow("half the width") << 0.5 << 1.0 << 960u << 1080u;
    QTest::newRow("odd pixels made even") << 0.3 << 0.3 << 576u << 324u;
    // 1920 * 0.0001 and 1080 * 0.0004 are both below one pixel; the floor of 2 keeps the ratio
    // even and free of zeros.
    QTest::newRow("tiny: at least 2") << 0.0001 << 0.0004 << 2u << 2u;
}

void TestForms::originalResolution()
{
    QFETCH(double, cropW);
    QFETCH(double, cropH);
    QFETCH(uint, ratioX);
    QFETCH(uint, ratioY);
    Rig rig;
    QAdjustOperationForm form;
    form.setEditSettings(&rig.model);
    VECropSettings s;
    s.m_cropW = cropW;
    s.m_cropH = cropH;
    // getEditConfig() returns a reference to the live config, so this assignment reaches the
    // model. The tiny row needs that, being far below the 64-pixel minimum checked in
    // typedSizeDebounce().
    rig.model.getEditConfig().m_cropSettings = s; // stored as is, no clamping
    form.aspectRatioChanged(1);
    rig.model.getCropSettings(s);
    QCOMPARE(s.m_aspectMode, 1u);
    QCOMPARE(s.m_cropMode, 0u);
    QCOMPARE(s.m_ratioX, ratioX);
    QCOMPARE(s.m_ratioY, ratioY);

    // One choice of the aspect combo with the mode and ratio it must store. The cases run in turn
    // on the same form, so each has to replace the ratio left by the one before; index 0 has to
    // clear the ratio set by index 1.
    struct Case {
        int index;
        unsigned mode, x, y;
    };
    for (const Case& c :
         {Case{0, 0, 0, 0}, Case{2, 2, 1280, 720}, Case{3, 3, 16, 9}, Case{4, 4, 4, 3}}) {
        form.aspectRatioChanged(c.index);
        rig.model.getCropSettings(s);
        QCOMPARE(s.m_aspectMode, c.mode);
        QCOMPARE(s.m_ratioX, c.x);
        QCOMPARE(s.m_ratioY, c.y);
    }
}

// Index 5 is not stored as an aspect mode: it switches the crop mode to 1 with aspect mode 0 and
// no ratio. The crop rectangle is kept.
void TestForms::panScanChoice()
{
    Rig rig;
    QAdjustOperationForm form;
    form.setEditSettings(&rig.model);
    VECropSettings s;
    s.m_cropX = 0.1;
    s.m_cropW = 0.5;
    rig.model.setCropSettings(s);
    form.aspectRatioChanged(5);
    rig.model.getCropSettings(s);
    QCOMPARE(s.m_aspectMode, 0u);
    QCOMPARE(s.m_cropMode, 1u);
    QCOMPARE(s.m_ratioX, 0u);
    QCOMPARE(s.m_cropW, 0.5);
    // The boxes show the pan-and-scan rectangle the player reported.
    VECropSettings applied;
    rig.player.getCropSettings(applied);
    // Adding 0.5 before the cast rounds to the nearest pixel. The crop rectangle itself would give
    // 1920 * 0.5 = 960 for the width, but in this mode the boxes follow m_panW and m_panH.
    QCOMPARE(form.m_leCropArea_W->text(), QString::number(int(1920 * applied.m_panW + 0.5)));
    QCOMPARE(form.m_leCropArea_H->text(), QString::number(int(1080 * applied.m_panH + 0.5)));
}

// Typing into a size box only starts a timer; the size is stored when the timer's handler runs.
// The test calls that handler itself and so does not wait.
void TestForms::typedSizeDebounce()
{
    Rig rig;
    // Two minimum sizes of 64 pixels are packed into one 64-bit value, one in each half.
    QCOMPARE(rig.model.getCropMinSize(), 64ULL | (64ULL << 32));
    QAdjustOperationForm form;
    form.setEditSettings(&rig.model);
    form.resize(814, 128);
    // Showing the form is what loads it. This happens within show(), so the boxes are filled by
    // the next line.
    form.show();
    QVERIFY(form.isLoaded());
    QCOMPARE(form.m_leCropArea_W->text(), QString("1920"));
    QCOMPARE(form.m_lblOriginalSizeValue->text(), QString("1920 x 1080"));

    form.m_leCropArea_W->setFocus();
    // With the old text selected, the typed digits replace "1920"; otherwise they would be added
    // to it.
    form.m_leCropArea_W->selectAll();
    QTest::keyClicks(form.m_leCropArea_W, "50");
    QVERIFY(form.debounceTimer()->isActive());
    QCOMPARE(form.debounceTimer()->interval(), 1500);
    VECropSettings s;
    rig.model.getCropSettings(s);
    QCOMPARE(s.m_cropW, 1.0); // nothing stored while typing
    // Committing stops the timer, so it cannot store the same text a second time. The typed 50 is
    // below the minimum, so 64 is stored and written back to the box.
    form.wideTimer();
    QVERIFY(!form.debounceTimer()->isActive());
    rig.model.getCropSettings(s);
    QCOMPARE(s.m_cropW, 64.0 / 1920);
    QCOMPARE(s.m_cropH, 1.0);
    QCOMPARE(form.m_leCropArea_W->text(), QString("64"));

    // Height typed: the width box's value goes with it.
    form.m_leCropArea_H->selectAll();
    // 540 of 1080 pixels is 0.5. The width box still reads 64 from the first commit, so the width
    // comes out as 64 / 1920 again.
    QTest::keyClicks(form.m_leCropArea_H, "540");
    form.wideTimer();
    rig.model.getCropSettings(s);
    QCOMPARE(s.m_cropH, 0.5);
    QCOMPARE(s.m_cropW, 64.0 / 1920);
}

// saveEditingSettings() stores the boxes only while typed text is still waiting for the timer.
// Each block has its own rig and form, so they do not affect each other.
void TestForms::okCommitsOnlyPendingTyping()
{
    // Never shown: OK stores nothing (the boxes still hold their placeholder "0").
    {
        Rig rig;
        QAdjustOperationForm form;
        form.setEditSettings(&rig.model);
        // The log starts after the rig is set up, since only the calls made by saving matter.
        Log log;
        form.saveEditingSettings();
        VECropSettings s;
        rig.model.getCropSettings(s);
        QCOMPARE(s.m_cropW, 1.0);
        QCOMPARE(s.m_cropH, 1.0);
        QCOMPARE(log.count("wyc_player_set_video_crop"), 0);
    }
    // Shown, typed, OK at once: the typed width is stored.
    {
        Rig rig;
        QAdjustOperationForm form;
        form.setEditSettings(&rig.model);
        form.show();
        form.m_leCropArea_W->selectAll();
        QTest::keyClicks(form.m_leCropArea_W, "960");
        // OK does not wait for the timer: it commits the 960, which is 960 / 1920 = 0.5, and stops
        // the timer so that nothing is stored later.
        form.saveEditingSettings();
        QVERIFY(!form.debounceTimer()->isActive());
        VECropSettings s;
        rig.model.getCropSettings(s);
        QCOMPARE(s.m_cropW, 0.5);
        QCOMPARE(s.m_cropH, 1.0);
    }
    // Shown in pan-and-scan mode, nothing typed: OK leaves the crop rectangle alone.
    {
        Rig rig;
        VEEditConfig config;
        config.m_cropSettings.m_cropMode = 1;
        // In this mode the boxes show the pan-and-scan rectangle. Storing them on OK would put
        // that size in place of the 0.75 set here.
        config.m_cropSettings.m_cropW = 0.75;
        rig.load(config);
        QAdjustOperationForm form;
        form.setEditSettings(&rig.model);
        form.show();
        form.saveEditingSettings();
        VECropSettings s;
        rig.model.getCropSettings(s);
        QCOMPARE(s.m_cropW, 0.75);
        QCOMPARE(s.m_cropH, 1.0);
    }
    // A player without a picture: a typed size stores nothing rather than dividing by 0.
    {
        Source source;
        source.width = source.height = 0;
        Rig rig(source);
        QAdjustOperationForm form;
        form.setEditSettings(&rig.model);
        // The two handlers are called directly with a size, without showing the form or typing.
        form.widthChanged(100);
        form.heightChanged(100);
        VECropSettings s;
        rig.model.getCropSettings(s);
        QCOMPARE(s.m_cropW, 1.0);
        QCOMPARE(s.m_cropH, 1.0);
    }
}

// ---- Effect -------------------------------------------------------------------------------

void TestForms::effectSliders_data()
{
    // The box runs from 0 to 200 and is the slider's fraction times 200, with 100 as the neutral
    // middle. Each control has its own scale for the stored value: brightness reaches 254 either
    // way, hue 180 either way, and saturation is stored as shown.
    QTest::addColumn<QString>("slider");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("boxValue");
    QTest::addColumn<int>("stored");
    QTest::newRow("brightness 0") << "Brightness" << 0.0 << 0 << -254;
    QTest::newRow("brightness end") << "Brightness" << 1.0 << 200 << 254;
    // 0.49 * 200 = 98, two below the middle; -2 * 254 / 100 is -5.08, stored as -5.
    QTest::newRow("brightness 0.49") << "Brightness" << 0.49 << 98 << -5;
    // 0.495 * 200 = 99, next to the middle, and is drawn to 100, so brightness 0 is easy to hit.
    // The rows on either side show that 98 and 102 are left alone.
    QTest::newRow("brightness 0.495 snaps") << "Brightness" << 0.495 << 100 << 0;
    QTest::newRow("brightness 0.51") << "Brightness" << 0.51 << 102 << 5;
    QTest::newRow("hue 0") << "Hue" << 0.0 << 0 << -180;
    QTest::newRow("hue end") << "Hue" << 1.0 << 200 << 180;
    // Above the middle contrast counts double: 100 + (150 - 100) * 2 = 200. Below it, box and
    // stored value are equal, as the next row shows.
    QTest::newRow("contrast 150") << "Contrast" << 0.75 << 150 << 200;
    QTest::newRow("contrast 50") << "Contrast" << 0.25 << 50 << 50;
    QTest::newRow("saturation 0") << "Saturation" << 0.0 << 0 << 0;
}

namespace
{

// Adds the Effect form and finds its widgets by object name, so one table can drive all the
// sliders. findChild() returns null for a name that does not exist, so renaming a widget in the
// form breaks these lookups at run time and not when compiling.
struct EffectRig : Rig {
    QEffectOperationForm form;
    EffectRig() { form.setEditSettings(&model); }
    QZQBaseSlider* slider(const QString& name) const
    {
        return form.findChild<QZQBaseSlider*>("m_slider" + name);
    }
    QZQLineEdit* box(const QString& name) const
    {
        // The contrast box has an object name that does not follow the pattern of the others, so
        // it needs its own case.
        return form.findChild<QZQLineEdit*>(name == "Contrast" ? QString("m_leConstrastValue")
                                                               : "m_le" + name + "Value");
    }
    // Reads the value back from the model, not from the form. Any name other than the three tested
    // here reads the saturation.
    int stored(const QString& name) const
    {
        VEVideoEffectSettings s;
        model.getEffectSettings(s);
        if (name == "Brightness")
            return s.brightness;
        // Hue is held unsigned, so -180 is stored as 4294967116; the cast turns it back into the
        // signed value.
        if (name == "Hue")
            return int(s.hue);
        if (name == "Contrast")
            return int(s.contrast);
        return int(s.saturation);
    }
};

} // namespace

// Emitting the slider's signal from outside stands for a drag to that fraction. The box, the
// stored value and the calls to the library are then checked.
void TestForms::effectSliders()
{
    QFETCH(QString, slider);
    QFETCH(double, fraction);
    QFETCH(int, boxValue);
    QFETCH(int, stored);
    EffectRig rig;
    Log log;
    emit rig.slider(slider)->sendProgressValue(fraction);
    QCOMPARE(rig.box(slider)->text(), QString::number(boxValue));
    QCOMPARE(rig.stored(slider), stored);
    // This call serves as the mark of an effect write for all the sliders, not only for
    // brightness.
    QCOMPARE(log.count("wyc_player_set_video_y_offset"), 1);
    // The same value again: only brightness is written every time.
    log.restart();
    emit rig.slider(slider)->sendProgressValue(fraction);
    QCOMPARE(log.count("wyc_player_set_video_y_offset"), slider == "Brightness" ? 1 : 0);
}

void TestForms::effectLoading_data()
{
    // The way back from stored values to the 0 to 200 scale. Contrast above 100 is halved, 100 +
    // (150 - 100) / 2 = 125, and brightness -255 ends at 0 just as -254 does.
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("hue");
    QTest::addColumn<uint>("contrast");
    QTest::addColumn<int>("wantBrightness");
    QTest::addColumn<int>("wantHue");
    QTest::addColumn<int>("wantContrast");
    QTest::newRow("lowest") << -255 << -180 << 0u << 0 << 0 << 0;
    // Fractions are cut off: hue 1 is 100 + 1 / 1.8 = 100.55 and shows 100, while hue 2 in the
    // next row is 101.1 and shows 101.
    QTest::newRow("-254 and 1") << -254 << 1 << 100u << 0 << 100 << 100;
    QTest::newRow("0 and 2") << 0 << 2 << 150u << 100 << 101 << 125;
    QTest::newRow("1") << 1 << 0 << 200u << 100 << 100 << 150;
    QTest::newRow("highest") << 255 << 180 << 300u << 200 << 200 << 200;
}

void TestForms::effectLoading()
{
    QFETCH(int, brightness);
    QFETCH(int, hue);
    QFETCH(uint, contrast);
    QFETCH(int, wantBrightness);
    QFETCH(int, wantHue);
    QFETCH(int, wantContrast);
    EffectRig rig;
    VEEditConfig config;
    config.m_videoEffect.brightness = brightness;
    config.m_videoEffect.hue = unsigned(hue);
    config.m_videoEffect.contrast = contrast;
    rig.load(config);
    // Started after load(), so only what loadingSetting() does is counted. Writing back would lose
    // detail: hue 1 is shown as 100, which would be stored as 0.
    Log log;
    rig.form.loadingSetting();
    QCOMPARE(rig.box("Brightness")->text(), QString::number(wantBrightness));
    QCOMPARE(rig.box("Hue")->text(), QString::number(wantHue));
    QCOMPARE(rig.box("Contrast")->text(), QString::number(wantContrast));
    QCOMPARE(int(rig.slider("Brightness")->value()), wantBrightness);
    QCOMPARE(int(rig.slider("Hue")->value()), wantHue);
    QCOMPARE(int(rig.slider("Contrast")->value()), wantContrast);
    QCOMPARE(log.count("wyc_player_set_video_y_offset"), 0); // loading writes nothing back
}

void TestForms::effectBoxes_data()
{
    // The text as typed, then what the box must show, where the slider goes and what is stored.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("sliderValue");
    QTest::addColumn<int>("stored");
    QTest::newRow("leading zero dropped") << "Saturation"
                                          << "05"
                                          << "5" << 5 << 5;
    QTest::newRow("emptied") << "Saturation"
                             << ""
                             << "0" << 0 << 0;
    // An empty box counts as 0, the lower end of the scale, and not as the neutral middle; for
    // brightness that is -254.
    QTest::newRow("emptied brightness") << "Brightness"
                                        << ""
                                        << "0" << 0 << -254;
    // The slider and the stored value stop at 200, but the text is left as the user typed it.
    QTest::newRow("above 200 kept in the box") << "Saturation"
                                               << "250"
                                               << "250" << 200 << 200;
    // (150 - 100) * 1.8 = 90.
    QTest::newRow("hue 150") << "Hue"
                             << "150"
                             << "150" << 150 << 90;
    QTest::newRow("contrast 150") << "Contrast"
                                  << "150"
                                  << "150" << 150 << 200;
}

void TestForms::effectBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, sliderValue);
    QFETCH(int, stored);
    EffectRig rig;
    QZQLineEdit* edit = rig.box(box);
    // setText() does not send textEdited, so the signal is emitted by hand. The text is set first,
    // so that the box and the signal agree when the handler runs. This also covers the empty text,
    // which no key press could enter in one step.
    edit->setText(typed);
    emit edit->textEdited(typed);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(int(rig.slider(box)->value()), sliderValue);
    QCOMPARE(rig.stored(box), stored);
}

// Checks which picture of a package suits an output size: an exact size past the first picture
// wins, otherwise the one with the nearest width-to-height ratio.
void TestForms::pictureChoice()
{
    auto pictures = [](std::initializer_list<QSize> sizes) {
        QList<FrameInfoItem> list;
        for (QSize s : sizes) {
            FrameInfoItem item;
            item.width = s.width();
            item.height = s.height();
            list << item;
        }
        return list;
    };
    const QSize hd(1920, 1080);
    // The exact match wins even though the first has the same ratio: picture 0 is never
    // tested for an exact match.
    QCOMPARE(QEffectOperationForm::choosePicture(pictures({{1280, 720}, {1920, 1080}}), hd), 1);
    // The wanted ratio is 1.778. 1440 x 1080 has 1.333, off by 0.444; 2520 x 1080 has 2.333, off
    // by 0.556, so the first is nearer. The next line swaps the two to show that the order does
    // not decide.
    QCOMPARE(QEffectOperationForm::choosePicture(pictures({{1440, 1080}, {2520, 1080}}), hd), 0);
    QCOMPARE(QEffectOperationForm::choosePicture(pictures({{2520, 1080}, {1440, 1080}}), hd), 1);
    QCOMPARE(QEffectOperationForm::choosePicture(
                 pictures({{1000, 1000}, {1440, 1080}, {1500, 1080}}), hd),
             2);
    // A picture without a size has no ratio and is passed over, even in first place.
    QCOMPARE(QEffectOperationForm::choosePicture(pictures({{0, 0}, {1440, 1080}}), hd), 1);
    // -1 means that there is no picture to choose.
    QCOMPARE(QEffectOperationForm::choosePicture({}, hd), -1);
}

// The overlay picture is cropped around its centre to the output's shape, and the crop is stored
// as fractions of the picture.
void TestForms::overlayCrop()
{
    struct Case {
        QSize picture, output;
        double x, y, w, h;
    };
    // First case: 1440 pixels of width at 16:9 need 810 of the 1080 rows, so the height is 0.75
    // and (1 - 0.75) / 2 = 0.125 is cut at the top. The last case does the same sideways: 1440 of
    // 1920 columns, with 240 cut on the left.
    const Case cases[] = {
        {{1440, 1080}, {1920, 1080}, 0, 0.125, 1, 0.75},
        {{1920, 1080}, {1920, 1080}, 0, 0, 1, 1},
        {{1920, 1080}, {1440, 1080}, 240.0 / 1920, 0, 0.75, 1},
    };
    for (const Case& c : cases) {
        QFrameChunk chunk;
        chunk.folder = "/packages/edge";
        FrameInfoItem item;
        item.fileName = "frame.png";
        item.width = c.picture.width();
        item.height = c.picture.height();
        // The picture's type is carried over unchanged as the mix mode.
        item.type = 3;
        chunk.pictures << item;
        VEWatermarkSettings s;
        QEffectOperationForm::fillOverlay(&chunk, c.output, s);
        QCOMPARE(s.m_imagePart.m_imageFile, std::string("/packages/edge/frame.png"));
        QCOMPARE(s.m_imagePart.m_mixMode, 3u);
        QCOMPARE(s.m_imagePart.m_cropX, c.x);
        QCOMPARE(s.m_imagePart.m_cropY, c.y);
        QCOMPARE(s.m_imagePart.m_cropW, c.w);
        QCOMPARE(s.m_imagePart.m_cropH, c.h);
    }
    // A package without pictures empties the picture and keeps the mix mode.
    QFrameChunk empty;
    VEWatermarkSettings s;
    s.m_imagePart.m_imageFile = "/old.png";
    s.m_imagePart.m_mixMode = 5;
    QEffectOperationForm::fillOverlay(&empty, QSize(1920, 1080), s);
    QVERIFY(s.m_imagePart.m_imageFile.empty());
    QCOMPARE(s.m_imagePart.m_mixMode, 5u);
}

// Follows the two strips of packages through a first show, a choice in each, a reset, and the
// loading of an item that already has an overlay.
void TestForms::firstPackageSelectable()
{
    EffectRig rig;
    QHorizontalListFrom* effects = rig.form.m_effectsList;
    QHorizontalListFrom* frames = rig.form.m_frameList;
    // The test uses item 1 of both strips below, so it stops here if either has fewer than two.
    QVERIFY2(effects->items().size() > 1, "the build's resources hold effect packages");
    QVERIFY(frames->items().size() > 1);
    rig.form.resize(814, 128);
    rig.form.show(); // first show loads
    // A fresh item has no overlay: nothing is marked, so the first package can be clicked.
    QCOMPARE(int(effects->items()[0]->getMouseState()), int(QBaseItem::Normal));
    QCOMPARE(int(frames->items()[0]->getMouseState()), int(QBaseItem::Normal));
    QVERIFY(!frames->isVisible()); // the effects strip is on show

    // Package 0 is "None": choosing it empties the slot; package 1 holds pictures.
    QSignalSpy picked(effects, &QHorizontalListFrom::currentIndexChanged);
    // Calls the item's method by name in place of a real mouse press. A wrong name would only make
    // the call fail with a warning; the count on the next line is what catches it.
    QMetaObject::invokeMethod(effects->items()[0], "emitMousePress");
    QCOMPARE(picked.size(), 1);
    VEWatermarkSettings s;
    rig.model.getVideoEffectWkSettings(s);
    QVERIFY(s.m_imagePart.m_imageFile.empty());
    QCOMPARE(s.m_listIndex, 0);
    QMetaObject::invokeMethod(effects->items()[1], "emitMousePress");
    QCOMPARE(picked.size(), 2);
    rig.model.getVideoEffectWkSettings(s);
    // The package's picture must really exist, not merely have a path.
    QVERIFY(QFileInfo::exists(QString::fromStdString(s.m_imagePart.m_imageFile)));
    QCOMPARE(s.m_listIndex, 1);
    QSignalSpy framePicked(frames, &QHorizontalListFrom::currentIndexChanged);
    // The frame strip is not on show, but a call by name does not depend on that. The frame goes
    // into a slot of its own, read with getFrameWkSettings().
    QMetaObject::invokeMethod(frames->items()[1], "emitMousePress");
    QCOMPARE(framePicked.size(), 1);
    rig.model.getFrameWkSettings(s);
    QVERIFY(QFileInfo::exists(QString::fromStdString(s.m_imagePart.m_imageFile)));

    // After Reset both slots are empty and again nothing is marked: the first package can be
    // chosen again.
    rig.form.reset();
    rig.model.getVideoEffectWkSettings(s);
    QVERIFY(s.m_imagePart.m_imageFile.empty());
    QCOMPARE(int(effects->items()[0]->getMouseState()), int(QBaseItem::Normal));
    QCOMPARE(int(frames->items()[0]->getMouseState()), int(QBaseItem::Normal));
    // Cleared so that the count below covers only the press made after the reset.
    picked.clear();
    QMetaObject::invokeMethod(effects->items()[0], "emitMousePress");
    QCOMPARE(picked.size(), 1);

    // An item whose slot holds package 1's picture shows package 1 marked.
    EffectRig again;
    VEEditConfig config;
    // This path belongs to no package. With a picture set, the list index alone decides which item
    // is marked.
    config.m_effectOverlay.m_imagePart.m_imageFile = "/x.png";
    config.m_effectOverlay.m_listIndex = 1;
    again.load(config);
    again.form.loadingSetting();
    QCOMPARE(int(again.form.m_effectsList->items()[1]->getMouseState()), int(QBaseItem::Selected));
    QCOMPARE(int(again.form.m_effectsList->items()[0]->getMouseState()), int(QBaseItem::Normal));
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestForms)
#include "tst_forms.moc"

// The editing dialog's second-half forms on the edit model over the recording stand-in:
// Watermark, the two "Font" dialogs, Subtitle, Audio, Tag and the snapshot settings dialog.
// Each user action goes in through the widget's own signal or a QTest event; what the model
// then holds is compared, and the pictures of the forms are kept as screenshots.
#include <QtTest>

#include <QColorDialog>
#include <QDir>
#include <QFontDialog>
#include <QTextEdit>

#include "FormRig.h"
#include "QAudioEffectManager.h"
#include "QAudioOperationForm.h"
#include "QAudioTagForm.h"
#include "QCaptureSettingDlg.h"
#include "QComboboxCheckbox.h"
#include "QFrameChunk.h"
#include "QSubtitleOperationForm.h"
#include "QSubtitleSettingDlg.h"
#include "QVedioEditSettingXml.h"
#include "QWatermarkOperationForm.h"
#include "QWatermartTextSettingDlg.h"
#include "TrackListState.h"

// Checks what the forms and dialogs write into the edit model and show of it, without converting
// anything. A test fills an edit config, puts a form on a rig's model, acts on the form and
// compares a fresh copy of the config, the widgets, or at times the calls logged for the player.
// Forms load when shown, so values are stored before that; some tests keep the form hidden and use
// its signals alone. Answers to modal dialogs are registered before the action that opens them.
// Small helpers above the tests read, store and type values, so rows can name a widget or field.
class TestForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void watermarkSlider_data();
    void watermarkSlider();
    void watermarkBox_data();
    void watermarkBox();
    void watermarkTextStamp();
    void watermarkLoadKeepsText();
    void watermarkImageAndReset();

    void styleSpin_data();
    void styleSpin();
    void styleLoad_data();
    void styleLoad();
    void styleResetColourFont_data();
    void styleResetColourFont();
    void styleCloseKeepsChanges();

    void subtitleList_data();
    void subtitleList();
    void subtitleChoice();
    void subtitleAddFile();
    void subtitleLosslessReset_data();
    void subtitleLosslessReset();
    void subtitleNoneThenTick();
    void subtitleScaleAndBoxes_data();
    void subtitleScaleAndBoxes();
    void subtitlePlacement();

    void audioList_data();
    void audioList();
    void audioTickCascade();
    void audioVolume_data();
    void audioVolume();
    void audioEffectKeepsVolume();
    void audioLoadMarksOnlyApplied();
    void audioMusicAndReset();

    void tagLoadAndTyping();
    void tagCover();

    void captureFormat_data();
    void captureFormat();
    void captureFolder();

    void screenshots();
};

namespace
{

// The data rows carry this as int, because a test column needs a type known to Qt's meta-object
// system. The tests cast it back.
enum StyleKind { WatermarkStyle, SubtitleStyle };

// Gives the text style out of a copy of the config, in one shape for both kinds of settings.
// Changing the result does nothing to the model until storeStyle() writes it.
TextStyle storedStyle(FormRig& rig, StyleKind kind)
{
    VEEditConfig c = rig.config();
    return kind == WatermarkStyle ? TextStyle::from(c.m_watermark.m_textPart)
                                  : TextStyle::from(c.m_subtitleSettings);
}

// Reads the current settings, puts the style fields over them and writes the whole back, so the
// other fields, such as text and position, keep their values.
void storeStyle(FormRig& rig, StyleKind kind, const TextStyle& s)
{
    if (kind == WatermarkStyle) {
        VEWatermarkSettings w;
        rig.model.getWatermarkSettings(w);
        s.to(w.m_textPart);
        rig.model.setWatermarkSettings(w, false, false);
    } else {
        VESubtitleSettings sub;
        rig.model.getSubtitleSettings(sub);
        s.to(sub);
        rig.model.setSubtitleSettings(sub);
    }
}

// The style dialog of `kind` on the rig's model, shown (it loads the style when shown).
QTextStyleDlg* showStyleDlg(FormRig& rig, StyleKind kind)
{
    // The two branches have different pointer types with no common type of their own. Casting one
    // to the base lets the other convert to it. The dialog has no parent, so the caller owns it;
    // the tests hold it in a scoped pointer.
    QTextStyleDlg* dlg = kind == WatermarkStyle
                             ? static_cast<QTextStyleDlg*>(new QWatermartTextSettingDlg)
                             : new QSubtitleSettingDlg;
    dlg->setEditSettings(&rig.model);
    dlg->show();
    return dlg;
}

// Looks the box up by its object name, so a data row can name it in text. An unknown name gives
// null, which the callers do not expect.
QZQDoubleSpinBox* spinOf(QTextStyleDlg& dlg, const QString& name)
{
    return dlg.findChild<QZQDoubleSpinBox*>(name);
}

// Ties the object name of a spin box to the style field behind it. A name not tested for falls
// through to the vertical spacing, so a new box needs its own line here. The pointer leads into
// `s` and is good only as long as that is.
double* fieldOf(TextStyle& s, const QString& name)
{
    if (name == "m_dspShadowOff")
        return &s.shadowOffset;
    if (name == "m_dspOutlineSize")
        return &s.outlineSize;
    if (name == "m_dspSpacingH")
        return &s.spacingH;
    return &s.spacingV;
}

// The stored style's field behind the spin box `box`.
double storedField(FormRig& rig, StyleKind kind, const QString& box)
{
    // fieldOf() needs a style it may point into, so the copy gets a name; the value is read before
    // that copy goes away.
    TextStyle s = storedStyle(rig, kind);
    return *fieldOf(s, box);
}

// Stores `value` in that field and opens the style dialog on it.
QTextStyleDlg* showStyleDlgWith(FormRig& rig, StyleKind kind, const QString& box, double value)
{
    // The value goes into the model before the dialog is made, because the dialog reads the style
    // when it is shown.
    TextStyle s = storedStyle(rig, kind);
    *fieldOf(s, box) = value;
    storeStyle(rig, kind, s);
    return showStyleDlg(rig, kind);
}

QList<bool> subtitleFlags(FormRig& rig)
{
    QList<bool> out;
    // config() returns a copy; the loop's reference to a member of it keeps that copy alive to the
    // end of the loop. Flags come in the order of the model's tracks, not of the combo box, which
    // has extra entries.
    for (const EVSubtitleTrack& t : rig.config().m_subtitleTracks)
        out << t.m_selected;
    return out;
}

// The audio counterpart of subtitleFlags(), again in track order: flag 0 belongs to the first
// track, whatever entries the list shows before it.
QList<bool> audioFlags(FormRig& rig)
{
    QList<bool> out;
    for (const EVAudioTrack& t : rig.config().m_audioTracks)
        out << t.m_selected;
    return out;
}

// A user's click on an entry's check box: the box toggles, then reports the click.
void clickTick(QCheckboxCombobox* list, int entry)
{
    // `entry` counts all entries of the list, the "No ..." and "All ..." ones included. A missing
    // box is reported as a failure and ends this helper, before the null pointer is used.
    QVERIFY(list->checkBox(entry));
    list->checkBox(entry)->click();
}

void typeInto(QLineEdit* box, const QString& text)
{
    // Works by key events, so the box sees a change after each key: replacing a value by "250"
    // passes through empty, 2, 25 and 250. With an empty text it just clears the box.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Position of the first package with this name, or -1. The tests look positions up by name, so a
// different order of packages does not break them.
int packageIndex(QAudioOperationForm& form, const QString& name)
{
    const QList<QFrameChunk*> list = form.audioEffectManager()->getFrameChunklist();
    for (int i = 0; i < list.size(); ++i)
        if (list[i]->name == name)
            return i;
    return -1;
}

} // namespace

void TestForms::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel Video Converter"));
}

// ---- Watermark ---------------------------------------------------------------------------

void TestForms::watermarkSlider_data()
{
    QTest::addColumn<bool>("text");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<uint>("alpha");
    QTest::addColumn<QString>("box");
    // The slider sends a fraction of its width. Half of 255 is 127.5, stored as 128, and 128 * 100
    // / 255 is 50.2, shown as 50. The ends give exactly 0 and 255.
    QTest::newRow("image half") << false << 0.5 << 128u << "50";
    QTest::newRow("image end") << false << 1.0 << 255u << "100";
    QTest::newRow("image start") << false << 0.0 << 0u << "0";
    QTest::newRow("text half") << true << 0.5 << 128u << "50";
    QTest::newRow("text start") << true << 0.0 << 0u << "0";
}

void TestForms::watermarkSlider()
{
    QFETCH(bool, text);
    QFETCH(double, fraction);
    QFETCH(uint, alpha);
    QFETCH(QString, box);
    // The form stays hidden, so nothing is loaded and the signal alone causes the change. The
    // slider's signal is sent directly, as if the handle had been dragged there.
    FormOnRig<QWatermarkOperationForm> on(VEEditConfig(), false);
    auto& [rig, form] = on;
    QZQBaseSlider* slider = text ? form.m_sliderTextAlpha : form.m_sliderAlpha;
    emit slider->sendProgressValue(fraction);
    const VEWatermarkSettings w = rig.config().m_watermark;
    QCOMPARE(text ? w.m_textPart.m_alpha : w.m_imagePart.m_alpha, alpha);
    // Text and picture have separate opacities. The untouched one must keep its default of 255,
    // which would catch a slider wired to the wrong part.
    QCOMPARE(text ? w.m_imagePart.m_alpha : w.m_textPart.m_alpha, 255u); // the other stays
    QCOMPARE((text ? form.m_leTextAlphaValue : form.m_leAlphaValue)->text(), box);
}

void TestForms::watermarkBox_data()
{
    QTest::addColumn<bool>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<uint>("alpha");
    QTest::addColumn<QString>("reloaded");
    // A typed percentage ends one lower after a reload. Typing 100 stores 254, and 254 * 100 / 255
    // is 99.6, which shows as 99; 50 stores 127, 49.8 percent, shown as 49. The slider's right end
    // stores 255 instead.
    QTest::newRow("100") << false << "100"
                         << "100" << 254u << "99";
    QTest::newRow("50") << true << "50"
                        << "50" << 127u << "49";
    // A number above 100 is replaced in the box itself, so text and stored opacity agree again.
    QTest::newRow("150 put back") << false << "150"
                                  << "100" << 254u << "99";
    QTest::newRow("emptied") << true << ""
                             << "" << 0u << "0";
}

void TestForms::watermarkBox()
{
    QFETCH(bool, text);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(uint, alpha);
    QFETCH(QString, reloaded);
    FormOnRig<QWatermarkOperationForm> on(VEEditConfig(), false);
    auto& [rig, form] = on;
    QZQLineEdit* box = text ? form.m_leTextAlphaValue : form.m_leAlphaValue;
    // Puts a known other text in first, so that clearing or typing is a real change in each row,
    // the emptied one included.
    box->setText(QStringLiteral("7"));
    typeInto(box, typed);
    QCOMPARE(box->text(), shown);
    const VEWatermarkSettings w = rig.config().m_watermark;
    QCOMPARE(text ? w.m_textPart.m_alpha : w.m_imagePart.m_alpha, alpha);
    // The slider behind the box counts in opacity steps from 0 to 255, not in percent, so it is
    // compared with the stored number.
    QCOMPARE((text ? form.m_sliderTextAlpha : form.m_sliderAlpha)->value(), double(alpha));
    // Reloading works the box text out again from the stored opacity, which is where the lost
    // percent appears.
    form.loadingSetting();
    QCOMPARE(box->text(), reloaded);
}

void TestForms::watermarkTextStamp()
{
    FormOnRig<QWatermarkOperationForm> on(VEEditConfig(), false); // it only keeps the model
    auto& [rig, form] = on;
    // With this switched on, a new watermark text takes the trim start as its first show time. The
    // trim start is set to a number that could not be a default.
    rig.model.setIsWatermarkAudioStartTime(true);
    rig.model.setTrimTimeNoSeekPlayer(5000000, 0);
    QSignalSpy pushes(&rig.model, &QVideoEditingSettings::emitWatermarkSettingsChange);
    QTextEdit* edit = form.m_leAddWKText->textEdit();
    QTest::keyClicks(edit, QStringLiteral("QV"));
    VEWatermarkSettings w = rig.config().m_watermark;
    QCOMPARE(QString::fromStdString(w.m_textPart.m_text), QStringLiteral("QV"));
    QCOMPARE(w.m_textPart.m_showStart, 5000000ull);
    QCOMPARE(pushes.count(), 2); // every keystroke writes the slot

    // The same text again (a change notice without a change) writes, but stamps nothing.
    rig.model.setTrimTimeNoSeekPlayer(9000000, 0);
    // Sends the change signal by hand with the text unchanged. The trim start has moved to 9000000
    // by now, so a second stamp would be seen, while the third write is expected.
    emit edit->textChanged();
    w = rig.config().m_watermark;
    QCOMPARE(w.m_textPart.m_showStart, 5000000ull);
    QCOMPARE(pushes.count(), 3);
}

void TestForms::watermarkLoadKeepsText()
{
    VEEditConfig c;
    // Text that looks like markup must be shown letter by letter. If the editor read it as rich
    // text, the tags would vanish from the box and then from the model.
    c.m_watermark.m_textPart.m_text = "<b>x</b>";
    c.m_watermark.m_textPart.m_alpha = 127;
    FormOnRig<QWatermarkOperationForm> on(c, false);
    auto& [rig, form] = on;
    // Watching starts before show(), so a write made while loading is counted. Opacity 127 is
    // shown as 49 percent; storing that back would shift the user's value just by opening the
    // form.
    QSignalSpy pushes(&rig.model, &QVideoEditingSettings::emitWatermarkSettingsChange);
    form.show();
    QCOMPARE(form.m_leAddWKText->textEdit()->toPlainText(), QStringLiteral("<b>x</b>"));
    QCOMPARE(form.m_leTextAlphaValue->text(), QStringLiteral("49"));
    QCOMPARE(pushes.count(), 0); // showing writes nothing back
    QCOMPARE(QString::fromStdString(rig.config().m_watermark.m_textPart.m_text),
             QStringLiteral("<b>x</b>"));
    QVERIFY(!form.m_btnDelete->isVisible());
}

void TestForms::watermarkImageAndReset()
{
    const QString png = writePicture(TestMedia::scratchDir("wm") + "/mark.png", Qt::green);
    FormOnRig<QWatermarkOperationForm> on(VEEditConfig(), false); // it only keeps the model
    auto& [rig, form] = on;
    // Makes a newly chosen picture take the trim start as its show time, checked further down as
    // 2000000.
    rig.model.setIsWatermarkAudioStartTime(true);
    rig.model.setTrimTimeNoSeekPlayer(2000000, 0);
    form.show();
    QSignalSpy opened(&form, &QWatermarkOperationForm::emitOpenDlg);

    // An empty path makes the answer reject the chooser, as the user's Cancel does.
    answerFileDialog(QString());
    form.onSetAddWKImg();
    QVERIFY(rig.config().m_watermark.m_imagePart.m_imageFile.empty()); // cancelled
    // One visit to the chooser sends this signal twice, and a cancelled one does too.
    QCOMPARE(opened.count(), 2);

    // The thumbnail is read in the background; a picture chosen meanwhile takes its place.
    const QString other = writePicture(TestMedia::scratchDir("wm") + "/other.png", Qt::blue);
    QSignalSpy thumbs(&form, &QWatermarkOperationForm::emitThumbnailShown);
    // The two choices follow each other without waiting for the first thumbnail. The result that
    // counts is the last one reported, which must be the second picture.
    answerFileDialog(png);
    form.onSetAddWKImg();
    answerFileDialog(other);
    form.onSetAddWKImg();
    // The first read may end while the second chooser is open; once the other picture is
    // chosen, its read is dropped.
    QVERIFY(thumbs.wait());
    QCOMPARE(thumbs.last().at(0).toString(), other);
    QVERIFY(form.m_btnAddWKImg->hasTagImg());
    answerFileDialog(png);
    form.onSetAddWKImg();
    // Checked before events are processed again: the old thumbnail has to go when the new picture
    // is chosen, not when the new one has been read.
    QVERIFY(!form.m_btnAddWKImg->hasTagImg()); // the other picture's is gone at once
    QVERIFY(thumbs.wait());
    QCOMPARE(thumbs.last().at(0).toString(), png);
    QVERIFY(form.m_btnAddWKImg->hasTagImg());
    VEWatermarkSettings w = rig.config().m_watermark;
    QCOMPARE(QString::fromStdString(w.m_imagePart.m_imageFile), png);
    QCOMPARE(w.m_imagePart.m_showStart, 2000000ull);
    QVERIFY(form.m_btnDelete->isVisible());

    QTest::mouseClick(form.m_btnDelete, Qt::LeftButton);
    // config() hands out copies, so the settings are read again after each action.
    w = rig.config().m_watermark;
    QVERIFY(w.m_imagePart.m_imageFile.empty());
    QCOMPARE(w.m_imagePart.m_showStart, 2000000ull); // the show times stay
    QVERIFY(!form.m_btnDelete->isVisible());

    QTest::keyClicks(form.m_leAddWKText->textEdit(), QStringLiteral("mark"));
    // Moves the text away from its defaults, so the Reset below has something to undo: opacity 0.2
    // of the range, and a text.
    emit form.m_sliderTextAlpha->sendProgressValue(0.2);
    w.m_textPart.m_spacingH = 0.05;
    QTest::mouseClick(form.m_buttonFrom->m_btnReset, Qt::LeftButton);
    w = rig.config().m_watermark;
    // Reset brings back the text part as a whole, both in the model and on the form: no text, full
    // opacity, no extra spacing and size 28. The box shows 100 since the stored opacity is 255.
    QVERIFY(w.m_textPart.m_text.empty());
    QCOMPARE(w.m_textPart.m_alpha, 255u);
    QCOMPARE(w.m_textPart.m_spacingH, 0.0);
    QCOMPARE(w.m_textPart.m_size, 28u);
    QVERIFY(form.m_leAddWKText->textEdit()->toPlainText().isEmpty());
    QCOMPARE(form.m_leTextAlphaValue->text(), QStringLiteral("100"));
}

// ---- Text style dialogs -------------------------------------------------------------------

void TestForms::styleSpin_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("set");
    // Each row starts from a stored value that differs from the one set, because a spin box
    // reports nothing when its value does not change.
    QTest::newRow("watermark 0.00 -> 0.01")
        << int(WatermarkStyle) << "m_dspSpacingH" << 0.0 << 0.01;
    QTest::newRow("subtitle 0.05 -> 0.06") << int(SubtitleStyle) << "m_dspSpacingV" << 0.05 << 0.06;
    QTest::newRow("subtitle 0.00 -> 0.02")
        << int(SubtitleStyle) << "m_dspOutlineSize" << 0.0 << 0.02;
    QTest::newRow("watermark shadow 0.5 -> 0.6")
        << int(WatermarkStyle) << "m_dspShadowOff" << 0.5 << 0.6;
}

void TestForms::styleSpin()
{
    QFETCH(int, kind);
    QFETCH(QString, box);
    QFETCH(double, start);
    QFETCH(double, set);
    FormRig rig;
    QScopedPointer<QTextStyleDlg> dlg(showStyleDlgWith(rig, StyleKind(kind), box, start));
    // setValue() sends the same change signal as the arrow buttons, and the dialog writes the
    // style at once. No OK is needed before the model is read.
    spinOf(*dlg, box)->setValue(set);
    QCOMPARE(storedField(rig, StyleKind(kind), box), set);
}

void TestForms::styleLoad_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("shown");
    QTest::addColumn<double>("after");
    // A box shows two decimals, so 0.123 appears as 0.12, and the finer stored value has to
    // survive being shown. Values outside 0 to 100 are different: they are brought to the nearest
    // end and stored that way.
    QTest::newRow("0.123 shows 0.12, stays")
        << int(SubtitleStyle) << "m_dspSpacingH" << 0.123 << 0.12 << 0.123;
    QTest::newRow("outline -1 clamped")
        << int(WatermarkStyle) << "m_dspOutlineSize" << -1.0 << 0.0 << 0.0;
    QTest::newRow("spacing 150 clamped")
        << int(SubtitleStyle) << "m_dspSpacingV" << 150.0 << 100.0 << 100.0;
    QTest::newRow("watermark 0.126 stays")
        << int(WatermarkStyle) << "m_dspShadowOff" << 0.126 << 0.13 << 0.126;
}

void TestForms::styleLoad()
{
    QFETCH(int, kind);
    QFETCH(QString, box);
    QFETCH(double, stored);
    QFETCH(double, shown);
    QFETCH(double, after);
    FormRig rig;
    // Nothing is clicked after the dialog opens, so what is compared comes from loading alone.
    QScopedPointer<QTextStyleDlg> dlg(showStyleDlgWith(rig, StyleKind(kind), box, stored));
    QCOMPARE(spinOf(*dlg, box)->value(), shown);
    QCOMPARE(storedField(rig, StyleKind(kind), box), after);
}

void TestForms::styleResetColourFont_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("watermark") << int(WatermarkStyle);
    QTest::newRow("subtitle") << int(SubtitleStyle);
}

void TestForms::styleResetColourFont()
{
    QFETCH(int, kind);
    FormRig rig;
    // Font, size, weight and colour are all moved away from the defaults, so it can be seen which
    // of them Reset touches.
    TextStyle s = storedStyle(rig, StyleKind(kind));
    s.font = "DejaVu Sans";
    s.size = 30;
    s.bold = 1;
    s.textColor = 0xFF00FF00u;
    storeStyle(rig, StyleKind(kind), s);
    QScopedPointer<QTextStyleDlg> dlg(showStyleDlg(rig, StyleKind(kind)));
    QCOMPARE(dlg->m_btnFont->text(), QStringLiteral("DejaVu Sans"));

    QTest::mouseClick(dlg->m_btnReset, Qt::LeftButton);
    s = storedStyle(rig, StyleKind(kind));
    // The dialog's Reset keeps size and weight, and puts back font, spacing and colour. Spacing
    // becomes 0.05 here, unlike the watermark form's own Reset, which gives 0.
    QCOMPARE(s.size, 30u);
    QCOMPARE(s.bold, 1u);
    QVERIFY(s.font.empty());
    QCOMPARE(s.spacingH, 0.05);
    QCOMPARE(s.spacingV, 0.05);
    QCOMPARE(s.textColor, 0xFFFFFFFFu);
    // An empty font name stands for the default font, shown by that word on the button and drawn
    // in Tahoma.
    QCOMPARE(dlg->m_btnFont->text(), QStringLiteral("Default"));
    QCOMPARE(dlg->m_btnFont->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(spinOf(*dlg, "m_dspSpacingH")->value(), 0.05);

    // A shadow colour with alpha 128 from the colour chooser; cancelling changes nothing.
    onModal("QColorDialog", [](QWidget* w) {
        auto* d = static_cast<QColorDialog*>(w);
        // Reset has left the shadow black at half opacity, and the chooser must open with that
        // alpha kept.
        QCOMPARE(d->currentColor(), QColor(0, 0, 0, 128)); // opens at the stored colour
        d->setCurrentColor(QColor(255, 0, 0, 128));
        d->accept();
    });
    QTest::mouseClick(dlg->m_btnShadowColor, Qt::LeftButton);
    // Colours are stored as alpha, red, green and blue, one byte each: alpha 128 is 0x80 and full
    // red 0xFF, which makes 0x80FF0000.
    QCOMPARE(storedStyle(rig, StyleKind(kind)).shadowColor, 0x80FF0000u);
    onModal("QColorDialog", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    QTest::mouseClick(dlg->m_btnShadowColor, Qt::LeftButton);
    QCOMPARE(storedStyle(rig, StyleKind(kind)).shadowColor, 0x80FF0000u);

    // Demi-bold counts as bold; the family comes back as chosen.
    QFont chosen;
    onModal("QFontDialog", [&chosen](QWidget* w) {
        auto* d = static_cast<QFontDialog*>(w);
        QFont f(QStringLiteral("DejaVu Serif"), 24);
        // In Qt's scale from 0 to 99, 63 is demi-bold and 57 medium. Weights above 57 count as
        // bold.
        f.setWeight(63);
        f.setItalic(true);
        d->setCurrentFont(f);
        // The dialog may settle on another font if the wanted one is not installed, so its own
        // answer is kept and used for the comparison.
        chosen = d->currentFont();
        d->accept();
    });
    QTest::mouseClick(dlg->m_btnFont, Qt::LeftButton);
    s = storedStyle(rig, StyleKind(kind));
    QCOMPARE(QString::fromStdString(s.font), chosen.family());
    QCOMPARE(s.bold, chosen.weight() > 57 ? 1u : 0u);
    QCOMPARE(s.size, unsigned(chosen.pointSize()));
    QCOMPARE(s.italic, 1u);
    QCOMPARE(dlg->m_btnFont->text(), chosen.family());
}

void TestForms::styleCloseKeepsChanges()
{
    FormRig rig;
    {
        QWatermartTextSettingDlg dlg;
        dlg.setEditSettings(&rig.model);
        dlg.show();
        QSignalSpy closed(&dlg, &QWatermartTextSettingDlg::emitDlgClose);
        dlg.m_dspOutlineSize->setValue(3.5);
        // The changes went into the model as they were made, so Cancel closes the dialog without
        // taking them back. The second block shows the same for OK, which differs in its result
        // code.
        QTest::mouseClick(dlg.m_btnCancel, Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!dlg.isVisible());
    }
    QCOMPARE(rig.config().m_watermark.m_textPart.m_outlineSize, 3.5);
    {
        QSubtitleSettingDlg dlg;
        dlg.setEditSettings(&rig.model);
        dlg.show();
        dlg.m_dspOutlineSize->setValue(2.5);
        QTest::mouseClick(dlg.m_btnOK, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    QCOMPARE(rig.config().m_subtitleSettings.m_outlineSize, 2.5);
}

// ---- Subtitle ------------------------------------------------------------------------------

void TestForms::subtitleList_data()
{
    QTest::addColumn<bool>("lossless");
    QTest::addColumn<int>("embedded");
    QTest::addColumn<bool>("file");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<ListState>("shown");
    const QString none = "No Subtitle", cc = "Video Internet CC", all = "All Subtitle";
    // The type tells where subtitles come from: -1 none, -2 the video's captions, -3 a file, 0 a
    // track of the video. An index counts the model's tracks, added files included. In the list,
    // "No Subtitle" is entry 0, tracks follow, then captions, then files, so with two tracks the
    // file at index 2 is entry 2 + 2 = 4.
    QTest::newRow("none, captions")
        << false << 0 << false << -2 << 0 << ListState{{none, cc}, 1, {1}};
    QTest::newRow("none, no subtitle")
        << false << 0 << false << -1 << 0 << ListState{{none, cc}, 0, {0}};
    QTest::newRow("2+1, second track")
        << false << 2 << true << 0 << 1
        << ListState{{none, "Track 1", "Track 2", cc, "movie (SRT)"}, 2, {2}};
    QTest::newRow("2+1, the file")
        << false << 2 << true << -3 << 2
        << ListState{{none, "Track 1", "Track 2", cc, "movie (SRT)"}, 4, {4}};
    // In lossless mode several tracks can be ticked, so an "All Subtitle" entry takes place 1 and
    // tracks start at 2. Captions and files are left out.
    QTest::newRow("lossless 2+1, both ticked")
        << true << 2 << true << 0 << 0
        << ListState{{none, all, "Track 1", "Track 2"}, 2, {1, 2, 3}};
    QTest::newRow("lossless, none") << true << 0 << false << -1 << 0 << ListState{{none}, 0, {0}};
    // Added files are not listed in the lossless mode: no "All" over an empty list.
    QTest::newRow("lossless, only a file")
        << true << 0 << true << 0 << 0 << ListState{{none}, 0, {0}};
}

void TestForms::subtitleList()
{
    QFETCH(bool, lossless);
    QFETCH(int, embedded);
    QFETCH(bool, file);
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(ListState, shown);
    VEEditConfig c;
    c.m_bLossless = lossless;
    c.m_subtitleTracks =
        subtitleTracks(embedded, file ? QStringList{"/subs/movie.srt"} : QStringList());
    // Ticks on tracks are set for the lossless rows; the other rows choose by type and index
    // alone.
    for (int i = 0; i < embedded && lossless; ++i)
        c.m_subtitleTracks[i].m_selected = true;
    c.m_programValue.subtlType = type;
    c.m_programValue.m_subtitleTrackPos = index;
    c.m_programValue.m_subtitleCount = embedded;
    // The path is set in every row, so an empty path box in the others shows that the form goes by
    // the type and not by a leftover file name.
    c.m_programValue.m_subtitleFile = "/subs/movie.srt";
    FormOnRig<QSubtitleOperationForm> on(c);
    auto& [rig, form] = on;
    QCOMPARE(stateOf(form.m_cbbSubtitleList), shown);
    QCOMPARE(form.m_btnSetFamily->isEnabled(), !lossless);
    QCOMPARE(form.m_leFamilyPath->text(),
             type == -3 ? QStringLiteral("/subs/movie.srt") : QString());
    // Loading leaves the choice as it was.
    QCOMPARE(rig.config().m_programValue.subtlType, type);
}

void TestForms::subtitleChoice()
{
    VEEditConfig c;
    c.m_subtitleTracks = subtitleTracks(2, {"/subs/movie.srt"});
    // The first track gets the same label as the "No Subtitle" entry. A form that went by the text
    // would take it for no choice at all, so the position has to decide.
    c.m_subtitleTracks[0].m_track.m_label = "No Subtitle"; // a track may carry any name
    c.m_programValue.m_subtitleCount = 2;
    FormOnRig<QSubtitleOperationForm> on(c);
    auto& [rig, form] = on;
    QCheckboxCombobox* list = form.m_cbbSubtitleList;

    // Entry 4 is the added file, which is track 2 in the model: entry 0 and the captions entry at
    // 3 have no track. Choosing it also moves the selected flag to that track.
    list->setCurrentIndex(4);
    VEProgramValueInfo p = rig.config().m_programValue;
    QCOMPARE(p.subtlType, -3);
    QCOMPARE(p.m_subtitleTrackPos, 2);
    QCOMPARE(QString::fromStdString(p.m_subtitleFile), QStringLiteral("/subs/movie.srt"));
    QCOMPARE(form.m_leFamilyPath->text(), QStringLiteral("/subs/movie.srt"));
    QCOMPARE(subtitleFlags(rig), (QList<bool>{false, false, true}));

    list->setCurrentIndex(1); // the track named "No Subtitle" is a track
    p = rig.config().m_programValue;
    QCOMPARE(p.subtlType, 0);
    QCOMPARE(p.m_subtitleTrackPos, 0);
    QVERIFY(form.m_leFamilyPath->text().isEmpty());
    QCOMPARE(subtitleFlags(rig), (QList<bool>{true, false, false}));

    // Entry 3, the captions, is no track, so only the type shows it. Entry 0 after it must leave
    // no track flagged.
    list->setCurrentIndex(3);
    QCOMPARE(rig.config().m_programValue.subtlType, -2);
    list->setCurrentIndex(0);
    QCOMPARE(rig.config().m_programValue.subtlType, -1);
    QCOMPARE(subtitleFlags(rig), (QList<bool>{false, false, false}));
}

void TestForms::subtitleAddFile()
{
    // The name has two dots on purpose: only the last suffix is taken off for the label, which
    // gives "movie.en (SRT)".
    const QString srt = writeFile(TestMedia::scratchDir("subs") + "/movie.en.srt",
                                  "1\n00:00:00,000 --> 00:00:02,000\nHi\n");
    VEEditConfig c;
    c.m_subtitleTracks = subtitleTracks(2);
    c.m_programValue.m_subtitleCount = 2;
    FormOnRig<QSubtitleOperationForm> on(c);
    auto& [rig, form] = on;
    answerFileDialog(srt);
    QTest::mouseClick(form.m_btnSetFamily, Qt::LeftButton);
    QCOMPARE(entries(form.m_cbbSubtitleList).last(), QStringLiteral("movie.en (SRT)"));
    // The new file goes to the end of the list and is chosen at once. In the model it is track 2,
    // right after the two tracks of the video.
    QCOMPARE(form.m_cbbSubtitleList->currentIndex(), form.m_cbbSubtitleList->count() - 1);
    VEEditConfig after = rig.config();
    QCOMPARE(after.m_subtitleTracks.size(), 3);
    QCOMPARE(after.m_subtitleTracks[2].m_track.m_kind, 1);
    QCOMPARE(QString::fromStdString(after.m_subtitleTracks[2].m_track.m_filePath), srt);
    QCOMPARE(after.m_programValue.subtlType, -3);
    QCOMPARE(after.m_programValue.m_subtitleTrackPos, 2);
    QCOMPARE(QString::fromStdString(after.m_programValue.m_subtitleFile), srt);
    QCOMPARE(form.m_leFamilyPath->text(), srt);

    // The same path again changes nothing; a later load keeps the file listed and chosen.
    answerFileDialog(srt);
    form.onSetFamily();
    QCOMPARE(rig.config().m_subtitleTracks.size(), 3);
    // Loading builds the list anew from the model. The file has to be found there, not just in the
    // combo box.
    form.loadingSetting();
    QCOMPARE(form.m_cbbSubtitleList->currentText(), QStringLiteral("movie.en (SRT)"));
}

void TestForms::subtitleLosslessReset_data()
{
    QTest::addColumn<int>("tracks");
    QTest::addColumn<QList<bool>>("flags");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("ticks");
    // Reset depends on the number of tracks: a single track is switched off, with type and index
    // at -1, while two are both ticked, with "All Subtitle" at entry 1 and index 0.
    QTest::newRow("one track") << 1 << QList<bool>{false} << -1 << -1 << QList<int>{0};
    QTest::newRow("two tracks") << 2 << QList<bool>{true, true} << 0 << 0 << QList<int>{1, 2, 3};
}

void TestForms::subtitleLosslessReset()
{
    QFETCH(int, tracks);
    QFETCH(QList<bool>, flags);
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(QList<int>, ticks);
    VEEditConfig c;
    c.m_bLossless = true;
    c.m_subtitleTracks = subtitleTracks(tracks);
    // Only the first track is ticked at the start, so both rows have to change something: one
    // track loses its tick, and with two the second gains one.
    c.m_subtitleTracks[0].m_selected = true;
    c.m_programValue.subtlType = 0;
    c.m_programValue.m_subtitleTrackPos = 0;
    c.m_programValue.m_subtitleCount = tracks;
    c.m_subtitleSettings.m_alpha = 10;
    FormOnRig<QSubtitleOperationForm> on(c);
    auto& [rig, form] = on;
    QTest::mouseClick(form.m_buttonFrom->m_btnReset, Qt::LeftButton);
    const VEEditConfig after = rig.config();
    QCOMPARE(subtitleFlags(rig), flags);
    QCOMPARE(after.m_programValue.subtlType, type);
    QCOMPARE(after.m_programValue.m_subtitleTrackPos, index);
    QCOMPARE(ticked(form.m_cbbSubtitleList), ticks);
    // Reset also brings the style back, here the opacity from 10 to full.
    QCOMPARE(after.m_subtitleSettings.m_alpha, 255u);
}

void TestForms::subtitleNoneThenTick()
{
    VEEditConfig c;
    c.m_bLossless = true;
    c.m_subtitleTracks = subtitleTracks(2);
    c.m_subtitleTracks[0].m_selected = c.m_subtitleTracks[1].m_selected = true;
    c.m_programValue.subtlType = 0;
    c.m_programValue.m_subtitleCount = 2;
    FormOnRig<QSubtitleOperationForm> on(c);
    auto& [rig, form] = on;
    QCheckboxCombobox* list = form.m_cbbSubtitleList;

    // Entries are 0 none, 1 all, 2 and 3 the tracks. Ticking "No Subtitle" clears the others, in
    // the list and in the model.
    clickTick(list, 0);
    QCOMPARE(ticked(list), QList<int>{0});
    QCOMPARE(subtitleFlags(rig), (QList<bool>{false, false}));
    QCOMPARE(rig.config().m_programValue.subtlType, -1);

    // A ticked track takes the tick off "No Subtitle". The stored index is that of the first
    // ticked track: 1 now, and 0 once the first track is ticked as well.
    clickTick(list, 3); // the second track
    QCOMPARE(ticked(list), QList<int>{3});
    QCOMPARE(subtitleFlags(rig), (QList<bool>{false, true}));
    QCOMPARE(rig.config().m_programValue.subtlType, 0);
    QCOMPARE(rig.config().m_programValue.m_subtitleTrackPos, 1);

    clickTick(list, 2);
    QCOMPARE(ticked(list), (QList<int>{1, 2, 3})); // all ticked: "All Subtitle" follows
    QCOMPARE(rig.config().m_programValue.m_subtitleTrackPos, 0);

    // The list may not end up with nothing ticked: when the last track goes off, "No Subtitle"
    // comes back and the type returns to -1.
    clickTick(list, 2);
    clickTick(list, 3); // the last one off
    QCOMPARE(ticked(list), QList<int>{0});
    QCOMPARE(rig.config().m_programValue.subtlType, -1);

    clickTick(list, 1); // "All Subtitle"
    QCOMPARE(subtitleFlags(rig), (QList<bool>{true, true}));
    QCOMPARE(rig.config().m_programValue.subtlType, 0);
}

void TestForms::subtitleScaleAndBoxes_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("input");
    QTest::addColumn<uint>("scale");
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("slider");
    // The slider has 200 steps. Up to 100 one step is one percent: 0.25 * 200 = 50. Near the
    // middle it settles on 100, so 0.495, step 99, gives 100. The left end gives 1, not 0.
    QTest::newRow("slider 49.5 %") << "slider"
                                   << "0.495" << 100u << "100" << -1.0;
    QTest::newRow("slider right end") << "slider"
                                      << "1" << 400u << "400" << -1.0;
    QTest::newRow("slider left end") << "slider"
                                     << "0" << 1u << "1" << -1.0;
    QTest::newRow("slider quarter") << "slider"
                                    << "0.25" << 50u << "50" << -1.0;
    // Above 100 a slider step is worth three percent: 250 is 100 + 150 / 3 = step 150, and the top
    // scale of 400 is step 200. The -1 in the slider rows means that the position is not compared.
    QTest::newRow("box 250") << "box"
                             << "250" << 250u << "250" << 150.0;
    QTest::newRow("box 999") << "box"
                             << "999" << 400u << "400" << 200.0;
    QTest::newRow("box 80") << "box"
                            << "80" << 80u << "80" << 80.0;
}

void TestForms::subtitleScaleAndBoxes()
{
    QFETCH(QString, control);
    QFETCH(QString, input);
    QFETCH(uint, scale);
    QFETCH(QString, box);
    QFETCH(double, slider);
    FormOnRig<QSubtitleOperationForm> on;
    auto& [rig, form] = on;
    if (control == "slider")
        emit form.m_sliderScale->sendProgressValue(input.toDouble());
    else
        typeInto(form.m_leScaleValue, input);
    const VESubtitleSettings s = rig.config().m_subtitleSettings;
    // One control sets both directions, so width and height of the text have to stay equal.
    QCOMPARE(s.m_scaleX, scale);
    QCOMPARE(s.m_scaleY, scale);
    QCOMPARE(form.m_leScaleValue->text(), box);
    if (slider >= 0)
        QCOMPARE(form.m_sliderScale->value(), slider);
    form.loadingSetting(); // a stored scale loads back the same way
    QCOMPARE(form.m_leScaleValue->text(), QString::number(scale));
}

void TestForms::subtitlePlacement()
{
    FormOnRig<QSubtitleOperationForm> on;
    auto& [rig, form] = on;
    QVERIFY(form.m_rbtnBottom->isChecked());
    QTest::mouseClick(form.m_rbtnTop, Qt::LeftButton);
    // The buttons store 16 for the top and 32 for the middle; the bottom is the default.
    QCOMPARE(rig.config().m_subtitleSettings.m_align, 16);
    QTest::mouseClick(form.m_rbtnMiddle, Qt::LeftButton);
    QCOMPARE(rig.config().m_subtitleSettings.m_align, 32);

    typeInto(form.m_leAlphaValue, "50");
    // Opacity follows the same rule as for the watermark: 50 typed is 127 stored, and 49 after the
    // reload further down.
    QCOMPARE(rig.config().m_subtitleSettings.m_alpha, 127u);
    QCOMPARE(form.m_sliderAlpha->value(), 127.0);
    typeInto(form.m_lePositionValue, "100");
    // The margin is stored as a fraction, so 100 percent is 1.0, while its slider has ten steps to
    // a percent and stands at 1000.
    QCOMPARE(rig.config().m_subtitleSettings.m_marginV, 1.0);
    QCOMPARE(form.m_sliderPosition->value(), 1000.0);
    form.loadingSetting();
    QCOMPARE(form.m_leAlphaValue->text(), QStringLiteral("49"));
    QVERIFY(form.m_rbtnMiddle->isChecked());
}

// ---- Audio ---------------------------------------------------------------------------------

void TestForms::audioList_data()
{
    QTest::addColumn<bool>("lossless");
    QTest::addColumn<int>("tracks");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<ListState>("shown");
    // Type 0 asks for a track, but with no tracks the list can only stand on "No Audio", and
    // lossless mode adds no "All Audio" then. Track index 2 is entry 3, since entry 0 is "No
    // Audio".
    QTest::newRow("no tracks") << false << 0 << 0 << 0 << ListState{{"No Audio"}, 0, {0}};
    QTest::newRow("no tracks, lossless") << true << 0 << 0 << 0 << ListState{{"No Audio"}, 0, {0}};
    QTest::newRow("third track") << false << 3 << 0 << 2
                                 << ListState{
                                        {"No Audio", "Audio 1", "Audio 2", "Audio 3"}, 3, {3}};
    // Type -1 wins over the index: track 1 is still named, yet "No Audio" is shown.
    QTest::newRow("no audio") << false << 2 << -1 << 1
                              << ListState{{"No Audio", "Audio 1", "Audio 2"}, 0, {0}};
}

void TestForms::audioList()
{
    QFETCH(bool, lossless);
    QFETCH(int, tracks);
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(ListState, shown);
    VEEditConfig c;
    c.m_bLossless = lossless;
    // The tracks' own flags stay off, so outside lossless mode the shown entry comes from type and
    // index.
    c.m_audioTracks = audioTracks(tracks, false);
    c.m_programValue.audioType = type;
    c.m_programValue.m_audioTrackPos = index;
    FormOnRig<QAudioOperationForm> on(c);
    auto& [rig, form] = on;
    QCOMPARE(stateOf(form.m_cbbAudioList), shown);
}

void TestForms::audioTickCascade()
{
    VEEditConfig c;
    c.m_bLossless = true;
    c.m_audioTracks = audioTracks(3, true);
    c.m_programValue.audioType = 0;
    FormOnRig<QAudioOperationForm> on(c);
    auto& [rig, form] = on;
    QCheckboxCombobox* list = form.m_cbbAudioList;
    // In lossless mode track n is entry n + 2. Type 0 with all tracks selected ticks "All Audio"
    // too, but not "No Audio".
    QCOMPARE(entries(list),
             (QStringList{"No Audio", "All Audio", "Audio 1", "Audio 2", "Audio 3"}));
    QCOMPARE(ticked(list), (QList<int>{1, 2, 3, 4}));

    // Taking one track off also takes the tick off "All Audio". The index moves to the first track
    // still ticked, number 1.
    clickTick(list, 2);
    QCOMPARE(ticked(list), (QList<int>{3, 4}));
    QCOMPARE(audioFlags(rig), (QList<bool>{false, true, true}));
    QCOMPARE(rig.config().m_programValue.audioType, 0);
    QCOMPARE(rig.config().m_programValue.m_audioTrackPos, 1);

    // With the last two tracks off nothing is left, so the form goes back to "No Audio" by itself.
    clickTick(list, 3);
    clickTick(list, 4);
    QCOMPARE(ticked(list), QList<int>{0});
    QCOMPARE(rig.config().m_programValue.audioType, -1);

    // "All Audio" selects each track again and clears "No Audio"; the index returns to the first
    // one.
    clickTick(list, 1);
    QCOMPARE(audioFlags(rig), (QList<bool>{true, true, true}));
    QCOMPARE(ticked(list), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(rig.config().m_programValue.audioType, 0);
    QCOMPARE(rig.config().m_programValue.m_audioTrackPos, 0);

    clickTick(list, 0);
    QCOMPARE(audioFlags(rig), (QList<bool>{false, false, false}));
    QCOMPARE(rig.config().m_programValue.audioType, -1);

    // The player follows the choice.
    EditFixture::Log log;
    // The log is started just before this click. Entry 4 is track 2, and that track number must
    // reach the player.
    clickTick(list, 4);
    QCOMPARE(log.last("wyc_player_set_audio_index"), QStringLiteral("2"));
}

void TestForms::audioVolume_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("box");
    QTest::addColumn<uint>("volume");
    QTest::addColumn<uint>("weight");
    // Volume goes up to 200 percent and the music's weight up to 100; larger typed numbers are cut
    // to that. A slider fraction is cut down, not rounded: 0.999 * 200 is 199.8 and gives 199. In
    // the weight rows the volume column is not used.
    QTest::newRow("volume box 250") << "volume box"
                                    << "250"
                                    << "200" << 200u << 50u;
    QTest::newRow("volume box 50") << "volume box"
                                   << "50"
                                   << "50" << 50u << 50u;
    QTest::newRow("volume slider 0.999") << "volume slider"
                                         << "0.999"
                                         << "199" << 199u << 50u;
    QTest::newRow("volume slider 0.5") << "volume slider"
                                       << "0.5"
                                       << "100" << 100u << 50u;
    QTest::newRow("weight box 150") << "weight box"
                                    << "150"
                                    << "100" << 100u << 100u;
    QTest::newRow("weight slider 0.3") << "weight slider"
                                       << "0.3"
                                       << "30" << 100u << 30u;
}

void TestForms::audioVolume()
{
    QFETCH(QString, control);
    QFETCH(QString, input);
    QFETCH(QString, box);
    QFETCH(uint, volume);
    QFETCH(uint, weight);
    VEEditConfig c;
    // Both volumes start at 120, a number in none of the rows, so a value that was not written is
    // noticed.
    c.m_audioSettings.m_volume = 120;
    c.m_audioBackground.m_volume = 120;
    FormOnRig<QAudioOperationForm> on(c);
    auto& [rig, form] = on;
    const bool isVolume = control.startsWith("volume");
    if (control.endsWith("box"))
        typeInto(isVolume ? form.m_leVolumeValue : form.m_leBgVoiceValue, input);
    else
        emit(isVolume ? form.m_sliderVolume : form.m_sliderBgVoice)
            ->sendProgressValue(input.toDouble());
    QCOMPARE((isVolume ? form.m_leVolumeValue : form.m_leBgVoiceValue)->text(), box);
    const VEEditConfig after = rig.config();
    if (isVolume) {
        QCOMPARE(after.m_audioSettings.m_volume, volume);
        // The main volume sets that of the background music too, while the weight has its own
        // control and leaves both alone.
        QCOMPARE(after.m_audioBackground.m_volume, volume); // the music follows
        // The slider's place is checked for typed values only. In the slider rows its signal is
        // sent by hand, which does not move the handle.
        if (control.endsWith("box"))
            QCOMPARE(form.m_sliderVolume->value(), double(volume));
    } else {
        QCOMPARE(after.m_audioSettings.m_volume, 120u);
    }
    QCOMPARE(after.m_audioBackground.m_weight, weight);
}

void TestForms::audioEffectKeepsVolume()
{
    FormOnRig<QAudioOperationForm> on;
    auto& [rig, form] = on;
    const int high = packageIndex(form, "High");
    const int bass = packageIndex(form, "Bass");
    QVERIFY(high >= 0 && bass >= 0);
    typeInto(form.m_leVolumeValue, "150");

    EditFixture::Log log;
    // Sends the list's signal as a click on the package would. The package brings its own rate and
    // equalizer, but the volume typed before must stay and be the one sent to the player.
    emit form.m_effectsList->currentIndexChanged(high);
    VEAudioSettings a = rig.config().m_audioSettings;
    QCOMPARE(a.m_volume, 150u); // the user's volume stays
    QCOMPARE(a.m_rate, 125u);
    QCOMPARE(a.m_speed, 100u);
    QCOMPARE(a.m_soundEffect, unsigned(high));
    QCOMPARE(a.m_equalize.m_count, 0u);
    QCOMPARE(log.last("wyc_player_set_audio_volume"), QStringLiteral("150"));
    QCOMPARE(log.last("wyc_player_set_audio_rate"), QStringLiteral("125"));

    emit form.m_effectsList->currentIndexChanged(bass);
    a = rig.config().m_audioSettings;
    QCOMPARE(a.m_volume, 150u);
    // The rate falls back to 100, so a new package replaces the last one and does not add to it.
    // This one works through four equalizer bands, from 60 to 1000, instead of the rate.
    QCOMPARE(a.m_rate, 100u);
    QCOMPARE(a.m_equalize.m_count, 4u);
    QCOMPARE(a.m_equalize.m_frequencies[0], 60.0);
    QCOMPARE(a.m_equalize.m_gains[0], 6.0);
    QCOMPARE(a.m_equalize.m_frequencies[3], 1000.0);

    // A position beyond the list is ignored and the former package stays stored.
    emit form.m_effectsList->currentIndexChanged(99); // no package there
    QCOMPARE(rig.config().m_audioSettings.m_soundEffect, unsigned(bass));
}

void TestForms::audioLoadMarksOnlyApplied()
{
    {
        FormOnRig<QAudioOperationForm> on;
        auto& [rig, form] = on;
        QCOMPARE(form.m_effectsList->getCurrentIndex(), -1); // nothing applied, nothing marked
    }
    // This form has no model; it serves to find the package's position, which is needed before the
    // config is filled.
    QAudioOperationForm scan;
    const int high = packageIndex(scan, "High");
    VEEditConfig c;
    // Effect number and rate are both set to what the package applies. The block above shows the
    // other case: with default settings no package is marked, though the effect field holds a
    // number.
    c.m_audioSettings.m_rate = 125;
    c.m_audioSettings.m_soundEffect = unsigned(high);
    FormOnRig<QAudioOperationForm> on(c);
    auto& [rig, form] = on;
    QCOMPARE(form.m_effectsList->getCurrentIndex(), high);
}

void TestForms::audioMusicAndReset()
{
    const QString music = writeFile(TestMedia::scratchDir("music") + "/bed.mp3", "not really");
    VEEditConfig c;
    c.m_audioTracks = audioTracks(2, false);
    // The second track is chosen and repeat is off, both unlike the defaults, so the Reset further
    // down has to change them.
    c.m_audioTracks[1].m_selected = true;
    c.m_programValue.audioType = 0;
    c.m_programValue.m_audioTrackPos = 1;
    c.m_audioBackground.m_loop = 0;
    FormRig rig(c);
    rig.model.setIsWatermarkAudioStartTime(true);
    rig.model.setTrimTimeNoSeekPlayer(5000000, 0);
    QAudioOperationForm form;
    form.setEditSettings(&rig.model);
    form.show();
    QVERIFY(!form.m_cbxRepeat->isChecked());

    answerFileDialog(music);
    QTest::mouseClick(form.m_btnSetBgVoice, Qt::LeftButton);
    VEAudioBackgroundSettings b = rig.config().m_audioBackground;
    QCOMPARE(QString::fromStdString(b.m_file), music);
    // The trim start becomes the start of the music; the end stays 0, as no trim end was set.
    QCOMPARE(b.m_showStart, 5000000ull);
    QCOMPARE(b.m_showEnd, 0ull);
    QCOMPARE(form.m_leBgVoicePath->text(), music);

    QTest::mouseClick(form.m_cbxRepeat, Qt::LeftButton);
    QCOMPARE(rig.config().m_audioBackground.m_loop, 1u);

    // The same file again is not loaded again.
    rig.model.setTrimTimeNoSeekPlayer(7000000, 0);
    answerFileDialog(music);
    // The trim start was moved to 7000000 before this, so choosing the same file anew would show
    // as a changed start time.
    form.onSetBgVoice();
    QCOMPARE(rig.config().m_audioBackground.m_showStart, 5000000ull);

    typeInto(form.m_leVolumeValue, "180");
    QTest::mouseClick(form.m_buttonFrom->m_btnReset, Qt::LeftButton);
    const VEEditConfig after = rig.config();
    // Reset removes the music, turns repeat on and sets weight 50 and volume 100. The first track
    // is chosen, not "No Audio": entry 1 in the list, index 0 in the model.
    QVERIFY(after.m_audioBackground.m_file.empty());
    QCOMPARE(after.m_audioBackground.m_loop, 1u);
    QCOMPARE(after.m_audioBackground.m_weight, 50u);
    QCOMPARE(after.m_audioSettings.m_volume, 100u);
    QCOMPARE(after.m_programValue.audioType, 0);
    QCOMPARE(after.m_programValue.m_audioTrackPos, 0);
    QCOMPARE(audioFlags(rig), (QList<bool>{true, false}));
    QVERIFY(form.m_leBgVoicePath->text().isEmpty());
    QVERIFY(form.m_cbxRepeat->isChecked());
    QCOMPARE(form.m_leBgVoiceValue->text(), QStringLiteral("50"));
    QCOMPARE(form.m_leVolumeValue->text(), QStringLiteral("100"));
    QCOMPARE(form.m_cbbAudioList->currentIndex(), 1);
    QCOMPARE(form.m_effectsList->getCurrentIndex(), -1);
}

// ---- Tag -----------------------------------------------------------------------------------

void TestForms::tagLoadAndTyping()
{
    VEEditConfig c;
    // One field has both parts, the next has a single number with a leading zero, and the year has
    // to be taken from a full date. The accents show whether text passes through UTF-8 unharmed.
    c.m_audioTag.m_disc = "1/2";
    c.m_audioTag.m_track = "05";
    c.m_audioTag.m_date = "2016-03-01";
    c.m_audioTag.m_genre = "Électro";
    c.m_audioTag.m_title = "Título";
    FormOnRig<QAudioTagForm> on(c);
    auto& [rig, form] = on;
    QCOMPARE(form.m_editDisc1->text(), QStringLiteral("1"));
    QCOMPARE(form.m_editDisc2->text(), QStringLiteral("2"));
    QCOMPARE(form.m_editTrack1->text(), QStringLiteral("05"));
    QCOMPARE(form.m_editTrack2->text(), QStringLiteral("0"));
    QCOMPARE(form.m_editYear->text(), QStringLiteral("2016"));
    QCOMPARE(form.m_editGenre->currentText(), QStringLiteral("Électro"));
    QCOMPARE(form.m_editTitle->text(), QStringLiteral("Título"));
    VEAudioTagInfo t = rig.config().m_audioTag;
    // Loading tidies the stored track: "05" still stands in the box, but the tag holds "5",
    // without a second part because that box is 0.
    QCOMPARE(QString::fromStdString(t.m_track), QStringLiteral("5"));
    QCOMPARE(QString::fromStdString(t.m_year), QStringLiteral("2016"));
    QCOMPARE(QString::fromStdString(t.m_disc), QStringLiteral("1/2"));
    QCOMPARE(QString::fromStdString(t.m_genre), QStringLiteral("Électro"));

    typeInto(form.m_editTrack1, "03");
    typeInto(form.m_editTrack2, "012");
    typeInto(form.m_editTitle, "A title");
    // The letter is dropped while typing and the digits around it are kept, which leaves "201".
    typeInto(form.m_editYear, "2x01"); // letters are refused
    // Without a first number the whole disc value goes, although the second box still holds 2. The
    // direct call at the end shows the same rule for "0" and "5".
    typeInto(form.m_editDisc1, "");
    form.m_editGenre->setEditText(QStringLiteral("Hip Hop/Rap"));
    QTest::keyClicks(form.m_editComments->textEdit(), QStringLiteral("two"));
    // The Return key has to become a plain line feed in the stored comment.
    QTest::keyClick(form.m_editComments->textEdit(), Qt::Key_Return);
    QTest::keyClicks(form.m_editComments->textEdit(), QStringLiteral("lines"));
    t = rig.config().m_audioTag;
    QCOMPARE(QString::fromStdString(t.m_track), QStringLiteral("3/12"));
    QCOMPARE(QString::fromStdString(t.m_title), QStringLiteral("A title"));
    QCOMPARE(QString::fromStdString(t.m_year), QStringLiteral("201"));
    QVERIFY(t.m_disc.empty());
    QCOMPARE(QString::fromStdString(t.m_genre), QStringLiteral("Hip Hop/Rap"));
    QCOMPARE(QString::fromStdString(t.m_comment), QStringLiteral("two\nlines"));

    QString first = "0", second = "0";
    // A part that is missing leaves the caller's value alone, so both strings start as "0": from
    // "/7" only the second is filled.
    QAudioTagForm::analysisTrackValue("/7", first, second);
    QCOMPARE(first + "|" + second, QStringLiteral("0|7"));
    QCOMPARE(QAudioTagForm::getDiscAndTrackStr("0", "5"), QString());
}

void TestForms::tagCover()
{
    const QString dir = TestMedia::scratchDir("covers");
    // Named like a picture but holding text, so a check of the suffix alone would let it in.
    const QString text = writeFile(dir + "/notes.jpg", "not a picture");
    const QString png = writePicture(dir + "/cover.png", Qt::red, 32);
    FormOnRig<QAudioTagForm> on;
    auto& [rig, form] = on;
    QVERIFY(!form.m_btnDelete->isVisible());

    answerFileDialog(text);
    QTest::mouseClick(form.m_btnTagImg, Qt::LeftButton);
    QCOMPARE(rig.config().m_audioTag.m_coverSize, 0u); // no picture, nothing stored
    QVERIFY(!form.m_btnDelete->isVisible());

    answerFileDialog(png);
    QTest::mouseClick(form.m_btnTagImg, Qt::LeftButton);
    VEAudioTagInfo t = rig.config().m_audioTag;
    QFile f(png);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The cover is the file's bytes unchanged, not a picture saved again, and its size is kept
    // beside it. Both have to be set and cleared together.
    QCOMPARE(QByteArray::fromStdString(t.m_cover), f.readAll());
    QCOMPARE(t.m_coverSize, unsigned(f.size()));
    QVERIFY(form.m_btnDelete->isVisible());
    QCOMPARE(form.getThumbnailPath(), png);
    // The folder of the last chosen cover is remembered in a static member, shared by the forms of
    // the process.
    QCOMPARE(QAudioTagForm::g_path, dir);

    QTest::mouseClick(form.m_btnDelete, Qt::LeftButton);
    t = rig.config().m_audioTag;
    QVERIFY(t.m_cover.empty());
    QCOMPARE(t.m_coverSize, 0u);
    QVERIFY(form.getThumbnailPath().isEmpty());
    QVERIFY(!form.m_btnDelete->isVisible());
}

// ---- Snapshot settings ----------------------------------------------------------------------

void TestForms::captureFormat_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("afterOk");
    // Entry 0 is JPG and entry 1 PNG. The stored word is compared with its case, so "png" is not
    // recognised, falls back to entry 0, and OK then stores JPG over it.
    QTest::newRow("PNG") << "PNG" << 1 << "PNG";
    QTest::newRow("png, another case") << "png" << 0 << "JPG";
    QTest::newRow("JPG") << "JPG" << 0 << "JPG";
}

void TestForms::captureFormat()
{
    QFETCH(QString, stored);
    QFETCH(int, entry);
    QFETCH(QString, afterOk);
    QVedioEditSettingXml::getCaptureImgSuffix(); // the file is written by its first read
    QVedioEditSettingXml::setCaptureImgSuffix(stored);
    QCaptureSettingDlg dlg;
    QCOMPARE(dlg.m_cmbFormat->currentIndex(), entry);
    dlg.show();
    QTest::mouseClick(dlg.m_btnOk, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(QVedioEditSettingXml::getCaptureImgSuffix(), afterOk);
}

void TestForms::captureFolder()
{
    const QString base = TestMedia::scratchDir("snapshots");
    // A backslash is part of a Linux folder name: shown and kept as stored.
    const QString odd = base + "/a\\b";
    // As in the format test, the read comes first so that the settings file exists before a path
    // is set in it.
    QVedioEditSettingXml::getCaptrueImaSavePath();
    QVedioEditSettingXml::setCaptrueImaPath(odd);
    {
        QCaptureSettingDlg dlg;
        QCOMPARE(dlg.m_editPath->text(), odd);
        // Making the dialog creates the stored folder if it is gone. The next check shows that the
        // backslash was not turned into a separator, which would have made "a/b".
        QVERIFY(QFileInfo(odd).isDir()); // missing: made again
        QVERIFY(!QFileInfo(base + "/a/b").exists());
        QTest::mouseClick(dlg.m_btnOk, Qt::LeftButton);
    }
    QCOMPARE(QVedioEditSettingXml::getCaptrueImaSavePath(), odd);

    const QString other = base + "/other";
    QDir().mkpath(other);
    {
        QCaptureSettingDlg dlg;
        dlg.show();
        QSignalSpy closed(&dlg, &QCaptureSettingDlg::emitDlgClose);
        onModal("QFileDialog", [other](QWidget* w) {
            auto* d = static_cast<QFileDialog*>(w);
            // The chooser opens at the home folder, not at the stored path.
            QCOMPARE(d->directory().absolutePath(), QDir::homePath());
            d->selectFile(other);
            static_cast<QDialog*>(d)->accept();
        });
        QTest::mouseClick(dlg.m_btnOpen, Qt::LeftButton);
        // The chosen folder shows in the box but is not stored yet; that would take OK.
        QCOMPARE(dlg.m_editPath->text(), other);
        QTest::mouseClick(dlg.m_btnCancel, Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
    }
    QCOMPARE(QVedioEditSettingXml::getCaptrueImaSavePath(), odd); // Cancel stores nothing
}

// ---- Pictures --------------------------------------------------------------------------------

void TestForms::screenshots()
{
    VEEditConfig c;
    c.m_watermark.m_textPart.m_text = "QV";
    c.m_subtitleTracks = subtitleTracks(2, {"/subs/movie.srt"});
    c.m_programValue.subtlType = 0;
    c.m_audioTracks = audioTracks(2, false);
    c.m_audioBackground.m_file = "/music/bed.mp3";
    c.m_audioTag.m_title = "Title";
    c.m_audioTag.m_track = "3/12";
    // One model serves all the forms. It is declared before them, so it is still there when they
    // are destroyed at the end.
    FormRig rig(c);
    QWatermarkOperationForm watermark;
    QSubtitleOperationForm subtitle;
    QAudioOperationForm audio;
    QAudioTagForm tag;
    watermark.setEditSettings(&rig.model);
    subtitle.setEditSettings(&rig.model);
    audio.setEditSettings(&rig.model);
    tag.setEditSettings(&rig.model);
    const QList<QPair<QWidget*, QString>> forms = {{&watermark, "form-watermark"},
                                                   {&subtitle, "form-subtitle"},
                                                   {&audio, "form-audio"},
                                                   {&tag, "form-tag"}};
    for (const auto& f : forms) {
        // The tag form needs more height than the other three, which are shown as flat strips.
        // Fixed sizes keep the pictures comparable between runs.
        f.first->resize(f.first == &tag ? QSize(900, 450) : QSize(1000, 128));
        f.first->show();
        saveShot(*f.first, f.second);
        // The pictures are meant to be looked at; the test itself only asks that a form can be
        // drawn at all.
        QVERIFY(!f.first->grab().isNull());
    }
    QWatermartTextSettingDlg wmStyle;
    wmStyle.setEditSettings(&rig.model);
    wmStyle.show();
    saveShot(wmStyle, "dialog-watermark-font");
    QSubtitleSettingDlg subStyle;
    subStyle.setEditSettings(&rig.model);
    subStyle.show();
    saveShot(subStyle, "dialog-subtitle-font");
    QCaptureSettingDlg capture;
    capture.show();
    saveShot(capture, "dialog-snapshot-setting");
    // The snapshot dialog has a fixed size, the one thing about the dialogs here that is compared
    // in numbers.
    QCOMPARE(capture.size(), QSize(360, 230));
}

// Makes the main function of this test program. The other test source has one as well, so the two
// cannot be linked together.
QTEST_MAIN(TestForms)
#include "tst_forms.moc"

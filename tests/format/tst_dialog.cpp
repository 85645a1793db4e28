// The "Format Setting" dialog on the shipped catalogues, driven by mouse events under
// xvfb the way the main window drives it: the first start's keys, the category tabs and
// tiles, confirmation and cancellation, the quality combo, the lossless mode and its
// advanced formats, and screenshots of each look.
#include "FormatItem.h"
#include "FormatTestUtil.h"
#include "QConverterOperate.h"
#include "QImageButton.h"
#include "QPlistRead.h"
#include "QZQMessageBox.h"
#include "Ui_FormatWidget.h"
#include "Ui_QSettingDlg.h"

#include <QApplication>
#include <QDir>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

using namespace FormatTest;

namespace
{

// The settings files with each element's attributes in name order. Qt's DOM keeps
// attributes in a hash whose order changes from run to run, so two saves of the same
// settings need not be byte for byte the same; what they hold must be.
QString canonicalXml(const QByteArray& xml)
{
    // The reader's tokens are passed straight to the writer in one pass. Only the attribute order
    // and the white space between elements change on the way.
    QXmlStreamReader in(xml);
    QString out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    while (!in.atEnd()) {
        switch (in.readNext()) {
        case QXmlStreamReader::StartElement: {
            w.writeStartElement(in.name().toString());
            QXmlStreamAttributes attributes = in.attributes();
            // Attribute names are unique within an element, so sorting by name leaves exactly one
            // order: b="1" a="2" and a="2" b="1" both come out as a="2" b="1".
            std::sort(attributes.begin(), attributes.end(),
                      [](const QXmlStreamAttribute& a, const QXmlStreamAttribute& b) {
                          return a.name() < b.name();
                      });
            w.writeAttributes(attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            w.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            // White space between elements is layout only. The writer adds its own indentation, so
            // keeping the old one would make equal files differ.
            if (!in.isWhitespace())
                w.writeCharacters(in.text().toString());
            break;
        // Comments, the XML declaration and other tokens are not copied, so differences in them do
        // not count.
        default:
            break;
        }
    }
    // The loop also ends at a syntax error, with only part of the file written. The raw text is
    // returned then, so a damaged file is compared whole and not by its readable beginning.
    return in.hasError() ? QString::fromUtf8(xml) : out;
}
// Pictures go under the build directory when VC_BUILD_DIR is set, otherwise under the temporary
// directory. mkpath() also succeeds for a folder that exists, so every call may repeat it.
QString shotDir()
{
    const QString dir =
        qEnvironmentVariable("VC_BUILD_DIR", QDir::tempPath()) + "/screenshots/format";
    QDir().mkpath(dir);
    return dir;
}
// A failed QVERIFY returns from this helper only. The test is marked as failed, but its remaining
// lines still run.
void shoot(QWidget* w, const QString& name)
{
    QVERIFY(w->grab().save(shotDir() + "/" + name + ".png"));
}

} // namespace

// Not the anonymous namespace: the test class, which has linkage, holds one.
namespace format_dialog_detail
{
// Answers every skinned message box as soon as it shows, counting them.
class BoxAnswerer : public QObject
{
public:
    // Counts over the whole run, since nothing sets it back. advancedSizes() expects exactly 1, so
    // no test before it may raise a message box.
    int shown = 0;
    QString lastMessage;
    // When not empty, the next box is saved as a picture under this name. It is read when the
    // timer fires, not when the box shows, so it has to stay set until the click that raised the
    // box has returned.
    QString shotName;

protected:
    // Installed on the application object, this filter sees the events of every object in the GUI
    // thread and picks out the message boxes as they show.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QZQMessageBox*>(o)) {
                ++shown;
                lastMessage = box->getMessage();
                // The answer waits for the next turn of the event loop. Inside the show event, a
                // box run with exec() has not entered its own loop yet, so accept() would have no
                // loop to end. Passing the box as context drops the call if the box is destroyed
                // first.
                QTimer::singleShot(0, box, [this, box] {
                    if (!shotName.isEmpty())
                        box->grab().save(shotDir() + "/" + shotName + ".png");
                    box->accept();
                });
            }
        }
        // Returning false lets the event go on to its target. The filter only watches, and the box
        // still shows normally.
        return false;
    }
};
} // namespace format_dialog_detail

namespace
{
using namespace format_dialog_detail;

// The id of a category's first profile in the normal catalogue.
QString firstOf(const char* category)
{
    // A category without a list and one with an empty list both give an empty id.
    // startUpMatchesTheDialog_data() checks for that before it uses the id.
    const auto* infos = QSettingDlg::normalCatalogue()->getCategoriesInfoList(category);
    return infos && !infos->empty() ? QString::fromStdString(infos->front()->id) : QString();
}

// Custom values of a profile: the last entry of each of its lists.
QualitySet lastEntries(const QString& category, const QString& id)
{
    QualitySet set;
    const FormatAllInfo* info = QSettingDlg::normalCatalogue()->GetFormatInfoForPlist(
        category.toStdString(), id.toStdString(), "", "", "", "");
    // An id the catalogue does not know gives a default QualitySet, not a failure.
    if (!info)
        return set;
    const auto last = [](const std::vector<std::string>& v) {
        // An empty list gives an empty string. Calling back() on an empty vector is undefined, so
        // the test has to come first.
        return v.empty() ? QString() : QString::fromStdString(v.back());
    };
    set.bOnlyAudio = info->noVideo;
    set.VEncoder = last(info->videoCodecs);
    set.VResolution = last(info->resolutions);
    set.VFrameRate = last(info->frameRates);
    set.VBitRate = last(info->videoBitrates);
    set.AEncoder = last(info->audioCodecs);
    set.AChannel = last(info->channels);
    set.ASampleRate = last(info->sampleRates);
    set.ABitRate = last(info->audioBitrates);
    return set;
}
} // namespace

// The slots run in the order they are declared and share one dialog and one pair of settings
// files. Several depend on what an earlier one stored: firstStartStoresItsKeys() has to come
// first, and losslessConfirmation() needs the expanded state that advancedSizes() leaves. Moving
// or removing a slot can break a later one.
class TestFormatDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Installed before any test runs. A modal box that nobody answers would hold the click
        // that raised it.
        qApp->installEventFilter(&m_boxes);
        QVERIFY(QSettingDlg::normalCatalogue()->isLoaded());
        QVERIFY(QSettingDlg::losslessCatalogue()->isLoaded());
    }

    // A fresh HOME: start-up stores exactly these keys, and the Format button's label is
    // the default format's title.
    void firstStartStoresItsKeys()
    {
        // The test only means something without a settings file, so the suite needs a fresh HOME
        // on each run, and no other slot may store anything earlier.
        QVERIFY(!QFile::exists(QVideoSettingXml::settingsFilePath()));
        startUp();
        const QString file = QVideoSettingXml::settingsFilePath();
        // The four elements are the ones read below: LOSSLESS_ITEM, Lossless_H, FormatSet and
        // VIDEO_QUALITY_ITEM. A fifth would be a key that start-up should not write.
        QCOMPARE(xpath(file, "count(/*/*)"), QString("4"));
        QCOMPARE(setting("LOSSLESS_ITEM", "Lossless_convert"), QString("N"));
        QCOMPARE(setting("Lossless_H", "Lossless_H_value"), QString("N"));
        QCOMPARE(setting("FormatSet", "Format_cate"), QString("General Video"));
        QCOMPARE(setting("FormatSet", "Format_ID"), QString("4000"));
        // setting() returns an empty string both for a missing attribute and for an empty one.
        // Counting the attributes proves that they are really absent.
        QCOMPARE(xpath(file, "count(/*/FormatSet/@Format_cate_lossless)"), QString("0"));
        QCOMPARE(xpath(file, "count(/*/FormatSet/@Format_ID_lossless)"), QString("0"));
        // The stored number is not the combo's index: 1 is "High Quality", which stands at index
        // 0. 0 is "Small Size" and 2 is "Customized".
        QCOMPARE(setting("VIDEO_QUALITY_ITEM", "quality_value"), QString("1"));
        const FormatSettingInfo info = FormatWidget::getFormatSetting();
        QCOMPARE(info.title, QString("MP4 Video"));
        QCOMPARE(info.icon, QString("mp4"));
        QVERIFY(!info.lossless);
        // No dialog has been made up to this point, so these values can only come from startUp().
        QCOMPARE(QSettingDlg::m_attributeSetting->fileFormat, QString("mp4"));
        QCOMPARE(QSettingDlg::m_attributeSetting->nQuality, 90);
        // From here on m_dlg is set. The slots below reach the dialog through it.
        m_dlg = formatButton();
        QCOMPARE(m_dlg->form()->m_formatItemDlg->currentItem()->getItemID(), QString("4000"));
    }

    // Tabs in catalogue order; the 9 tiles of "Devices" fill five columns round-robin.
    void devicesColumns()
    {
        open();
        QStringList tabs;
        for (QTextImageButton* t : m_dlg->typeButtons())
            tabs << t->getBtnText();
        QCOMPARE(tabs, QStringList(
                           {"General Video", "HD Video", "Web Video", "Devices", "General Audio"}));
        clickTab("Devices");
        FormatItemWidget* grid = m_dlg->form()->m_formatItemDlg;
        QCOMPARE(grid->items().size(), 9);
        // Nine tiles dealt over five columns in turn: the first five fill row 0, and the other
        // four fill row 1 of columns 0 to 3, which leaves column 4 with one tile.
        const QList<int> sizes = {2, 2, 2, 2, 1};
        for (int c = 0; c < 5; ++c) {
            const QList<FormatItem*> column = grid->column(c);
            QCOMPARE(column.size(), sizes[c]);
            // The tile at a row and column is item row * 5 + column: row 1 of column 2 is item 7.
            for (int row = 0; row < column.size(); ++row)
                QCOMPARE(column[row], grid->items()[row * 5 + c]);
        }
        // The stored format is in another category: nothing selected, no Set button.
        QVERIFY(!grid->currentItem());
        // isHidden() reports the button's own state, so the check does not depend on whether the
        // widgets around it are on screen.
        for (FormatItem* tile : grid->items())
            QVERIFY(tile->setButton()->isHidden());
        shoot(m_dlg, "category_Devices");
        // Leaves without storing, so the next open() starts again from the stored format and not
        // from this tab.
        m_dlg->OnBtnCancel();
    }

    // A left press selects a tile and reports it once; a press on the selected tile, a
    // right press and the hover of the selected tile change nothing.
    void tilePresses()
    {
        open();
        clickTab("Devices");
        FormatItemWidget* grid = m_dlg->form()->m_formatItemDlg;
        QSignalSpy presses(grid, &FormatItemWidget::emitItemPress);
        FormatItem* first = grid->items()[0];
        FormatItem* second = grid->items()[1];
        // Only the left button selects: a right press sends no signal and leaves the tile in its
        // normal state.
        QTest::mousePress(second, Qt::RightButton);
        QCOMPARE(presses.count(), 0);
        QCOMPARE(second->getItemState(), FormatItemNormal);
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(presses.count(), 1);
        // The second argument of the signal carries the tile's id, and the dialog must have taken
        // over the same id.
        QCOMPARE(presses.at(0).at(1).toString(), first->getItemID());
        QCOMPARE(m_dlg->curFormatId(), first->getItemID());
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(presses.count(), 1);
        // The leave event is sent by hand, so the result does not depend on where the pointer is.
        // Leaving must not put a selected tile back to its normal look.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(first, &leave);
        QCOMPARE(first->getItemState(), FormatItemSelected);
        QVERIFY(!first->setButton()->isHidden());
        // Selecting another tile has to undo the first one: it goes back to normal and loses its
        // Set button, so only one tile is ever marked.
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(presses.count(), 2);
        QCOMPARE(first->getItemState(), FormatItemNormal);
        QVERIFY(first->setButton()->isHidden());
        QCOMPARE(grid->currentItem(), second);
        m_dlg->OnBtnCancel();
    }

    // A tile press followed by Cancel keeps the stored choice and reopens on it.
    void cancelKeepsTheStoredChoice()
    {
        open();
        clickTab("Devices");
        QTest::mouseClick(m_dlg->form()->m_formatItemDlg->items()[2], Qt::LeftButton);
        QTest::mouseClick(m_dlg->form()->m_btnCancel, Qt::LeftButton);
        QVERIFY(m_dlg->isHidden());
        // The values are read from the settings file by xmllint and not from the dialog, so they
        // show what was really stored.
        QCOMPARE(setting("FormatSet", "Format_cate"), QString("General Video"));
        QCOMPARE(setting("FormatSet", "Format_ID"), QString("4000"));
        QCOMPARE(FormatWidget::getFormatSetting().title, QString("MP4 Video"));
        // Opening again loads the stored choice. The dialog must return to the first tab even
        // though it was left on "Devices".
        open();
        QCOMPARE(m_dlg->curTypeButton()->getBtnText(), QString("General Video"));
        QCOMPARE(m_dlg->form()->m_formatItemDlg->currentItem()->getItemID(), QString("4000"));
        m_dlg->OnBtnCancel();
    }

    // The panel slides in from the Set button and out on a press of the empty grid.
    void setButtonShowsThePanel()
    {
        open();
        FormatItem* tile = m_dlg->form()->m_formatItemDlg->currentItem();
        QVERIFY(tile);
        QTest::mouseClick(tile->setButton(), Qt::LeftButton);
        // The geometry below is the end position of the slide, so the animation has to be brought
        // to its end before it is read.
        finishSlide(m_dlg);
        QSettingDlg* panel = m_dlg->form()->m_settingDlg;
        QVERIFY(panel->isVisible());
        // Shown, the panel runs from y = 275 to 275 + 130 = 405. Hidden, it is 0 high at y = 405,
        // so its bottom edge stays in place while the top moves.
        QCOMPARE(panel->geometry(), QRect(40, 275, 556, 130));
        shoot(m_dlg, "panel_video");
        panel->form()->m_btnAudio->seedChick();
        shoot(m_dlg, "panel_audio");
        panel->form()->m_btnVideo->seedChick();
        // The test emits the grid's signal itself, in place of a mouse press on an empty spot
        // between the tiles.
        emit m_dlg->form()->m_formatItemDlg->emitClickFormatWgt();
        finishSlide(m_dlg);
        QVERIFY(panel->isHidden());
        QCOMPARE(panel->geometry(), QRect(40, 405, 556, 0));
        m_dlg->OnBtnCancel();
    }

    // After the panel reports a departure the combo's entry is "Customized", so picking
    // the preset again is a pick the combo reports, and it restores the preset.
    void comboFollowsTheDeparture()
    {
        open();
        QCustomComboBox* quality = m_dlg->form()->m_cmbQuality;
        // Starting point of the test: the preset must be the current entry, or the switch to
        // "Customized" below would prove nothing.
        QCOMPARE(quality->currentText(), QString("High Quality"));
        m_dlg->OnShowSettingDlg(true);
        finishSlide(m_dlg);
        Ui_QSettingDlg* panel = m_dlg->form()->m_settingDlg->form();
        // Fails when the list has no second entry, since then nothing could depart from the
        // preset.
        QVERIFY(pickOther(panel->m_cmbVResolution));
        QCOMPARE(quality->currentIndex(), 2);
        QCOMPARE(quality->currentText(), QString("Customized"));
        QVERIFY(pick(quality, "High Quality"));
        // Index 0 of the combo is quality 1. The combo, the dialog and the panel must all be back
        // at the preset, because each keeps its own value.
        QCOMPARE(quality->currentIndex(), 0);
        QCOMPARE(m_dlg->quality(), 1);
        QCOMPARE(m_dlg->form()->m_settingDlg->getChangeQuality(), 1);
        m_dlg->OnBtnCancel();
    }

    // "Small Size" and a change of a parameter, then OK: stored as Customized (2), the
    // combo gains "Customized", and "?" ends the customisation for the dialog too.
    void smallSizeChangedIsCustomized()
    {
        open();
        clickTab("HD Video");
        QTest::mouseClick(m_dlg->form()->m_formatItemDlg->items()[0], Qt::LeftButton);
        QCustomComboBox* quality = m_dlg->form()->m_cmbQuality;
        // Only the two presets are offered at first: this profile has no stored values of its own
        // yet.
        QCOMPARE(quality->count(), 2);
        QVERIFY(pick(quality, "Small Size"));
        m_dlg->OnShowSettingDlg(true);
        finishSlide(m_dlg);
        Ui_QSettingDlg* panel = m_dlg->form()->m_settingDlg->form();
        QVERIFY(pickOther(panel->m_cmbVFrame));
        QTest::mouseClick(m_dlg->form()->m_btnOk, Qt::LeftButton);
        QVERIFY(m_dlg->isHidden());
        // The user picked "Small Size" (0), but the changed frame rate turns it into 2, and that
        // is the number OK has to store.
        QCOMPARE(setting("VIDEO_QUALITY_ITEM", "quality_value"), QString("2"));
        QCOMPARE(setting("FormatSet", "Format_cate"), QString("HD Video"));
        QCOMPARE(setting("FormatSet", "Format_ID"), QString("4100"));
        QCOMPARE(quality->count(), 3);
        QCOMPARE(m_dlg->quality(), 2);
        // The panel keeps its selection after the dialog is hidden, so the stored frame rate can
        // be compared with the one picked.
        QCOMPARE(formatValue("4100", "V_FrameRate"), panel->m_cmbVFrame->currentText());

        // "?" returns to High Quality and the dialog's quality with it.
        open();
        QCOMPARE(quality->currentText(), QString("Customized"));
        // The button that the comments here call "?". It must move the dialog's own quality back
        // too, not only the values in the panel.
        panel->m_btnDefault->seedChick();
        QCOMPARE(m_dlg->quality(), 1);
        QCOMPARE(quality->currentIndex(), 0);
        m_dlg->OnBtnCancel();

        // A format without stored values drops "Customized".
        open();
        clickTab("General Video");
        QTest::mouseClick(m_dlg->form()->m_formatItemDlg->items()[1], Qt::LeftButton);
        // The combo had three entries for the customized profile. Choosing one without stored
        // values must take the third away and fall back to quality 1.
        QCOMPARE(quality->count(), 2);
        QCOMPARE(m_dlg->quality(), 1);
        m_dlg->OnBtnCancel();
    }

    // A double click confirms the dialog with that tile chosen.
    void doubleClickConfirms()
    {
        open();
        clickTab("Web Video");
        FormatItem* tile = m_dlg->form()->m_formatItemDlg->items()[1];
        // The spy is set up before the first click, so it can tell selecting from confirming: 0
        // signals after the single click, exactly 1 after the double click.
        QSignalSpy changed(m_dlg, &FormatWidget::settingChangeForFormat);
        // A window system delivers the first click of a double click as a press.
        QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(changed.count(), 0);
        QTest::mouseDClick(tile, Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QVERIFY(m_dlg->isHidden());
        QCOMPARE(setting("FormatSet", "Format_cate"), QString("Web Video"));
        QCOMPARE(setting("FormatSet", "Format_ID"), tile->getItemID());
        // Confirming must also build the setting that a conversion uses, not only store the id.
        QCOMPARE(QSettingDlg::m_attributeSetting->fileExtend, tile->getExtName());
    }

    // A stored format the catalogue lacks gives the default format, which is stored.
    void missingStoredFormat_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("id");
        QTest::newRow("unknown id") << "Devices"
                                    << "9999";
        // Here the category itself is unknown. Its umlaut also takes a name outside ASCII through
        // the settings file and the catalogue search.
        QTest::newRow("unknown category") << "Träume"
                                          << "1100";
    }
    void missingStoredFormat()
    {
        QFETCH(QString, category);
        QFETCH(QString, id);
        QVideoSettingXml::SetItemValue(SettingKeys::FormatCate, category);
        QVideoSettingXml::SetItemValue(SettingKeys::FormatId, id);
        QCOMPARE(FormatWidget::getFormatSetting().title, QString("MP4 Video"));
        // The unknown pair is stored a second time so that startUp() meets it too, whatever
        // getFormatSetting() did with it just before.
        QVideoSettingXml::SetItemValue(SettingKeys::FormatCate, category);
        QVideoSettingXml::SetItemValue(SettingKeys::FormatId, id);
        startUp();
        QCOMPARE(setting("FormatSet", "Format_cate"), QString("General Video"));
        QCOMPARE(setting("FormatSet", "Format_ID"), QString("4000"));
        QCOMPARE(QSettingDlg::m_attributeSetting->fileFormat, QString("mp4"));
        // An id above 0 shows that the fallback led to a real video encoder and not merely to a
        // container name.
        QVERIFY(QSettingDlg::m_attributeSetting->VCodecsId > 0);
        m_dlg = formatButton();
        QCOMPARE(m_dlg->devFormat(), QString("MP4 Video"));
        QCOMPARE(m_dlg->form()->m_formatItemDlg->currentItem()->getItemID(), QString("4000"));
    }

    // Lossless mode: compact until "Show Advanced", whose attention message shows once
    // per run; sizes and button places of both looks.
    void advancedSizes()
    {
        open();
        QTest::mouseClick(m_dlg->form()->m_radLosslessMode, Qt::LeftButton);
        QVERIFY(!m_dlg->form()->m_cmbQuality->isEnabled());
        // The collapsed dialog is 183 high and the expanded one 496, a difference of 313. The
        // buttons move by the same amount, from 138 to 451, so they stay 45 above the bottom edge.
        QCOMPARE(m_dlg->size(), QSize(636, 183));
        QCOMPARE(m_dlg->form()->m_btnOk->pos(), QPoint(438, 138));
        QCOMPARE(m_dlg->form()->m_btnCancel->pos(), QPoint(528, 138));
        QVERIFY(m_dlg->form()->m_formatItemLosslessDlg->isHidden());
        shoot(m_dlg, "lossless_collapsed");

        // Set before the click because the box appears and is answered while the click is still
        // being handled, and cleared right after so that no later box overwrites the picture.
        m_boxes.shotName = "attention_message";
        QTest::mouseClick(m_dlg->form()->m_btnLosslessShow, Qt::LeftButton);
        m_boxes.shotName.clear();
        QCOMPARE(m_boxes.shown, 1);
        QVERIFY(m_boxes.lastMessage.contains("leave it as the default \"Original\""));
        // The expanded state is stored by the click itself, without waiting for OK.
        QCOMPARE(setting("Lossless_H", "Lossless_H_value"), QString("Y"));
        QCOMPARE(m_dlg->size(), QSize(636, 496));
        QCOMPARE(m_dlg->form()->m_btnOk->pos(), QPoint(438, 451));
        QVERIFY(m_dlg->form()->m_formatItemLosslessDlg->isVisible());
        QVERIFY(m_dlg->form()->m_btnLosslessHidden->isVisible());
        shoot(m_dlg, "lossless_expanded");

        QTest::mouseClick(m_dlg->form()->m_btnLosslessHidden, Qt::LeftButton);
        QCOMPARE(m_dlg->size(), QSize(636, 183));
        QCOMPARE(setting("Lossless_H", "Lossless_H_value"), QString("N"));
        // The second time the list opens without the message, so the count stays at 1. This click
        // also leaves the expanded state stored for the next test.
        QTest::mouseClick(m_dlg->form()->m_btnLosslessShow, Qt::LeftButton);
        QCOMPARE(m_boxes.shown, 1);
        QCOMPARE(m_dlg->size(), QSize(636, 496));

        m_dlg->OnBtnCancel();
    }

    // Lossless OK stores the mode and the lossless format; the button text says so.
    void losslessConfirmation()
    {
        open();
        QTest::mouseClick(m_dlg->form()->m_radLosslessMode, Qt::LeftButton);
        // Nobody clicked "Show Advanced" here. The list is open because advancedSizes() left the
        // expanded state stored, and cancelling did not take it back.
        QVERIFY(m_dlg->form()->m_formatItemLosslessDlg->isVisible());
        FormatItemWidget* grid = m_dlg->form()->m_formatItemLosslessDlg;
        // Lossless formats have no encoding parameters to set, so none of their tiles may offer
        // the Set button.
        for (FormatItem* tile : grid->items())
            QVERIFY(tile->setButton()->isHidden());
        QTest::mouseClick(grid->items()[2], Qt::LeftButton);
        QTest::mouseClick(m_dlg->form()->m_btnOk, Qt::LeftButton);
        QCOMPARE(setting("LOSSLESS_ITEM", "Lossless_convert"), QString("Y"));
        // The lossless choice has its own pair of attributes. The encoding format stays stored
        // beside it and is what the second half of the test returns to.
        QCOMPARE(setting("FormatSet", "Format_cate_lossless"), QString("General Video"));
        QCOMPARE(setting("FormatSet", "Format_ID_lossless"), QString("3002"));
        const FormatSettingInfo info = FormatWidget::getFormatSetting();
        QVERIFY(info.lossless);
        QCOMPARE(info.title, QString("MKV (Lossless)"));
        QVERIFY(QSettingDlg::m_attributeSetting->bLossless);
        QCOMPARE(QSettingDlg::m_attributeSetting->fileFormat, QString("matroska"));
        // No video encoder is chosen in lossless mode, so the id is 0. For encoding formats,
        // missingStoredFormat() expects it above 0.
        QCOMPARE(QSettingDlg::m_attributeSetting->VCodecsId, 0);

        // Back to encoding through the mode button: the stored encoding format returns.
        open();
        QCOMPARE(m_dlg->size(), QSize(636, 496));
        QTest::mouseClick(m_dlg->form()->m_radCustomize, Qt::LeftButton);
        QVERIFY(m_dlg->form()->m_cmbQuality->isEnabled());
        QCOMPARE(m_dlg->curFormatId(), setting("FormatSet", "Format_ID"));
        // OK stores the encoding mode again. Without it, the tests that follow would open the
        // dialog in lossless mode.
        QTest::mouseClick(m_dlg->form()->m_btnOk, Qt::LeftButton);
        QVERIFY(!FormatWidget::getFormatSetting().lossless);
        QVERIFY(!QSettingDlg::m_attributeSetting->bLossless);
    }

    // Each category tab shows a grid of its own tiles, all of that one category, and a picture
    // of its own.
    void screenshotsOfEachCategory()
    {
        open();
        FormatItemWidget* grid = m_dlg->form()->m_formatItemDlg;
        QSet<QString> categories;
        // Starts as a null image, which differs from any real picture, so the first tab passes the
        // comparison below.
        QImage previous;
        for (QTextImageButton* tab : m_dlg->typeButtons()) {
            tab->seedChick();
            QCOMPARE(m_dlg->curTypeButton(), tab);
            QVERIFY(grid->isVisible());
            const QList<FormatItem*> tiles = grid->items();
            QVERIFY(!tiles.isEmpty());
            const QString category = tiles.first()->getCategories();
            for (FormatItem* tile : tiles)
                QCOMPARE(tile->getCategories(), category);
            // Prints the category's name when a second tab shows tiles of a category already seen.
            QVERIFY2(!categories.contains(category), qPrintable(category));
            categories << category;
            const QImage shot = m_dlg->grab().toImage();
            // Compares with the tab just before only. That is enough to notice a tab press that
            // changes nothing on screen.
            QVERIFY(shot != previous);
            previous = shot;
            shoot(m_dlg, "category_" + tab->getBtnText().replace(' ', '_'));
        }
        // Together with the check for repeats, equal numbers mean that each tab has exactly one
        // category of its own.
        QCOMPARE(categories.size(), m_dlg->typeButtons().size());
        m_dlg->OnBtnCancel();
    }

    // French and German: wider advanced buttons, other label widths, the same places rule.
    void languageLayouts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("advanced");
        QTest::newRow("French") << "French" << QSize(144, 21);
        QTest::newRow("German") << "German" << QSize(120, 21);
    }
    void languageLayouts()
    {
        QFETCH(QString, language);
        QFETCH(QSize, advanced);
        // The language only has to be in force while the dialog is built. English is restored on
        // the line after the constructor, so no later dialog or test comes up in another language.
        QConverterOperate::setLanguageType(language);
        FormatWidget dlg;
        QConverterOperate::setLanguageType("English");
        // The same order as in dialogCalls(): load the format, apply the defaults, then switch the
        // mode.
        dlg.setFormatId("General Video", "4000", true);
        dlg.setDefaultSet();
        dlg.OnClickLossless();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.form()->m_btnLosslessShow->size(), advanced);
        const QWidget* mode = dlg.form()->m_radLosslessMode;
        // The advanced button stands 9 pixels right of the mode button's edge. The rule uses the
        // mode button's real width, so it holds for a label of any length.
        QCOMPARE(dlg.form()->m_btnLosslessShow->x(), mode->x() + mode->width() + 9);
        shoot(&dlg, "language_" + language);
        dlg.hide();
    }

    // Start-up derives the setting without the dialog: the setting and both settings
    // files come out as the dialog's own fill and build leave them, whatever is stored.
    void startUpMatchesTheDialog_data()
    {
        QTest::addColumn<QString>("lossless");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("custom"); // 0 none, 1 the profile's last entries, 2 one unknown
        const QString audio = firstOf("General Audio");
        // When this fails, the function returns before it has added a single row, so no audio row
        // can run with an empty id.
        QVERIFY(!audio.isEmpty());
        // An empty lossless value tells store() to write nothing at all, which gives the state of
        // a first start.
        QTest::newRow("nothing stored") << ""
                                        << ""
                                        << ""
                                        << "" << 0;
        QTest::newRow("high quality") << "N"
                                      << "1"
                                      << "General Video"
                                      << "4000" << 0;
        QTest::newRow("small size") << "N"
                                    << "0"
                                    << "General Video"
                                    << "4000" << 0;
        QTest::newRow("customized, no values") << "N"
                                               << "2"
                                               << "General Video"
                                               << "4000" << 0;
        QTest::newRow("customized, values") << "N"
                                            << "2"
                                            << "General Video"
                                            << "4000" << 1;
        // Custom value 2 replaces the video bit rate with "12345 kbps". Both ways must then treat
        // a stored value that is not in the profile's list alike.
        QTest::newRow("customized, unknown value") << "N"
                                                   << "2"
                                                   << "General Video"
                                                   << "4000" << 2;
        // Custom values are in the file, but the stored quality is the preset. Both ways have to
        // agree on what they do with them.
        QTest::newRow("high, values kept aside") << "N"
                                                 << "1"
                                                 << "General Video"
                                                 << "4000" << 1;
        QTest::newRow("unknown quality") << "N"
                                         << "7"
                                         << "General Video"
                                         << "4000" << 0;
        // Not a number: dialogCalls() falls back to quality 0, so start-up has to arrive at the
        // same result.
        QTest::newRow("unreadable quality") << "N"
                                            << "x"
                                            << "General Video"
                                            << "4000" << 0;
        QTest::newRow("unknown id") << "N"
                                    << "2"
                                    << "Devices"
                                    << "9999" << 1;
        QTest::newRow("audio, customized") << "N"
                                           << "2"
                                           << "General Audio" << audio << 1;
        QTest::newRow("audio, small") << "N"
                                      << "0"
                                      << "General Audio" << audio << 0;
        QTest::newRow("lossless") << "Y"
                                  << "1"
                                  << ""
                                  << "" << 0;
        // No encoding format is stored in this row, so store() leaves it to heldFormat() to find
        // the profile that gets the custom values.
        QTest::newRow("lossless, customized") << "Y"
                                              << "2"
                                              << ""
                                              << "" << 1;
    }
    void startUpMatchesTheDialog()
    {
        QFETCH(QString, lossless);
        QFETCH(QString, quality);
        QFETCH(QString, category);
        QFETCH(QString, id);
        QFETCH(int, custom);
        // Puts both settings files into the state the row describes. It runs before each of the
        // two ways, because the first may change the files and the second must not start from its
        // result.
        const auto store = [&] {
            QFile::remove(QVideoSettingXml::settingsFilePath());
            QFile::remove(QVideoSettingXml::formatSettingsFilePath());
            if (lossless.isEmpty())
                return;
            QVideoSettingXml::SetItemValue(SettingKeys::LosslessConvert, lossless);
            QVideoSettingXml::SetItemValue(SettingKeys::QualityValue, quality);
            if (!category.isEmpty()) {
                QVideoSettingXml::SetItemValue(SettingKeys::FormatCate, category);
                QVideoSettingXml::SetItemValue(SettingKeys::FormatId, id);
            }
            if (custom) {
                QString cate = category, format = id;
                // Replaces a category and id that the catalogue lacks with the format really used,
                // so the custom values go to a profile that exists. Copies are passed because the
                // row's own values must stay as they are for the second run.
                OutputSettingModel::heldFormat(false, cate, format);
                QualitySet set = lastEntries(cate, format);
                if (custom == 2)
                    set.VBitRate = "12345 kbps";
                QVideoSettingXml::SetDefaultFormat(format, &set);
            }
        };
        // Collects 17 fields of the built setting and the text of both settings files as strings,
        // so one list comparison covers everything and names the first entry that differs.
        const auto snapshot = [] {
            const AttributeSetting& a = *QSettingDlg::m_attributeSetting;
            QStringList v = {QString::number(a.bOnlyAudio),
                             QString::number(a.bLossless),
                             QString::number(a.nQuality),
                             a.fileFormat,
                             a.fileExtend,
                             a.VCodecs,
                             QString::number(a.VCodecsId),
                             QString::number(a.VWidth),
                             QString::number(a.VHeight),
                             QString::number(a.VFrameRate_fps),
                             QString::number(a.VFrameRate_scale),
                             QString::number(a.VBitRate),
                             a.AEncoder,
                             QString::number(a.ACodecsId),
                             QString::number(a.AChannel),
                             QString::number(a.ASampleRate),
                             QString::number(a.ABitRate)};
            for (const QString& path : {QVideoSettingXml::settingsFilePath(),
                                        QVideoSettingXml::formatSettingsFilePath()}) {
                QFile f(path);
                // "(none)" keeps a file that was not written apart from one that is there but
                // empty.
                v << (f.open(QIODevice::ReadOnly) ? canonicalXml(f.readAll()) : "(none)");
            }
            return v;
        };
        // Clears the mode's setting object, so nothing from an earlier row or from the first way
        // can make the results agree. The mode is set again after the wipe, so whatever the call
        // itself writes into the object is back in place.
        const auto fresh = [](bool lossless) {
            *QSettingDlg::setFormatMode(lossless) = AttributeSetting();
            QSettingDlg::setFormatMode(lossless);
        };

        // First way: start-up alone. The snapshot has to be taken before store() runs again, since
        // that removes the files.
        store();
        fresh(lossless == "Y");
        startUp();
        const QStringList derived = snapshot();

        store();
        fresh(lossless == "Y");
        // A dialog of its own and not the shared one, so that no state from earlier tests takes
        // part. It is filled and read without being shown.
        FormatWidget dlg;
        dialogCalls(&dlg, true);
        const QStringList shown = snapshot();
        QCOMPARE(derived, shown);
    }

private:
    // The Format button: the stored choice loaded, then the dialog shown.
    void open()
    {
        // Goes through the same calls as the main window each time, so every test begins with what
        // is stored at that moment.
        m_dlg = formatButton();
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
        // A slide still running would leave widgets between two positions when the test clicks or
        // measures them.
        finishSlide(m_dlg);
    }
    // Finds the tab by its label, clicks it and makes sure that it became the current one. A
    // failure in here returns to the caller, which still goes on with its next line.
    void clickTab(const QString& text)
    {
        for (QTextImageButton* t : m_dlg->typeButtons()) {
            if (t->getBtnText() == text) {
                QTest::mouseClick(t, Qt::LeftButton);
                finishSlide(m_dlg);
                QCOMPARE(m_dlg->curTypeButton(), t);
                return;
            }
        }
        // Reached only when no label matched, since a hit returns from inside the loop.
        QFAIL(qPrintable("no tab " + text));
    }

    // Null until firstStartStoresItsKeys() has made the dialog. open() and missingStoredFormat()
    // fetch it again.
    FormatWidget* m_dlg = nullptr;
    BoxAnswerer m_boxes;
};

// Creates a QApplication, which widgets need, so this suite needs a display or a virtual one.
QTEST_MAIN(TestFormatDialog)
#include "tst_dialog.moc"

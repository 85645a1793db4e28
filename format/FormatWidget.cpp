/*
 * Runs the output format dialog, from building its tabs to storing the choice. Picks from the
 * tiles and the quality combo land in the m_cur fields and m_quality first; OnBtnOk writes them to
 * the settings, while OnBtnCancel and the mode switches read a mode's stored pair back and drop
 * its unsaved pick. InitLossless and InitCustomizeFormat then settle which widgets show and
 * whether the window is compact. The panel and the combo have to agree, so selectQuality hands the
 * same quality to both.
 */
#include "FormatWidget.h"

#include "FormatStyle.h"
#include "FormatText.h"
#include "OutputSettingModel.h"
#include "QConverterOperate.h"
#include "QIAnyUtil.h"
#include "QImageButton.h"
#include "QPlistRead.h"
#include "QVideoSettingXml.h"
#include "QZQMessageBox.h"
#include "ResourcePaths.h"
#include "SettingKey.h"
#include "ThemeColours.h"
#include "Ui_FormatWidget.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>

FormatWidget* FormatWidget::m_myself = nullptr;

namespace
{
using FormatText::fromUtf8;
using FormatText::resource;
using FormatText::utf8;

// Both sizes share the width, so switching changes only the height: 496 with tabs and tiles, 183
// with just the mode rows and the buttons.
const QSize kFullSize(636, 496);
const QSize kCompactSize(636, 183);
// The two ends of the panel's slide. The bottom edge stays at 405 (275 + 130 and 405 + 0), so the
// panel grows upwards out of that line and shrinks back into it.
const QRect kPanelIn(40, 275, 556, 130);
const QRect kPanelOut(40, 405, 556, 0);

// Language-dependent layout: 0 English, 1 Chinese, 2 German, 3 French, 4 Japanese.
struct LanguageLayout {
    int advancedPixelSize;
    QSize advancedSize;
    QPoint comboIcon;
    int comboTextX, comboTextWidth;
    // With 0, retranslateUi uses QRect(15, 0, 0, 15); German gets widths of 374 and 412 and a
    // height of 16.
    int losslessTextWidth, encodingTextWidth; // 0: not set
    int modePixelSize;
};
// Language 0 and any unknown value take the default branch, so a new language runs with the
// English measures until it gets its own case.
LanguageLayout layoutFor(int language)
{
    switch (language) {
    case 1:
        return {10, {120, 21}, {80, 7}, 10, 85, 0, 0, 12};
    case 2:
        return {10, {120, 21}, {80, 7}, 5, 85, 374, 412, 12};
    case 3:
        return {10, {144, 21}, {80, 7}, 10, 85, 333, 458, 11};
    case 4:
        return {10, {120, 21}, {80, 7}, 10, 85, 212, 452, 12};
    default:
        return {12, {100, 21}, {75, 7}, 10, 80, 321, 371, 12};
    }
}

// The test is exact: an empty value or a lower-case y counts as no.
bool isYes(const QString& value)
{
    return value == "Y";
}
} // namespace

// The setup order matters. setupUi creates the widgets that the Init methods use, and
// retranslateUi comes last because it replaces fonts and sizes from InitBtn and then places the
// controls by their final widths.
FormatWidget::FormatWidget(QWidget* parent)
    : QNinePointsImageDialog(parent), ui(new Ui::FormatWidget)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setBackgroundImage(resource(ResPath::CommonBg::bg_1), true);
    setGridViewInfo(rectSize{60, 60}, rectSize{60, 60}, rectSize{60, 60}, rectSize{60, 60});
    setVariableResize(false);
    setMoveTop(35);
    setLogoRect(QRect(115, 5, 0, 0));
    setTextColor(QColor(255, 255, 255));
    setTextPixelSize(12);
    setTitleRect(QRect(0, 7, 0, 0));
    setTitle(tr("Format Setting"));
    // The dialog filters its own events, which lets eventFilter swallow a deactivation before the
    // dialog's own handling sees it.
    installEventFilter(this);

    ui->setupUi(this);
    setWindowTitle("Format");
    resize(kFullSize);

    // A stored Y means the advanced list was left open earlier, so the attention message isn't
    // shown again.
    m_bAdvancedWarned = isYes(QVideoSettingXml::GetItemValue(SettingKeys::LosslessH));
    InitDlg();
    InitBtn();
    retranslateUi();
}

FormatWidget::~FormatWidget()
{
    // The constructor is public, so other instances may exist; only the shared one clears the
    // pointer. Without this, getFormatWidget would return a deleted dialog once its parent had
    // destroyed it.
    if (m_myself == this)
        m_myself = nullptr;
    delete ui;
}

// The parent counts only in the call that creates the dialog; later calls return the existing one
// whatever they pass.
FormatWidget* FormatWidget::getFormatWidget(QWidget* parent)
{
    if (!m_myself)
        m_myself = new FormatWidget(parent);
    return m_myself;
}

// ---- construction and layout ----

void FormatWidget::InitDlg()
{
    // Both grids take the same place, and showLosslessMode leaves at most one of them visible.
    for (FormatItemWidget* grid : {ui->m_formatItemDlg, ui->m_formatItemLosslessDlg}) {
        grid->setGeometry(40, 155, 556, 248);
        grid->setFixedWidth(556);
    }
    ui->m_btnCategoriesWgt->setGeometry(40, 118, 556, 25);
    ui->m_btnCategoriesLosslessWgt->setGeometry(198, 118, 232, 25);
    ui->m_settingDlg->setGeometry(kPanelOut);
    ui->m_formatItemLosslessDlg->hide();
    ui->m_btnCategoriesLosslessWgt->hide();

    connect(ui->m_formatItemDlg, &FormatItemWidget::emitItemPress, this, &FormatWidget::ItemPress);
    connect(ui->m_formatItemDlg, &FormatItemWidget::emitClickBtnSet, this,
            &FormatWidget::OnClickBtnSet);
    connect(ui->m_formatItemDlg, &FormatItemWidget::emitClickFormatWgt, this,
            &FormatWidget::OnClickFormatWgt);
    // A double click on a tile, in either grid, confirms the dialog just like the OK button.
    connect(ui->m_formatItemDlg, &FormatItemWidget::emitDoubleClick, this, &FormatWidget::OnBtnOk);
    connect(ui->m_formatItemLosslessDlg, &FormatItemWidget::emitDoubleClick, this,
            &FormatWidget::OnBtnOk);
    connect(ui->m_formatItemLosslessDlg, &FormatItemWidget::emitItemPress, this,
            &FormatWidget::ItemPressLossless);
    connect(ui->m_settingDlg, &QSettingDlg::emitIsCustomized, this, &FormatWidget::isSelCustomized);
    connect(ui->m_settingDlg, &QSettingDlg::emitChangeText, this, &FormatWidget::valueChangeText);

    // Has to exist before startShowSetDlgAnimtion is called, which uses it unchecked. One
    // animation object serves both directions.
    m_slide = new QPropertyAnimation(ui->m_settingDlg, "geometry", this);
    m_slide->setDuration(150);
    startShowSetDlgAnimtion(false);
}

// The button's text is the category exactly as the catalogue has it, and it doubles as the key:
// OnTypeBtn passes it to the grid and setDefaultSet compares it with the current category.
// Translating it for display would break both.
QTextImageButton* FormatWidget::makeTab(const QString& text, bool lossless)
{
    auto* tab = new QTextImageButton(this);
    tab->setBtnImageForRect(resource(ResPath::FormatDlg::tab_btn_bg_image), QRect(0, 0, 90, 25));
    tab->setImgBtnRect(QRect(0, 0, 90, 25));
    tab->setBtnText(text);
    tab->setTextRect(QRect(0, 0, 90, 15));
    tab->setTextPixelSize(12);
    tab->setTextColor(Theme::kText, Theme::kText, QColor(255, 132, 65), Theme::kDisabledText);
    if (lossless) {
        connect(tab, &QTextImageButton::clicked, this, &FormatWidget::OnTypeLosslessBtn);
        m_typeLosslessBtns << tab;
        ui->m_btnCategoriesLosslessWgt->AddBtnItem(tab);
    } else {
        connect(tab, &QTextImageButton::clicked, this, &FormatWidget::OnTypeBtn);
        m_typeBtns << tab;
        ui->m_btnCategoriesWgt->AddBtnItem(tab);
    }
    return tab;
}

void FormatWidget::InitBtn()
{
    for (const std::string& category : QSettingDlg::normalCatalogue()->getCategories())
        makeTab(fromUtf8(category), false);
    for (const std::string& category : QSettingDlg::losslessCatalogue()->getCategories())
        makeTab(fromUtf8(category), true);

    addCloseBtn(resource(ResPath::Image::btn_close), true);
    m_closeBtn->move(16, 18);
    for (QTextImageButton* b : {ui->m_btnCancel, ui->m_btnOk}) {
        b->setBtnImageForRect(resource(ResPath::CommonBg::btn_common), QRect(0, 0, 80, 24));
        b->setTextRect(QRect(0, 0, 80, 24));
        b->setFixedSize(80, 24);
    }
    for (QCheckButton* r : {ui->m_radLosslessMode, ui->m_radCustomize}) {
        r->setCheckImage(resource(ResPath::CommonBg::Edit_selections_yes),
                         resource(ResPath::CommonBg::Edit_selections_no));
        r->setTextColor(Theme::kText);
        r->setButtonType(true);
        r->setTextRect(QRect(15, 0, 0, 15));
        r->setFixedHeight(16);
    }
    connect(ui->m_radLosslessMode, &QCheckButton::clicked, this, &FormatWidget::OnClickLossless);
    connect(ui->m_radCustomize, &QCheckButton::clicked, this,
            &FormatWidget::OnClickCustomizeFormat);
    connect(ui->m_btnLosslessShow, &QZQBaseButton::clicked, this,
            &FormatWidget::OnClickLosslessShow);
    connect(ui->m_btnLosslessHidden, &QZQBaseButton::clicked, this,
            &FormatWidget::OnClickLosslessHidden);
    connect(ui->m_cmbQuality, &QCustomComboBox::activated, this, &FormatWidget::ItemChange);
    connect(m_closeBtn, &QImageButton::clicked, this, &FormatWidget::OnBtnCancel);
    connect(ui->m_btnCancel, &QTextImageButton::clicked, this, &FormatWidget::OnBtnCancel);
    connect(ui->m_btnOk, &QTextImageButton::clicked, this, &FormatWidget::OnBtnOk);
    // The dialog starts in lossless mode and stays there until one of the mode handlers or
    // OnBtnCancel switches it.
    InitLossless();

    // Replaces the position (16, 18) set above, so that close, minimise and maximise stand in one
    // row at y 13, 20 apart: x 16, 36 and 56.
    m_closeBtn->move(16, 13);
    addMinBtn(resource(ResPath::Image::btn_min), true);
    addMaxBtn(resource(ResPath::Image::btn_max), true);
    m_minBtn->move(36, 13);
    m_maxBtn->move(56, 13);
    ui->m_btnOk->setTextPixelSize(12);
    ui->m_btnCancel->setTextPixelSize(12);
    for (QTextImageButton* b : {ui->m_btnCancel, ui->m_btnOk})
        b->setTextColor(Theme::kText, Theme::kText, Theme::kText, Theme::kDisabledText);

    QCustomComboBox* q = ui->m_cmbQuality;
    q->setImageForRect(resource(ResPath::CommonBg::bg_combobox1), QRect(0, 0, 90, 21));
    q->setBtnIcon(resource(ResPath::FormatDlg::btn_quality), false);
    q->setTextPixelSize(11);
    q->setItemFontPointSize(11);
    q->setTextColor(Theme::kText, Theme::kText, Theme::kText, Theme::kDisabledText);
    q->setItemStyleSheet(kFormatComboMenuStyle);
    q->setPopupX(0);
    q->setItemDefaultW(q->width() - 7);
    // The order is fixed: ItemChange and selectQuality map 0 to High Quality, 1 to Small Size and
    // 2 to Customized. Customized has to stay last, since setCustomizedItem removes it by index 2
    // and adds it back at the end.
    q->addItem(tr("High Quality"));
    q->addItem(tr("Small Size"));
    q->addItem(tr("Customized"));

    for (QZQBaseButton* b : {ui->m_btnLosslessShow, ui->m_btnLosslessHidden}) {
        b->setButtonImage(resource(ResPath::CommonBg::btn_common), true);
        b->setTextColor(Theme::kText, Theme::kText, Theme::kText, Theme::kDisabledText);
        QFont f = b->font();
        f.setFamily("Tahoma");
        f.setPixelSize(11);
        b->setFont(f);
        b->setFixedSize(100, 21);
    }
    ui->m_btnLosslessShow->setText(tr("Show Advanced"));
    ui->m_btnLosslessHidden->setText(tr("Hide Advanced"));
}

// Lays the language's measures over the defaults from InitBtn; in German the advanced buttons grow
// from 100 to 120 wide. Texts and fonts have to be set before adjustSize, and adjustSize has to
// run before resetControlLocation, which places the neighbours by the radio buttons' widths.
void FormatWidget::retranslateUi()
{
    const LanguageLayout l = layoutFor(QConverterOperate::getLanguageType());
    for (QZQBaseButton* b : {ui->m_btnLosslessShow, ui->m_btnLosslessHidden}) {
        QFont f = b->font();
        f.setFamily("Tahoma");
        f.setPixelSize(l.advancedPixelSize);
        b->setFont(f);
        b->setFixedSize(l.advancedSize);
    }
    ui->m_cmbQuality->setIconRect(QRect(l.comboIcon, QSize()));
    ui->m_cmbQuality->setTextRect(QRect(l.comboTextX, 0, l.comboTextWidth, 0));
    const QString entries[] = {tr("High Quality"), tr("Small Size"), tr("Customized")};
    for (int i = 0; i < 3; ++i) {
        // setCustomizedItem may have removed the third entry, so each index is checked against the
        // count.
        if (i < ui->m_cmbQuality->count())
            ui->m_cmbQuality->setIndexText(i, entries[i]);
    }
    ui->m_btnLosslessShow->setText(tr("Show Advanced"));
    ui->m_btnLosslessHidden->setText(tr("Hide Advanced"));
    ui->m_btnOk->setBtnText(tr("OK"));
    ui->m_btnCancel->setBtnText(tr("Cancel"));
    ui->m_LabPreset->setText(tr("Preset:"));
    ui->m_LabPreset->hide();

    ui->m_radLosslessMode->setTextRect(l.losslessTextWidth ? QRect(15, 0, l.losslessTextWidth, 16)
                                                           : QRect(15, 0, 0, 15));
    ui->m_radCustomize->setTextRect(l.encodingTextWidth ? QRect(15, 0, l.encodingTextWidth, 16)
                                                        : QRect(15, 0, 0, 15));
    for (QCheckButton* r : {ui->m_radLosslessMode, ui->m_radCustomize}) {
        QFont f = r->font();
        f.setFamily("Tahoma");
        f.setPixelSize(l.modePixelSize);
        r->setFont(f);
    }
    ui->m_radLosslessMode->setText(tr("High - Speed mode - Fast and Lossless (Recommended)"));
    ui->m_radCustomize->setText(
        tr("Encoding mode - Customize file format, quality and codec (Slow)"));
    ui->m_radLosslessMode->adjustSize();
    ui->m_radCustomize->adjustSize();
    ui->m_settingDlg->retranslateUi();
    resetControlLocation();
}

// The mode rows have fixed places, while OK and Cancel follow the lower right corner. At 636 x 496
// with 80 x 24 buttons, Cancel goes to x 636 - 28 - 80 = 528 and y 438 + 13 = 451, and OK to x
// 438, ending 10 before Cancel. At the compact height of 183 both move up to y 138.
void FormatWidget::resetControlLocation()
{
    const int w = width();
    const int h = height();
    // The last pixel column inside the widget, as QRect::right() counts it, so adding 10 leaves
    // nine free columns.
    auto right = [](QWidget* widget) { return widget->x() + widget->width() - 1; };
    ui->m_btnCancel->move(w - 28 - ui->m_btnCancel->width(),
                          h - 58 + (50 - ui->m_btnCancel->height()) / 2);
    ui->m_btnOk->move(w - 38 - ui->m_btnCancel->width() - ui->m_btnOk->width(),
                      ui->m_btnCancel->y());
    ui->m_radLosslessMode->move(40, 50);
    // Both advanced buttons share one spot, because the handlers show one whenever they hide the
    // other.
    ui->m_btnLosslessShow->move(right(ui->m_radLosslessMode) + 10, 48);
    ui->m_btnLosslessHidden->move(right(ui->m_radLosslessMode) + 10, 48);
    ui->m_radCustomize->move(40, 82);
    ui->m_cmbQuality->move(right(ui->m_radCustomize) + 10, 80);
    ui->m_LabPreset->move(20, h - 50 + (58 - ui->m_LabPreset->height()) / 2);
}

// Switching between compact and full size passes through here, which keeps OK and Cancel at the
// lower edge.
void FormatWidget::resizeEvent(QResizeEvent* e)
{
    QNinePointsImageDialog::resizeEvent(e);
    resetControlLocation();
}

void FormatWidget::paintEvent(QPaintEvent* e)
{
    QNinePointsImageDialog::paintEvent(e);
    // The frame encloses the tabs and tiles, which the compact form doesn't show. At height 183 it
    // would have no height either: top 110, bottom 183 - 74 = 109.
    if (m_bCompact)
        return;
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.setPen(QColor(0, 0, 0));
    painter.setBrush(Qt::NoBrush);
    // At full size the rectangle runs from (28, 110) to (607, 422). drawRect with a one-pixel pen
    // puts the right and lower lines one pixel further, at 608 and 423, so the fill can end at the
    // same corner without covering the outline.
    painter.drawRect(QRect(QPoint(28, 110), QPoint(w - 29, h - 74)));
    painter.fillRect(QRect(QPoint(29, 111), QPoint(w - 29, h - 74)), QColor(31, 24, 48));
    // The strip keeps its geometry while hidden, so the line is drawn at the same place in
    // lossless mode.
    const QRect tabs = ui->m_btnCategoriesWgt->geometry();
    painter.drawLine(tabs.left(), tabs.bottom(), tabs.right(), tabs.bottom());
}

bool FormatWidget::eventFilter(QObject* object, QEvent* event)
{
    // Losing activation (to the attention message, say) must not close or redraw the dialog.
    if (object == this && event->type() == QEvent::WindowDeactivate)
        return true;
    return QNinePointsImageDialog::eventFilter(object, event);
}

// Each slide starts from the full end position, not from where an interrupted one stopped. The
// panel becomes visible before it slides in, but is hidden only after it has slid out.
void FormatWidget::startShowSetDlgAnimtion(bool show)
{
    m_slide->stop();
    // A hide left connected from an earlier slide out would make the panel vanish at the end of
    // the next slide in, and repeated slides out would pile up connections.
    disconnect(m_slide, &QPropertyAnimation::finished, nullptr, nullptr);
    if (show) {
        ui->m_settingDlg->setVisible(true);
        m_slide->setStartValue(kPanelOut);
        m_slide->setEndValue(kPanelIn);
    } else {
        m_slide->setStartValue(kPanelIn);
        m_slide->setEndValue(kPanelOut);
        connect(m_slide, &QPropertyAnimation::finished, ui->m_settingDlg, &QWidget::hide);
    }
    m_slide->start();
}

// The flag changes before the resize because paintEvent reads it to decide about the frame. Flag
// and size have to match for the early return to hold; the constructor's full size goes with the
// initial false.
void FormatWidget::setCompact(bool compact)
{
    if (m_bCompact == compact)
        return;
    m_bCompact = compact;
    resize(compact ? kCompactSize : kFullSize);
    update();
}

// With this dialog at x 100 and a 300 wide one to place, x becomes 100 + 168 + 10 = 278. A
// coordinate of 0 or less is replaced by 50.
void FormatWidget::CenterDlg(QDialog& dialog)
{
    int x = this->x() + (width() - dialog.width()) / 2 + 10;
    int y = this->y() + (height() - dialog.height()) / 2 + 50;
    if (x <= 0)
        x = 50;
    if (y <= 0)
        y = 50;
    dialog.move(x, y);
}

void FormatWidget::startShowFormatAnimtion(bool full)
{
    setCompact(!full);
}

void FormatWidget::OnClickLosslessShow()
{
    if (!m_bAdvancedWarned) {
        // Set before the box opens, so another call in the meantime doesn't raise a second one.
        // The message only informs: the list opens afterwards in any case.
        m_bAdvancedWarned = true;
        QZQMessageBox::ShowMessage(
            nullptr,
            tr("Attention: Please don't change advanced settings if you are "
               "non-professionals. Please leave it as the default \"Original\". "
               "Otherwise the conversion may fail."),
            QString(), QZQMessageBox::Warning, QZQMessageBox::OkStyle);
    }
    // Stored at once and not on OK, so Cancel doesn't undo it. InitLossless and showLosslessMode
    // read this key to decide what shows.
    QVideoSettingXml::SetItemValue(SettingKeys::LosslessH, "Y");
    ui->m_formatItemLosslessDlg->show();
    ui->m_btnCategoriesLosslessWgt->show();
    ui->m_btnLosslessShow->hide();
    ui->m_btnLosslessHidden->show();
    setCompact(false);
}

// m_bAdvancedWarned stays set, so opening the list again in this dialog is silent. The stored N
// lets the message come back once a new dialog is constructed.
void FormatWidget::OnClickLosslessHidden()
{
    QVideoSettingXml::SetItemValue(SettingKeys::LosslessH, "N");
    ui->m_formatItemLosslessDlg->hide();
    ui->m_btnCategoriesLosslessWgt->hide();
    ui->m_btnLosslessShow->show();
    ui->m_btnLosslessHidden->hide();
    setCompact(true);
}

// ---- modes ----

void FormatWidget::OnClickLossless()
{
    // Reads the stored pair and not the current fields, so an unconfirmed lossless pick is lost
    // here. The order counts: setDefaultSet selects the tab and tile by the fields that
    // setFormatIdLossLess has just set, and InitLossless settles the visibility last.
    QString category = QVideoSettingXml::GetItemValue(SettingKeys::FormatCateLossless);
    QString id = QVideoSettingXml::GetItemValue(SettingKeys::FormatIdLossless);
    setFormatIdLossLess(category, id, true);
    setDefaultSet();
    InitLossless();
}

// Encoding counterpart of OnClickLossless. Loading the panel also resets the quality if the
// catalogue has the format, because setFormatId then calls applyStoredCustomization.
void FormatWidget::OnClickCustomizeFormat()
{
    QString category = QVideoSettingXml::GetItemValue(SettingKeys::FormatCate);
    QString id = QVideoSettingXml::GetItemValue(SettingKeys::FormatId);
    setFormatId(category, id, true);
    setDefaultSet();
    InitCustomizeFormat();
}

// Changes widgets and QSettingDlg's mode but not the picked formats or m_quality, so repeating it
// loses no choice.
void FormatWidget::InitLossless()
{
    QSettingDlg::setFormatMode(true);
    ui->m_radLosslessMode->setChecked(true);
    ui->m_radCustomize->setChecked(false);
    ui->m_cmbQuality->setEnabled(false);
    ui->m_btnLosslessShow->setEnabled(true);
    ui->m_btnLosslessHidden->setEnabled(true);
    const bool shown = isYes(QVideoSettingXml::GetItemValue(SettingKeys::LosslessH));
    ui->m_btnLosslessShow->setVisible(!shown);
    ui->m_btnLosslessHidden->setVisible(shown);
    ui->m_settingDlg->hide();
    showLosslessMode(true);
}

// The advanced buttons are only disabled here; which of the two shows stays as the lossless side
// left it.
void FormatWidget::InitCustomizeFormat()
{
    QSettingDlg::setFormatMode(false);
    ui->m_radLosslessMode->setChecked(false);
    ui->m_radCustomize->setChecked(true);
    ui->m_cmbQuality->setEnabled(true);
    ui->m_btnLosslessShow->setEnabled(false);
    ui->m_btnLosslessHidden->setEnabled(false);
    ui->m_settingDlg->hide();
    showLosslessMode(false);
}

// In lossless mode the window is full only while the advanced list is open: a stored Y shows the
// lossless tabs and tiles at 636 x 496, anything else hides them at 636 x 183. Encoding mode needs
// its tiles and so is always full.
void FormatWidget::showLosslessMode(bool lossless)
{
    if (lossless) {
        ui->m_btnCategoriesWgt->hide();
        ui->m_formatItemDlg->hide();
        const bool shown = isYes(QVideoSettingXml::GetItemValue(SettingKeys::LosslessH));
        ui->m_btnCategoriesLosslessWgt->setVisible(shown);
        ui->m_formatItemLosslessDlg->setVisible(shown);
        setCompact(!shown);
    } else {
        ui->m_btnCategoriesWgt->show();
        ui->m_formatItemDlg->show();
        ui->m_btnCategoriesLosslessWgt->hide();
        ui->m_formatItemLosslessDlg->hide();
        setCompact(false);
    }
}

// ---- formats ----

void FormatWidget::applyStoredCustomization(const QString& formatId)
{
    // A non-null result selects Customized; null removes that entry and falls back to High
    // Quality. This sets m_quality but doesn't pass it to the panel, which is why ItemPress runs
    // selectQuality afterwards.
    setCustomizedItem(QVideoSettingXml::GetDefaultFormat(formatId) != nullptr);
}

// Makes the pair the encoding pick and stores it at once. With loadPanel false the panel's
// contents and m_quality stay untouched. A format the catalogue doesn't find is still stored, but
// then the panel isn't loaded.
void FormatWidget::setFormatId(QString category, QString formatId, bool loadPanel)
{
    // Runs first, so the fields, the settings and the lookups below all use the pair as this call
    // leaves it.
    OutputSettingModel::heldFormat(false, category, formatId);
    m_curCategory = category;
    QVideoSettingXml::SetItemValue(SettingKeys::FormatCate, category);
    m_curFormatId = formatId;
    QVideoSettingXml::SetItemValue(SettingKeys::FormatId, formatId);
    QPlistRead* reader = QSettingDlg::normalCatalogue();
    const QString title =
        fromUtf8(reader->getFormatInfoForKey(utf8(category), utf8(formatId), "title"));
    if (loadPanel) {
        if (FormatAllInfo* info =
                reader->GetFormatInfoForPlist(utf8(category), utf8(formatId), "", "", "", "")) {
            // Copied before the panel gets the pointer, so nothing here reads info after that
            // call.
            const QString id = fromUtf8(info->id);
            ui->m_settingDlg->setFormatInfoToCtrl(info);
            applyStoredCustomization(id);
        }
    }
    setDevFormat(title);
}

// Uses fields and keys of its own, so each mode keeps its pick while the other is in use.
// m_quality isn't changed on this path.
void FormatWidget::setFormatIdLossLess(QString category, QString formatId, bool loadPanel)
{
    OutputSettingModel::heldFormat(true, category, formatId);
    m_curCategoryLossless = category;
    QVideoSettingXml::SetItemValue(SettingKeys::FormatCateLossless, category);
    m_curFormatIdLossless = formatId;
    QVideoSettingXml::SetItemValue(SettingKeys::FormatIdLossless, formatId);
    QPlistRead* reader = QSettingDlg::losslessCatalogue();
    const QString title =
        fromUtf8(reader->getFormatInfoForKey(utf8(category), utf8(formatId), "title"));
    if (loadPanel) {
        ui->m_settingDlg->setFormatInfoToCtrlLossLess(
            reader->GetFormatInfoForPlist(utf8(category), utf8(formatId), "", "", "", ""));
        ui->m_settingDlg->hide();
    }
    setDevFormat(title);
}

// The format setters pass the bare catalogue title, without the " (Lossless)" that
// getFormatSetting adds.
void FormatWidget::setDevFormat(QString DevName)
{
    m_devFormat = DevName;
    emit sendDevFormatChange(DevName);
}

// Brings the tabs and tiles of both modes in line with the fields, whichever mode is active. The
// tile comes after the tab because a tab change refills the grid. Empty fields are skipped, and a
// category without a matching tab leaves the tab selection as it was.
void FormatWidget::setDefaultSet()
{
    if (!m_curCategory.isEmpty()) {
        for (QTextImageButton* tab : m_typeBtns) {
            if (tab->getBtnText() == m_curCategory) {
                tab->seedChick();
                break;
            }
        }
    }
    if (!m_curFormatId.isEmpty())
        ui->m_formatItemDlg->setDefaultItem(m_curFormatId);
    if (!m_curCategoryLossless.isEmpty()) {
        for (QTextImageButton* tab : m_typeLosslessBtns) {
            if (tab->getBtnText() == m_curCategoryLossless) {
                tab->seedChick();
                break;
            }
        }
    }
    if (!m_curFormatIdLossless.isEmpty())
        ui->m_formatItemLosslessDlg->setDefaultItem(m_curFormatIdLossless);
}

void FormatWidget::OnTypeBtn()
{
    // sender() is null in a direct call, so the method does its work only when a tab's signal
    // invokes it.
    auto* tab = qobject_cast<QTextImageButton*>(sender());
    // Clicking the current tab does nothing: its grid isn't refilled and an open panel stays open.
    if (!tab || tab == m_curTypeBtn)
        return;
    if (m_curTypeBtn)
        m_curTypeBtn->setCheckState(false);
    m_curTypeBtn = tab;
    tab->setCheckState(true);
    ui->m_formatItemDlg->RefreshItem(tab->getBtnText(), QSettingDlg::normalCatalogue(), false);
    // RefreshItem has just refilled the grid, so the picked tile has to be marked again. Changing
    // the tab doesn't itself assign m_curCategory or m_curFormatId.
    ui->m_formatItemDlg->setDefaultItem(m_curFormatId);
    startShowSetDlgAnimtion(false);
}

// Same steps as OnTypeBtn with a current tab of its own, but without sliding the panel out, as
// InitLossless has already hidden it.
void FormatWidget::OnTypeLosslessBtn()
{
    auto* tab = qobject_cast<QTextImageButton*>(sender());
    if (!tab || tab == m_curTypeLosslessBtn)
        return;
    if (m_curTypeLosslessBtn)
        m_curTypeLosslessBtn->setCheckState(false);
    m_curTypeLosslessBtn = tab;
    tab->setCheckState(true);
    ui->m_formatItemLosslessDlg->RefreshItem(tab->getBtnText(), QSettingDlg::losslessCatalogue(),
                                             true);
    ui->m_formatItemLosslessDlg->setDefaultItem(m_curFormatIdLossless);
}

// Keeps the pick in the fields only; OnBtnOk stores it. selectQuality has to come last, because
// applyStoredCustomization may have changed m_quality and the panel has just been loaded with
// another format.
void FormatWidget::ItemPress(QString categories, QString itemID)
{
    m_curFormatId = itemID;
    m_curCategory = categories;
    if (FormatAllInfo* info = QSettingDlg::normalCatalogue()->GetFormatInfoForPlist(
            utf8(categories), utf8(itemID), "", "", "", "")) {
        const QString id = fromUtf8(info->id);
        ui->m_settingDlg->setFormatInfoToCtrl(info);
        applyStoredCustomization(id);
    }
    selectQuality();
}

// Leaves the quality as it is and, like ItemPress, stores nothing.
void FormatWidget::ItemPressLossless(QString categories, QString itemID)
{
    m_curCategoryLossless = categories;
    m_curFormatIdLossless = itemID;
    ui->m_settingDlg->setFormatInfoToCtrlLossLess(
        QSettingDlg::losslessCatalogue()->GetFormatInfoForPlist(utf8(categories), utf8(itemID), "",
                                                                "", "", ""));
}

// ---- quality ----

void FormatWidget::selectQuality(bool)
{
    // The panel and the combo get the quality together. The indexes follow the order in which
    // InitBtn adds the entries, and index 2 needs the Customized entry, so isSelCustomized adds it
    // beforehand. Any other value changes neither.
    switch (m_quality) {
    case SmallSize:
        ui->m_settingDlg->setVideoQuality(SmallSize);
        ui->m_cmbQuality->setCurrentIndex(1);
        break;
    case HighQuality:
        ui->m_settingDlg->setVideoQuality(HighQuality);
        ui->m_cmbQuality->setCurrentIndex(0);
        break;
    case Customized:
        ui->m_settingDlg->setVideoQuality(Customized);
        ui->m_cmbQuality->setCurrentIndex(2);
        break;
    default:
        break;
    }
}

// Index 0 gives High Quality, 1 Small Size and anything else Customized.
void FormatWidget::ItemChange(int index)
{
    m_quality = index == 0 ? HighQuality : index == 1 ? SmallSize : Customized;
    selectQuality();
}

// The count is checked before adding, so Customized can't appear twice. Switching it on sets
// m_quality but leaves the combo's selection to selectQuality.
void FormatWidget::setCustomizedItem(bool on)
{
    if (on) {
        if (ui->m_cmbQuality->count() <= 2)
            ui->m_cmbQuality->addItem(tr("Customized"));
        m_quality = Customized;
    } else {
        if (ui->m_cmbQuality->count() == 3) {
            const bool wasCurrent = ui->m_cmbQuality->currentIndex() == 2;
            ui->m_cmbQuality->DeleteItem(2);
            // The removed entry's neighbour would read "Small Size" while the quality is
            // High Quality.
            if (wasCurrent)
                ui->m_cmbQuality->setCurrentIndex(0);
        }
        m_quality = HighQuality;
    }
}

// Answers the panel's emitIsCustomized. Switching off returns to High Quality but, unlike
// setCustomizedItem, leaves the third entry in the combo.
void FormatWidget::isSelCustomized(bool on)
{
    if (on) {
        m_quality = Customized;
        if (ui->m_cmbQuality->count() <= 2)
            ui->m_cmbQuality->addItem(tr("Customized"));
    } else {
        m_quality = HighQuality;
    }
    selectQuality();
}

void FormatWidget::valueChangeText(VideoQuality q)
{
    // The combo's entry follows the text, so that picking the preset again is a change
    // the combo reports; the dialog's quality stays until OK or a pick.
    QCustomComboBox* combo = ui->m_cmbQuality;
    switch (q) {
    case Customized:
        if (combo->count() <= 2)
            combo->addItem(tr("Customized"));
        combo->setCurrentIndex(2);
        break;
    case HighQuality:
        combo->setCurrentIndex(0);
        break;
    case SmallSize:
        combo->setCurrentIndex(1);
        break;
    default:
        // A value that matches none of the three presets blanks the text, so the combo doesn't
        // name a preset that no longer applies.
        combo->setEditText(QString());
        break;
    }
}

void FormatWidget::setDefaultQuality(QualityItem quality)
{
    m_quality = quality;
    selectQuality();
}

void FormatWidget::saveDefaultQuality()
{
    ui->m_settingDlg->setAttributeSetting();
}

// ---- panel ----

void FormatWidget::OnClickBtnSet(QString)
{
    // Works as a toggle. During the 150 ms of sliding out the panel still counts as visible, so a
    // click then starts the slide out again.
    OnShowSettingDlg(!ui->m_settingDlg->isVisible());
}

void FormatWidget::OnClickFormatWgt()
{
    startShowSetDlgAnimtion(false);
}

// Each opening loads the catalogue's values anew. For Customized, SetDefaultValue follows
// setFormatInfoToCtrl, so that loading the catalogue's values can't overwrite its result.
void FormatWidget::OnShowSettingDlg(bool show)
{
    startShowSetDlgAnimtion(show);
    if (!show)
        return;
    FormatAllInfo* info = QSettingDlg::normalCatalogue()->GetFormatInfoForPlist(
        utf8(m_curCategory), utf8(m_curFormatId), "", "", "", "");
    if (!info)
        return;
    const QString id = fromUtf8(info->id);
    ui->m_settingDlg->setFormatInfoToCtrl(info);
    if (m_quality == Customized)
        ui->m_settingDlg->SetDefaultValue(id);
    selectQuality();
}

// ---- confirmation ----

void FormatWidget::OnBtnOk()
{
    const bool lossless = ui->m_radLosslessMode->isChecked();
    QVideoSettingXml::SetItemValue(SettingKeys::LosslessConvert, lossless ? "Y" : "N");
    hide();
    // Relies on the order of the quality constants: values up to HighQuality are replaced by what
    // the panel reports, because valueChangeText moves only the combo and leaves m_quality behind.
    // Higher values are kept.
    if (m_quality <= HighQuality)
        m_quality = ui->m_settingDlg->getChangeQuality();
    QVideoSettingXml::SetItemValue(SettingKeys::QualityValue, QString::number(m_quality));
    // Encoding passes false, because loading the panel again would run setFormatInfoToCtrl over
    // the values just edited and let applyStoredCustomization reset m_quality.
    if (lossless)
        setFormatIdLossLess(m_curCategoryLossless, m_curFormatIdLossless, true);
    else
        setFormatId(m_curCategory, m_curFormatId, false);
    // Runs once the picked pair is stored. The signal comes last, so a listener that calls
    // getFormatSetting reads the new choice.
    ui->m_settingDlg->OnOkSet();
    emit settingChangeForFormat();
}

void FormatWidget::OnBtnCancel()
{
    hide();
    // The stored mode decides where Cancel returns to, with the checked radio button as the
    // fallback. Only that mode's pair is reloaded here; the other mode's follows when the user
    // switches to it.
    const QString fallback = ui->m_radLosslessMode->isChecked() ? "Y" : "N";
    if (isYes(QVideoSettingXml::GetItemValue(SettingKeys::LosslessConvert.element,
                                             SettingKeys::LosslessConvert.attribute, fallback)))
        OnClickLossless();
    else
        OnClickCustomizeFormat();
}

// Uses the encoding mode's id: an id of 7 gives /image/Format/icon_7.png under the resources
// folder. getFormatSetting takes the icon name from the catalogue instead.
QString FormatWidget::getItemIcon() const
{
    return QIAnyUtil::getResourcePath() + "/image/Format/" +
           QString("icon_%1.png").arg(m_curFormatId);
}

// Reads the stored settings and none of the dialog's fields, so it works before the dialog exists
// and ignores unconfirmed picks.
FormatSettingInfo FormatWidget::getFormatSetting()
{
    FormatSettingInfo info;
    info.lossless = isYes(QVideoSettingXml::GetItemValue(SettingKeys::LosslessConvert));
    // Both texts are empty until this call; the title and icon lookups below depend on them.
    QSettingDlg::storedFormat(info.lossless, info.category, info.formatId);
    QPlistRead* reader =
        info.lossless ? QSettingDlg::losslessCatalogue() : QSettingDlg::normalCatalogue();
    info.title =
        fromUtf8(reader->getFormatInfoForKey(utf8(info.category), utf8(info.formatId), "title"));
    if (info.lossless)
        info.title += tr(" (Lossless)");
    info.icon =
        fromUtf8(reader->getFormatInfoForKey(utf8(info.category), utf8(info.formatId), "icon"));
    return info;
}

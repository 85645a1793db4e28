/*
 * Shows the update choice and the close-button choice as two pairs of radio buttons, and writes
 * back those that differ from the stored values. InitCtrl() connects the clicks, reads both
 * settings and remembers them in m_bAutoUpdate and m_bExitOnClose. The click slots change only the
 * buttons; saveSetting() compares these with the remembered values. The language methods work on a
 * hidden list and share m_languageIndex.
 */
#include "GeneralWidget.h"

#include "PreferencesLook.h"
#include "QConverterOperate.h"
#include "QIAnyUtil.h"
#include "QInitCtrlStyle.h"
#include "QVideoSettingXml.h"
#include "QZQComboBox.h"
#include "QZQRadioButton.h"
#include "SettingKey.h"
#include "UiMake.h"

#include <QCoreApplication>
#include <QGroupBox>

namespace
{
const char kLanguageList[] = "/Language/Language.xml";
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
} // namespace

void Ui::GeneralWidget::setupUi(QWidget* form)
{
    form->setObjectName("GeneralWidget");
    form->resize(378, 202);
    m_GroupUpdates = uiMake<QGroupBox>(form, "m_GroupUpdates", QRect(20, 10, 338, 80));
    m_radAutoUpdate =
        uiMake<QZQRadioButton>(m_GroupUpdates, "m_radAutoUpdate", QRect(20, 26, 281, 16));
    m_radCloseUpdate =
        uiMake<QZQRadioButton>(m_GroupUpdates, "m_radCloseUpdate", QRect(20, 51, 331, 16));
    m_GroupClose = uiMake<QGroupBox>(form, "m_GroupClose", QRect(20, 105, 338, 80));
    m_radMin = uiMake<QZQRadioButton>(m_GroupClose, "m_radMin", QRect(20, 26, 251, 16));
    m_radExit = uiMake<QZQRadioButton>(m_GroupClose, "m_radExit", QRect(20, 51, 251, 16));
    m_GroupLanguage = uiMake<QGroupBox>(form, "m_GroupLanguage", QRect(20, 5, 338, 71));
    m_cmbLan = uiMake<QZQComboBox>(m_GroupLanguage, "m_cmbLan", QRect(20, 32, 155, 21));
    retranslateUi(form);
}

void Ui::GeneralWidget::retranslateUi(QWidget* form)
{
    form->setWindowTitle(QCoreApplication::translate("GeneralWidget", "Form"));
    m_GroupUpdates->setTitle(QCoreApplication::translate("GeneralWidget", "Automatic updates"));
    m_radAutoUpdate->setText(
        QCoreApplication::translate("GeneralWidget", "Automatically update to the newest version"));
    m_radCloseUpdate->setText(
        QCoreApplication::translate("GeneralWidget", "Close automatic updates"));
    m_GroupClose->setTitle(QCoreApplication::translate("GeneralWidget", "Close"));
    m_radMin->setText(QCoreApplication::translate("GeneralWidget", "Minimize to Tray"));
    m_radExit->setText(QCoreApplication::translate("GeneralWidget", "Exit"));
    m_GroupLanguage->setTitle(QCoreApplication::translate("GeneralWidget", "Language"));
}

GeneralWidget::GeneralWidget(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    InitCtrl();
}

void GeneralWidget::InitCtrl()
{
    // Hidden because it lies where the updates group goes. paintEvent() still sets its geometry,
    // which does not show it.
    m_GroupLanguage->hide();
    // These positions hold only until the first paint, which puts the two groups at y 10 and 105.
    m_GroupUpdates->move(20, 5);
    m_GroupClose->move(20, 100);

    retranslateUi();
    m_cmbLan->move(20, 32);
    m_radAutoUpdate->move(20, 26);
    m_radMin->move(20, 26);
    m_radCloseUpdate->move(20, 51);
    m_radExit->move(20, 51);

    for (QGroupBox* group : {m_GroupUpdates, m_GroupClose, m_GroupLanguage})
        PreferencesLook::styleGroup(group);
    for (QZQRadioButton* radio : {m_radAutoUpdate, m_radCloseUpdate, m_radMin, m_radExit}) {
        QInitCtrlStyle::InitRadio(radio);
        QInitCtrlStyle::InitFont(radio, 11);
    }

    // clicked() is emitted for a user's click but not for setChecked(), so neither the initial
    // setChecked() calls below nor those in the slots call the slots again.
    connect(m_radAutoUpdate, &QAbstractButton::clicked, this, &GeneralWidget::OnChanegeUpdate);
    connect(m_radCloseUpdate, &QAbstractButton::clicked, this, &GeneralWidget::OnChanegeUpdate);
    connect(m_radExit, &QAbstractButton::clicked, this, &GeneralWidget::OnChangeClose);
    connect(m_radMin, &QAbstractButton::clicked, this, &GeneralWidget::OnChangeClose);

    // Compared exactly: only "Y" means yes.
    m_bAutoUpdate = QVideoSettingXml::GetItemValue(SettingKeys::IsAutoUpdate) == kYes;
    (m_bAutoUpdate ? m_radAutoUpdate : m_radCloseUpdate)->setChecked(true);
    // The same exact comparison: "Y" selects Exit, and other text selects Minimize to Tray.
    m_bExitOnClose = QVideoSettingXml::GetItemValue(SettingKeys::IsCloseDlg) == kYes;
    (m_bExitOnClose ? m_radExit : m_radMin)->setChecked(true);

    retranslateUi();
}

void GeneralWidget::retranslateUi()
{
    m_GroupUpdates->setTitle(QObject::tr("Automatic updates"));
    m_radAutoUpdate->setText(QObject::tr("Automatically update to the newest version"));
    m_radCloseUpdate->setText(QObject::tr("Close automatic updates"));
    m_GroupClose->setTitle(QObject::tr("Close"));
    m_radMin->setText(QObject::tr("Minimize to Tray"));
    m_radExit->setText(QObject::tr("Exit"));
    m_GroupLanguage->setTitle(QObject::tr("Language"));
    QInitCtrlStyle::InitFont(m_radAutoUpdate, 11);
    QInitCtrlStyle::InitFont(m_radCloseUpdate, 11);
}

// Each pair is auto-exclusive, so the newly selected button is checked first: an
// exclusive radio button refuses to be unchecked while it is the checked one.
void GeneralWidget::OnChanegeUpdate()
{
    // One slot serves both buttons, and sender() tells which was clicked. Called directly rather
    // than through a signal, sender() is null and the "close updates" button is chosen.
    const bool autoUpdate = sender() == m_radAutoUpdate;
    (autoUpdate ? m_radAutoUpdate : m_radCloseUpdate)->setChecked(true);
    (autoUpdate ? m_radCloseUpdate : m_radAutoUpdate)->setChecked(false);
}

void GeneralWidget::OnChangeClose()
{
    // As above, a direct call without a sender selects Minimize to Tray.
    const bool exit = sender() == m_radExit;
    (exit ? m_radExit : m_radMin)->setChecked(true);
    (exit ? m_radMin : m_radExit)->setChecked(false);
}

void GeneralWidget::saveSetting()
{
    const bool autoUpdate = m_radAutoUpdate->isChecked();
    // If "N" was stored and the automatic button is now checked, true differs from false, so "Y"
    // is written and sendUpdate(true) goes out. The signal is needed because the updater is
    // otherwise told of the stored choice only at start-up.
    if (autoUpdate != m_bAutoUpdate) {
        QVideoSettingXml::SetItemValue(SettingKeys::IsAutoUpdate, autoUpdate ? kYes : kNo);
        emit sendUpdate(autoUpdate);
    }
    // This choice needs no signal: MainWindow::OnClose() reads the stored value again at each
    // close.
    const bool exitOnClose = m_radExit->isChecked();
    if (exitOnClose != m_bExitOnClose)
        QVideoSettingXml::SetItemValue(SettingKeys::IsCloseDlg, exitOnClose ? kYes : kNo);
}

// Adds to what the list already holds, so a second call would repeat the names. If the stored name
// is not among them, m_languageIndex keeps its value.
void GeneralWidget::InitLanguage()
{
    const QString stored = QVideoSettingXml::GetItemValue(SettingKeys::LanguageName);
    const QStringList names =
        QVideoSettingXml::GetLanguage(QIAnyUtil::getResourcePath() + kLanguageList);
    for (const QString& name : names) {
        m_cmbLan->addItem(name);
        if (name == stored) {
            // The row just added is the last one, so the third name gives index 2.
            m_languageIndex = m_cmbLan->count() - 1;
            m_cmbLan->setCurrentIndex(m_languageIndex);
        }
    }
}

// Has a meaning only after InitLanguage() has filled the list and set the index compared here.
bool GeneralWidget::getChangeLanguage()
{
    return m_cmbLan->currentIndex() != m_languageIndex;
}

// Uses the list's current text rather than the index it is given. The language type is set before
// the signal is emitted, so a directly connected slot that asks for it, as
// ConvertWidget::retranslateUi() does, gets the new one.
void GeneralWidget::languageChange(int)
{
    const QString res = QIAnyUtil::getResourcePath();
    const LanguageFileInfo info =
        QVideoSettingXml::GetLanguageFile(res + kLanguageList, m_cmbLan->currentText());
    QConverterOperate::setLanguageType(info.typeName);
    emit sendLanguageName(res + "/Language/" + info.fileName);
}

void GeneralWidget::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    PreferencesLook::paintPage(this);
    const int w = width();
    // The side margins are 20 each, so a page 378 wide gives groups 338 wide. The updates group
    // ends at y 89 and the close group starts at 105. Repeated paints at one width set the same
    // values.
    m_GroupLanguage->setGeometry(20, 5, w - 40, 71);
    m_GroupUpdates->setGeometry(20, 10, w - 40, 80);
    m_GroupClose->setGeometry(20, 105, w - 40, 80);
    m_cmbLan->move(20, 32);
    m_radAutoUpdate->move(20, 26);
    m_radMin->move(20, 26);
    m_radCloseUpdate->move(20, 51);
    m_radExit->move(20, 51);
}

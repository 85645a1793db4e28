/*
 * Lets the user choose between "All Movie" and "Main Movie", with a length filter and a filter for
 * missing video or audio, and stores the choice in the settings. The constructor loads the four
 * settings into the controls with initData, then initControls styles and connects them; OnOk alone
 * writes them back. The length is whole seconds in the field and microseconds in the settings,
 * limited to kMaxSeconds in both directions. An optional prompt makes the window taller, and
 * resetControlLocation shifts the controls to match.
 */
#include "QDVDLoadSettingDlg.h"

#include "DialogParts.h"
#include "QInitCtrlStyle.h"
#include "QVideoSettingXml.h"
#include "QZQBaseButton.h"
#include "QZQCheckBox.h"
#include "QZQLineEdit.h"
#include "QZQRadioButton.h"
#include "ResourcePaths.h"
#include "SettingKey.h"
#include "ThemeColours.h"

#include <QLabel>
#include <QValidator>

namespace
{

bool isYes(const SettingKey& key)
{
    // Only an exact "Y" counts as yes; a lowercase "y" or an empty value reads as no.
    return QVideoSettingXml::GetItemValue(key) == QLatin1String("Y");
}

// Whole seconds, 0 to one day: anything else (letters, signs, a number that would
// overflow once turned into microseconds) is refused as it is typed or pasted.
class SecondsValidator : public QValidator
{
public:
    explicit SecondsValidator(QObject* parent) : QValidator(parent) {}

    State validate(QString& input, int&) const override
    {
        // Intermediate lets the field be cleared while a new number is typed.
        if (input.isEmpty())
            return Intermediate;
        // Checked digit by digit because toULongLong would also take surrounding spaces or a plus
        // sign.
        for (QChar c : input) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
        bool ok = false;
        const qulonglong value = input.toULongLong(&ok);
        // ok turns false when the digits exceed 64 bits. kMaxSeconds itself is still accepted, one
        // more is refused.
        return ok && value <= QDVDLoadSettingDlg::kMaxSeconds ? Acceptable : Invalid;
    }
};

// The seconds text as a number; not a number reads as 0, more than a day as a day.
qulonglong secondsOf(const QString& text)
{
    // Needed beside the validator, which does not check text put in by setText and lets an empty
    // field stand. Empty text fails to convert and gives 0.
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (!ok)
        return 0;
    return qMin<qulonglong>(value, QDVDLoadSettingDlg::kMaxSeconds);
}

} // namespace

QDVDLoadSettingDlg::QDVDLoadSettingDlg(QWidget* parent)
    : QZQDialog(parent), m_btnClose(new QZQBaseButton(this)), m_btnMin(new QZQBaseButton(this)),
      m_btnMax(new QZQBaseButton(this)), m_lblDVDPrompt(new QLabel(this)),
      m_rbtnAllMove(new QZQRadioButton(this)), m_rbtnMainMove(new QZQRadioButton(this)),
      m_chkFilter(new QZQCheckBox(this)), m_teditTime(new QZQLineEdit(this)),
      m_chkMuteFilter(new QZQCheckBox(this)), m_btnOK(new QZQBaseButton(this)),
      m_btnCancel(new QZQBaseButton(this))
{
    m_btnClose->setObjectName("m_btnClose");
    m_btnMin->setObjectName("m_btnMin");
    m_btnMax->setObjectName("m_btnMax");
    m_lblDVDPrompt->setObjectName("m_lblDVDPrompt");
    m_rbtnAllMove->setObjectName("m_rbtnAllMove");
    m_rbtnMainMove->setObjectName("m_rbtnMainMove");
    m_chkFilter->setObjectName("m_chkFilter");
    m_teditTime->setObjectName("m_teditTime");
    m_chkMuteFilter->setObjectName("m_chkMuteFilter");
    m_btnOK->setObjectName("m_btnOK");
    m_btnCancel->setObjectName("m_btnCancel");

    QInitCtrlStyle::InitBg2(this);
    setDlgTitle(tr("DVD Load Model"));
    setWindowTitle(tr("DVD Load Model"));
    // The values go in before any signal is connected, so loading them runs none of the slots.
    initData();
    initControls();
    setFixedSize(420, 210);
}

void QDVDLoadSettingDlg::initData()
{
    const bool all = isYes(SettingKeys::IsAllMovie);
    m_rbtnAllMove->setChecked(all);
    m_rbtnMainMove->setChecked(!all);
    // setChecked does not emit clicked, so the filters are switched here by hand, as OnAllMove and
    // OnMainMove do later.
    setControlsEnabled(all);
    m_chkFilter->setChecked(isYes(SettingKeys::IsTimeFilter));
    // The stored microseconds are divided with the fraction dropped: 90500000 gives 90. A value
    // that is not a number gives 0.
    const qulonglong micros = QVideoSettingXml::GetItemValue(SettingKeys::TimeLength).toULongLong();
    m_teditTime->setText(QString::number(qMin<qulonglong>(micros / 1000000, kMaxSeconds)));
    // The key table's default ("Y") holds here too: a first showing ticks the filter.
    m_chkMuteFilter->setChecked(isYes(SettingKeys::IsMuteFilter));
}

void QDVDLoadSettingDlg::initControls()
{
    DialogParts::initTitleButtons(m_btnClose, m_btnMin, m_btnMax);

    m_lblDVDPrompt->setWordWrap(true);
    QInitCtrlStyle::InitFont(m_lblDVDPrompt, 12);
    QInitCtrlStyle::InitPalette(m_lblDVDPrompt, QPalette::WindowText, Theme::kText);
    m_lblDVDPrompt->resize(351, 40);
    // Stays hidden until setMsgContent provides a text.
    m_lblDVDPrompt->hide();

    QInitCtrlStyle::InitRadio(m_rbtnAllMove);
    QInitCtrlStyle::InitRadio(m_rbtnMainMove);
    m_rbtnAllMove->setText(tr("All Movie"));
    m_rbtnMainMove->setText(tr("Main Movie"));
    m_rbtnAllMove->adjustSize();
    m_rbtnMainMove->adjustSize();

    QInitCtrlStyle::InitCheckBox(m_chkFilter);
    QInitCtrlStyle::InitCheckBox(m_chkMuteFilter);
    // The seconds field lies over the gap in the text.
    m_chkFilter->setText(tr("The duration is less than") + QString(19, QLatin1Char(' ')) +
                         tr("seconds"));
    m_chkMuteFilter->setText(tr("Filter no video or no audio"));
    QInitCtrlStyle::InitFont(m_chkFilter, 11);
    QInitCtrlStyle::InitFont(m_chkMuteFilter, 11);
    m_chkFilter->resize(351, m_chkFilter->sizeHint().height());
    m_chkMuteFilter->resize(341, m_chkMuteFilter->sizeHint().height());

    QInitCtrlStyle::InitLineEdit(m_teditTime, 46, 21);
    m_teditTime->resize(52, 21);
    m_teditTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The field is the validator's parent and frees it.
    m_teditTime->setValidator(new SecondsValidator(m_teditTime));
    // The field overlaps the check box, so it must lie on top to be seen and clicked.
    m_teditTime->raise();

    QInitCtrlStyle::InitZQButton(m_btnOK, 80, 24);
    QInitCtrlStyle::InitZQButton(m_btnCancel, 80, 24);
    m_btnOK->setText(tr("OK"));
    m_btnCancel->setText(tr("Cancel"));

    connect(m_btnOK, &QZQBaseButton::clicked, this, &QDVDLoadSettingDlg::OnOk);
    // Cancel and the close button just close the window, so edits are dropped without being
    // stored.
    connect(m_btnCancel, &QZQBaseButton::clicked, this, &QDialog::close);
    connect(m_btnClose, &QZQBaseButton::clicked, this, &QDialog::close);
    connect(m_rbtnAllMove, &QZQRadioButton::clicked, this, &QDVDLoadSettingDlg::OnAllMove);
    connect(m_rbtnMainMove, &QZQRadioButton::clicked, this, &QDVDLoadSettingDlg::OnMainMove);
    // textEdited reports typing but not setText, so the slot can correct the field without calling
    // itself.
    connect(m_teditTime, &QLineEdit::textEdited, this, &QDVDLoadSettingDlg::textEdited);
}

void QDVDLoadSettingDlg::setMsgContent(QString text)
{
    if (text.isEmpty())
        return;
    // Set before the layout call below, which reads it to choose the row positions. An empty text
    // returns earlier and keeps the small window.
    m_bPromptShown = true;
    m_lblDVDPrompt->setText(text);
    m_lblDVDPrompt->show();
    // 40 more than the 210 set in the constructor, the same amount by which the rows move down.
    setFixedSize(420, 250);
    resetControlLocation();
}

void QDVDLoadSettingDlg::setControlsEnabled(bool enabled)
{
    // Disabling keeps ticks and number as they are, so they return when "All Movie" is chosen
    // again.
    m_chkFilter->setEnabled(enabled);
    m_chkMuteFilter->setEnabled(enabled);
    m_teditTime->setEnabled(enabled);
}

void QDVDLoadSettingDlg::OnOk()
{
    const auto yesNo = [](bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); };
    // All four values are stored, the filters too when "Main Movie" has disabled them.
    QVideoSettingXml::SetItemValue(SettingKeys::IsAllMovie, yesNo(m_rbtnAllMove->isChecked()));
    QVideoSettingXml::SetItemValue(SettingKeys::IsTimeFilter, yesNo(m_chkFilter->isChecked()));
    // Turns seconds into microseconds: 90 is stored as 90000000. The limit in secondsOf keeps the
    // product within 64 bits.
    QVideoSettingXml::SetItemValue(SettingKeys::TimeLength,
                                   QString::number(secondsOf(m_teditTime->text()) * 1000000ULL));
    QVideoSettingXml::SetItemValue(SettingKeys::IsMuteFilter, yesNo(m_chkMuteFilter->isChecked()));
    accept();
}

void QDVDLoadSettingDlg::OnAllMove()
{
    setControlsEnabled(true);
}

void QDVDLoadSettingDlg::OnMainMove()
{
    setControlsEnabled(false);
}

void QDVDLoadSettingDlg::textEdited(QString text)
{
    // Strips leading zeros, so "007" becomes "7"; "00" becomes empty and then "0", as does a
    // cleared field. A single "0" is left alone.
    if (text.size() >= 2) {
        int first = 0;
        while (first < text.size() && text[first] == QLatin1Char('0'))
            ++first;
        text = text.mid(first);
    }
    if (text.isEmpty())
        text = QStringLiteral("0");
    // setText moves the cursor to the end, so it is called only when the text really changed.
    if (text != m_teditTime->text())
        m_teditTime->setText(text);
}

void QDVDLoadSettingDlg::resetControlLocation()
{
    const int w = width();
    const int h = height();
    DialogParts::placeTitleButtons(m_btnClose, m_btnMin, m_btnMax);
    // Fixed places, whatever number of resize and show events the window system sends.
    const int dy = m_bPromptShown ? 0 : -40;
    m_lblDVDPrompt->move(66, 52);
    // Without a prompt the rows sit 40 higher, here at 69 instead of 109, which closes the space
    // the prompt would take.
    m_rbtnAllMove->move(71, 109 + dy);
    m_rbtnMainMove->move(270, 109 + dy);
    m_chkFilter->move(78, 134 + dy);
    // Shares its vertical position with m_chkFilter, because it must stay over the gap in that
    // text.
    m_teditTime->move(221, 134 + dy);
    m_chkMuteFilter->move(78, 157 + dy);
    m_btnCancel->move(w - 23 - m_btnCancel->width(),
                      DialogParts::bottomBandY(h, m_btnCancel->height()));
    // Placed from Cancel's position, so Cancel has to be moved first. In a width of 420 with
    // buttons 80 wide, Cancel starts at 317 and OK at 222.
    m_btnOK->move(m_btnCancel->x() - 15 - m_btnOK->width(), m_btnCancel->y());
}

/*
 * Carries the text style between the shared font dialog and the subtitle settings of the edit
 * model.
 */
#include "QSubtitleSettingDlg.h"

#include "QVideoEditingSettings.h"

QSubtitleSettingDlg::QSubtitleSettingDlg(QWidget* parent) : QTextStyleDlg(parent, 70, 6)
{
    connect(m_btnOK, &QZQBaseButton::clicked, this, &QDialog::accept);
}

TextStyle QSubtitleSettingDlg::style() const
{
    VESubtitleSettings s;
    if (m_editSettings)
        m_editSettings->getSubtitleSettings(s);
    return TextStyle::from(s);
}

void QSubtitleSettingDlg::storeStyle(const TextStyle& style)
{
    VESubtitleSettings s;
    // Read before writing, so any setting outside TextStyle keeps its value.
    m_editSettings->getSubtitleSettings(s);
    style.to(s);
    m_editSettings->setSubtitleSettings(s);
}

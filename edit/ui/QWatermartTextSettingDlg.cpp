/*
 * Ties the shared text style dialog to the watermark text: style() takes the style out of the edit
 * model, and storeStyle() puts it back.
 */
#include "QWatermartTextSettingDlg.h"

#include "QVideoEditingSettings.h"

QWatermartTextSettingDlg::QWatermartTextSettingDlg(QWidget* parent) : QTextStyleDlg(parent, 64, 10)
{
    connect(m_btnOK, &QZQBaseButton::clicked, this, &QWidget::close);
}

TextStyle QWatermartTextSettingDlg::style() const
{
    VEWatermarkSettings w;
    if (m_editSettings)
        m_editSettings->getWatermarkSettings(w);
    return TextStyle::from(w.m_textPart);
}

void QWatermartTextSettingDlg::storeStyle(const TextStyle& style)
{
    VEWatermarkSettings w;
    // Start from the stored settings, so that fields outside the text style keep their values.
    m_editSettings->getWatermarkSettings(w);
    style.to(w.m_textPart);
    m_editSettings->setWatermarkSettings(w, true, false);
}

void QWatermartTextSettingDlg::closeEvent(QCloseEvent* event)
{
    emit emitDlgClose();
    QTextStyleDlg::closeEvent(event);
}

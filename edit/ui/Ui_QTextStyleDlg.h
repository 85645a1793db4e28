/*
 * Builds one set of text style controls that two dialogs share through the empty classes in Ui.
 * setupUi creates the widgets, using label and spin for the repeated kinds, and connects slots by
 * name at the end. Apart from OK, Cancel and the close button, the widgets have no useful position
 * yet and have to be placed afterwards. The fields are null until setupUi has run.
 */
#pragma once
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMetaObject>

#include "QZQBaseButton.h"
#include "QZQButtonExtend.h"
#include "QZQDoubleSpinBox.h"
#include "UiMake.h"

// The "Font" dialogs' form, one for the watermark text and one for subtitles: colour
// swatches, font button, shadow, outline and spacing boxes, Reset, OK and Cancel.
class Ui_QTextStyleDlg
{
public:
    QZQBaseButton* m_btnCancel = nullptr;
    QLabel* m_lblSpacingV = nullptr;
    QZQBaseButton* m_btnOK = nullptr;
    QZQDoubleSpinBox* m_dspShadowOff = nullptr;
    QZQButtonExtend* m_btnTextColor = nullptr;
    QLabel* m_lblOutline = nullptr;
    QLabel* m_lblFontColor = nullptr;
    QLabel* m_lblSpacingH = nullptr;
    QZQDoubleSpinBox* m_dspOutlineSize = nullptr;
    QLabel* m_lblShadow = nullptr;
    QZQBaseButton* m_btnFont = nullptr;
    QLabel* m_lblOutlineSize = nullptr;
    QZQBaseButton* m_btnClose = nullptr;
    QZQDoubleSpinBox* m_dspSpacingH = nullptr;
    QZQDoubleSpinBox* m_dspSpacingV = nullptr;
    QLabel* m_lblShadowOff = nullptr;
    QZQButtonExtend* m_btnShadowColor = nullptr;
    QZQButtonExtend* m_btnOutlineColor = nullptr;
    QZQBaseButton* m_btnReset = nullptr;
    QLabel* m_lblFontName = nullptr;
    QZQBaseButton* m_btnMin = nullptr;
    QZQBaseButton* m_btnMax = nullptr;

    void setupUi(QDialog* dlg)
    {
        // Unlike the other forms this one sets no object name on dlg, so the name stays whatever
        // the caller gave it.
        dlg->resize(563, 353);
        m_btnCancel = uiMake<QZQBaseButton>(dlg, "m_btnCancel", QRect(440, 300, 70, 28));
        m_lblSpacingV = label(dlg, "m_lblSpacingV");
        m_btnOK = uiMake<QZQBaseButton>(dlg, "m_btnOK", QRect(360, 300, 70, 28));
        // The shadow offset and both spacings accept negative values, from -100 to 100, whereas
        // the outline size below starts at 0 because a width cannot be negative.
        m_dspShadowOff = spin(dlg, "m_dspShadowOff", -100);
        m_btnTextColor = uiMake<QZQButtonExtend>(dlg, "m_btnTextColor", QRect(0, 0, 78, 22));
        m_lblOutline = label(dlg, "m_lblOutline");
        m_lblFontColor = label(dlg, "m_lblFontColor");
        m_lblSpacingH = label(dlg, "m_lblSpacingH");
        m_dspOutlineSize = spin(dlg, "m_dspOutlineSize", 0);
        m_lblShadow = label(dlg, "m_lblShadow");
        m_btnFont = uiMake<QZQBaseButton>(dlg, "m_btnFont", QRect(0, 0, 78, 22));
        m_lblOutlineSize = label(dlg, "m_lblOutlineSize");
        m_btnClose = uiMake<QZQBaseButton>(dlg, "m_btnClose", QRect(13, 13, 21, 21));
        m_dspSpacingH = spin(dlg, "m_dspSpacingH", -100);
        m_dspSpacingV = spin(dlg, "m_dspSpacingV", -100);
        m_lblShadowOff = label(dlg, "m_lblShadowOff");
        m_btnShadowColor = uiMake<QZQButtonExtend>(dlg, "m_btnShadowColor", QRect(0, 0, 78, 22));
        m_btnOutlineColor = uiMake<QZQButtonExtend>(dlg, "m_btnOutlineColor", QRect(0, 0, 78, 22));
        m_btnReset = uiMake<QZQBaseButton>(dlg, "m_btnReset", QRect(0, 0, 78, 22));
        m_lblFontName = label(dlg, "m_lblFontName");
        m_btnMin = uiMake<QZQBaseButton>(dlg, "m_btnMin", QRect(0, 13, 21, 21));
        m_btnMax = uiMake<QZQBaseButton>(dlg, "m_btnMax", QRect(0, 13, 21, 21));
        QMetaObject::connectSlotsByName(dlg);
    }

private:
    // Sets no text, so a label stays blank until its dialog fills it in. Right alignment puts the
    // text next to the control that follows it.
    static QLabel* label(QWidget* dlg, const char* name)
    {
        QLabel* l = uiMake<QLabel>(dlg, name, QRect(0, 0, 130, 22));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    }
    // Makes a box limited to the range from minimum to 100, moving by 0.1 a step: ten steps up
    // from 0 give 1.0. The upper limit is the same for each box, so a different one needs a new
    // parameter.
    static QZQDoubleSpinBox* spin(QWidget* dlg, const char* name, double minimum)
    {
        QZQDoubleSpinBox* s = uiMake<QZQDoubleSpinBox>(dlg, name, QRect(0, 0, 78, 22));
        s->setMinimum(minimum);
        s->setMaximum(100);
        s->setSingleStep(0.1);
        return s;
    }
};

namespace Ui
{
// Adds nothing of its own, so a field or range changed in Ui_QTextStyleDlg changes in both this
// dialog and the subtitle one.
class QWatermartTextSettingDlg : public Ui_QTextStyleDlg
{
};
class QSubtitleSettingDlg : public Ui_QTextStyleDlg
{
};
} // namespace Ui

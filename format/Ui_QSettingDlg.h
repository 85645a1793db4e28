/*
 * Creates the controls of the output-parameter panel and gives them their names, design rectangles
 * and basic looks. setupUi goes through three small factories, for buttons, combos and labels, so
 * that a change in one of them reaches each control of that kind. The combos get no entries here;
 * the panel fills them from its model. The pointers are null until setupUi has run.
 */
#pragma once
#include "QCustomComboBox.h"
#include "QTextImageButton.h"
#include "UiMake.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>

// The form of the output-parameter panel: 19 widgets at their design places. The
// panel's own set-up then gives them their final texts, places and looks.
class Ui_QSettingDlg
{
public:
    QTextImageButton* m_btnVideo = nullptr;
    QTextImageButton* m_btnAudio = nullptr;
    // The combos stand here in another order than the signature order of QSettingDlg::combos(), so
    // code that packs or unpacks indexes must take them from there and not from this list.
    QCustomComboBox* m_cmbVResolution = nullptr;
    QCustomComboBox* m_cmbVFrame = nullptr;
    QCustomComboBox* m_cmbVBitRate = nullptr;
    QCustomComboBox* m_cmbVEncoder = nullptr;
    QLabel* m_labCodec = nullptr;
    QLabel* m_labReslution = nullptr;
    QLabel* m_labFrame = nullptr;
    QLabel* m_labBitRate = nullptr;
    QCustomComboBox* m_cmbABitRate = nullptr;
    QCustomComboBox* m_cmbAEncoder = nullptr;
    QCustomComboBox* m_cmbASample = nullptr;
    QCustomComboBox* m_cmbAChannel = nullptr;
    QLabel* m_labACodec = nullptr;
    QLabel* m_labChannel = nullptr;
    QLabel* m_labSampleRate = nullptr;
    QLabel* m_labABitRate = nullptr;
    QTextImageButton* m_btnDefault = nullptr;

    // The video controls take the rows at y 50 and 100, the audio controls those at 160 and 210,
    // so both groups fit on the form at once in this design. Each label ends shortly before its
    // combo: the first codec label covers x 20 to 100 and its combo starts at 110.
    void setupUi(QWidget* form)
    {
        form->setObjectName("QSettingDlg");
        form->resize(754, 309);
        form->setWindowTitle("Form");
        m_btnVideo = button(form, "m_btnVideo", QRect(260, 8, 75, 23), "Video");
        m_btnAudio = button(form, "m_btnAudio", QRect(330, 8, 75, 23), "Audio");
        m_cmbVResolution = combo(form, "m_cmbVResolution", QRect(420, 50, 155, 21));
        m_cmbVFrame = combo(form, "m_cmbVFrame", QRect(110, 100, 155, 21));
        m_cmbVBitRate = combo(form, "m_cmbVBitRate", QRect(420, 100, 155, 21));
        m_cmbVEncoder = combo(form, "m_cmbVEncoder", QRect(110, 50, 155, 21));
        m_labCodec = label(form, "m_labCodec", QRect(20, 50, 81, 20), "Codec:");
        m_labReslution = label(form, "m_labReslution", QRect(320, 50, 81, 20), "Reslution:");
        m_labFrame = label(form, "m_labFrame", QRect(10, 100, 102, 20), "Frame Rate:");
        m_labBitRate = label(form, "m_labBitRate", QRect(330, 100, 81, 20), "Bit Rate:");
        m_cmbABitRate = combo(form, "m_cmbABitRate", QRect(420, 210, 155, 21));
        m_cmbAEncoder = combo(form, "m_cmbAEncoder", QRect(110, 160, 155, 21));
        m_cmbASample = combo(form, "m_cmbASample", QRect(110, 210, 155, 21));
        m_cmbAChannel = combo(form, "m_cmbAChannel", QRect(420, 160, 155, 21));
        m_labACodec = label(form, "m_labACodec", QRect(10, 160, 81, 20), "Codec:");
        m_labChannel = label(form, "m_labChannel", QRect(320, 160, 81, 20), "Channel:");
        m_labSampleRate = label(form, "m_labSampleRate", QRect(10, 210, 81, 20), "Sample Rete:");
        m_labABitRate = label(form, "m_labABitRate", QRect(320, 210, 81, 20), "Bit Rate:");
        m_btnDefault = button(form, "m_btnDefault", QRect(580, 0, 31, 31), "?");
    }

private:
    static QTextImageButton* button(QWidget* form, const char* name, QRect place, const char* text)
    {
        auto* b = uiMake<QTextImageButton>(form, name, place);
        b->setBtnText(text);
        return b;
    }

    static QCustomComboBox* combo(QWidget* form, const char* name, QRect place)
    {
        auto* c = uiMake<QCustomComboBox>(form, name, place);
        QPalette p = c->palette();
        // Without a group, setColor sets the colour for the active, inactive and disabled states
        // together. The disabled colours must therefore follow the general ones, which would
        // overwrite them otherwise.
        p.setColor(QPalette::Text, QColor(172, 170, 171));
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
        p.setColor(QPalette::Highlight, Qt::transparent);
        p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(51, 153, 255));
        // The palette was changed in a copy; the combo sees the new colours only through this
        // call.
        c->setPalette(p);
        return c;
    }

    static QLabel* label(QWidget* form, const char* name, QRect place, const char* text)
    {
        auto* l = uiMake<QLabel>(form, name, place);
        l->setText(text);
        // Right alignment keeps the end of the text next to the combo, whatever its length.
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f("Tahoma");
        // A size in points, so the height in pixels follows the screen's resolution.
        f.setPointSize(11);
        f.setWeight(QFont::Normal);
        l->setFont(f);
        return l;
    }
};

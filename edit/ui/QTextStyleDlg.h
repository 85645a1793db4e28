#pragma once
#include <string>

#include "QZQDialog.h"
#include "Ui_QTextStyleDlg.h"

class QColor;
class QVideoEditingSettings;
class QZQButtonExtend;
class QZQDoubleSpinBox;

// The text style fields the two "Font" dialogs edit; the watermark's text part and the
// subtitle section carry them under the same names.
struct TextStyle {
    std::string font;
    unsigned size = 0, bold = 0, italic = 0, underline = 0, strikeout = 0;
    unsigned textColor = 0, shadowColor = 0, outlineColor = 0;
    double shadowOffset = 0, outlineSize = 0, spacingH = 0, spacingV = 0;

    template <class S> static TextStyle from(const S& s)
    {
        TextStyle t;
        t.font = s.m_font;
        t.size = s.m_size;
        t.bold = s.m_bold;
        t.italic = s.m_italic;
        t.underline = s.m_underline;
        t.strikeout = s.m_strikeout;
        t.textColor = s.m_textColor;
        t.shadowColor = s.m_shadowColor;
        t.outlineColor = s.m_outlineColor;
        t.shadowOffset = s.m_shadowOffset;
        t.outlineSize = s.m_outlineSize;
        t.spacingH = s.m_spacingH;
        t.spacingV = s.m_spacingV;
        return t;
    }
    template <class S> void to(S& s) const
    {
        s.m_font = font;
        s.m_size = size;
        s.m_bold = bold;
        s.m_italic = italic;
        s.m_underline = underline;
        s.m_strikeout = strikeout;
        s.m_textColor = textColor;
        s.m_shadowColor = shadowColor;
        s.m_outlineColor = outlineColor;
        s.m_shadowOffset = shadowOffset;
        s.m_outlineSize = outlineSize;
        s.m_spacingH = spacingH;
        s.m_spacingV = spacingV;
    }
};

// What the watermark text and subtitle "Font" dialogs share: the window, the controls and
// the rule that each change is stored in the edit model at once (no undo; Cancel only
// closes). A subclass says where the style lives. The model must be set before the first
// show. User-interface thread only; the font and colour choosers run modally inside.
class QTextStyleDlg : public QZQDialog, public Ui_QTextStyleDlg
{
    Q_OBJECT
public:
    void setEditSettings(QVideoEditingSettings* settings) { m_editSettings = settings; }
    void initControls();

public slots:
    void loadingSetting();
    void onFont();
    void onColor();
    void valueChanged(double value);
    void onReset();

protected:
    // `okWidth` is the OK and Cancel width, `gap` the space between a label and its control.
    QTextStyleDlg(QWidget* parent, int okWidth, int gap);

    virtual TextStyle style() const = 0;
    virtual void storeStyle(const TextStyle& style) = 0;

    void showEvent(QShowEvent* event) override;
    void resetControlLocation() override;

    QVideoEditingSettings* m_editSettings = nullptr;

private:
    double* fieldOf(QZQDoubleSpinBox* box, TextStyle& style) const;
    void showFontName(const std::string& family);

    bool m_loaded = false;
    const int m_okWidth;
    const int m_gap;
};

/*
 * Declares a sprite-painted button whose setters store values that the next paint reads. Those
 * that call repaint() show at once; the inline setters, the colour setters and setTextPOS wait for
 * the next repaint. m_btnState, m_bChecked and m_bOverState together choose the frame, while the
 * rectangles are in the button's own coordinates.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QRect>

// The dialog button of the first set: a sprite frame stretched by the nine-patch
// rule, a text in per-state colours, an optional icon and a checked look.
class QTextImageButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QTextImageButton(QWidget* parent = nullptr);
    ~QTextImageButton() override;

    // The image setters answer false, keeping the previous sprite and size, when the
    // file cannot be read.
    bool setBtnImage(QString path);
    bool setBtnImageAndText(QString path, QString text, int pixelSize);
    bool setBtnImageForRect(QString path, QRect rect);
    void setImgBtnRect(QRect rect);
    void setGridView(bool on);
    QString getBtnText() const { return m_text; }
    void setBtnText(QString text);
    void setTextRect(QRect rect) { m_textRect = rect; }
    QRect textRect() const { return m_textRect; }
    void setTextPOS(int x, int y);
    void setCheckState(bool checked);
    void seedChick();
    void setOverState(bool on) { m_bOverState = on; }
    void setTextPixelSize(int size) { m_textPixelSize = size; }
    void setFontFormat(QString family) { m_fontFamily = family; }
    void setFontBold(bool bold) { m_bFontBold = bold; }
    void setIconRect(QRect rect) { m_iconRect = rect; }
    QRect iconRect() const { return m_iconRect; }
    void setTextColor(QColor color);
    void setTextColor(QColor normal, QColor hover, QColor pressed, QColor disabled);
    bool setBtnIcon(QString path);
    int btnState() const { return m_btnState; }

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

    void imageDrawRect(QPainter& painter, QRect target, QImage image);

private:
    bool replaceSprite(const QString& path);

    // Both pictures are owned and deleted in the destructor. Without m_btnImage nothing is painted
    // at all, not even the text.
    QImage* m_btnImage = nullptr;
    QPixmap* m_iconPixmap = nullptr;
    QString m_text;
    QRect m_textRect;
    // A zero width or height is replaced at paint time by the icon's own.
    QRect m_iconRect{0, 0, 24, 24};
    bool m_bChecked = false;
    int m_textPixelSize = 12;
    // Working colour: paintEvent overwrites it from the four below, so setting this one alone
    // would not last.
    QColor m_textColor{0, 0, 0};
    QColor m_normalColor{0, 0, 0};
    QColor m_hoverColor{0, 0, 0};
    QColor m_pressColor{0, 0, 0};
    QColor m_disableColor{0, 0, 0};
    QString m_fontFamily{QStringLiteral("Tahoma")};
    bool m_bFontBold = false;
    // 0 normal, 1 hover, 2 pressed, 3 disabled: the order of the colour table in paintEvent.
    int m_btnState = 0;
    bool m_bOverState = false;
    bool m_bGridView = true;
    // Where the sprite goes; empty until a setter or the first paint fills it.
    QRect m_imageRect;
};

#pragma once

#include <QImage>
#include <QProxyStyle>
#include <QRect>

// The style of a table cell button: draws a push button from one four-frame sprite
// (hover, pressed, normal, disabled by the option's state); its text is not drawn.
class QDelegateStyleWidget : public QProxyStyle
{
    Q_OBJECT
public:
    QDelegateStyleWidget();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    virtual void DrawButton(const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const;
    virtual void DrawBackground(const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const;
    virtual void DrawBottonText(const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const;

    void setSprite(const QImage& sprite);
    QImage sprite() const;
    void setNineGrid(bool nineGrid);
    bool nineGrid() const;
    void setButtonRect(QRect rect);
    QRect buttonRect() const;

private:
    QImage m_sprite;
    bool m_bNineGrid = false;
    QRect m_rect;
};

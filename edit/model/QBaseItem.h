#pragma once
#include <QColor>
#include <QWidget>

class QEvent;
class QMouseEvent;
class QPaintEvent;

// Base of clickable list items: keeps a mouse state, fills itself with that state's
// colour and turns Shift, Control and right clicks into signals. User-interface thread.
class QBaseItem : public QWidget
{
    Q_OBJECT
public:
    enum QMouseState : int { Normal = 0, Hover = 1, Selected = 2 };

    explicit QBaseItem(QWidget* parent = nullptr);

    void setBackgroundColor(QColor normal, QColor hover, QColor selected, QColor other);
    void setBackgroundColor(QColor color);
    virtual void setMouseState(QBaseItem::QMouseState state);
    QBaseItem::QMouseState getMouseState() const { return m_mouseState; }
    QColor stateColor() const;

signals:
    void emitMousePress();
    void emitMouseShiftPress();
    void emitMouseCtrlPress();
    void emitShowTreeMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

    QMouseState m_mouseState = Normal;

private:
    QColor m_colors[4] = {QColor(53, 53, 68, 255), QColor(60, 60, 77, 255), QColor(60, 60, 77, 255),
                          QColor(53, 53, 68, 255)};
};

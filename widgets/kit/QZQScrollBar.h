#pragma once

#include "QZQScrollBarStyleAttribute.h"

#include <QScrollBar>

class QZQScrollBarStyle;

// The kit's thin scroll bar, 10 pixels thick, drawn by its own QZQScrollBarStyle.
class QZQScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit QZQScrollBar(QWidget* parent = nullptr);
    QZQScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~QZQScrollBar() override;

    void setOrientation(Qt::Orientation orientation);
    void InitScrollBar();
    void setStyleAttribute(QZQScrollBarStyleAttribute attribute);
    QZQScrollBarStyleAttribute styleAttribute() const;

private:
    QZQScrollBarStyle* m_pStyle = nullptr;
};

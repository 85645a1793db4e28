#pragma once

#include "QZQBaseBoxDraw.h"

#include <QCheckBox>

// The kit's check box: painted from check pictures once they are set; a click
// anywhere on it toggles it.
class QZQCheckBox : public QCheckBox, public QZQBaseBoxDraw
{
    Q_OBJECT
public:
    explicit QZQCheckBox(QWidget* parent = nullptr);

    void setCheckImage(QString checked, QString unchecked, QString partial, bool withDisabledFrame);
    void setCheckImage(const QImage* checked, const QImage* unchecked, const QImage* partial,
                       bool withDisabledFrame, bool copy);
    void adjustSize();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override;
};

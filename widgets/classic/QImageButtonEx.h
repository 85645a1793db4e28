#pragma once

#include "QTextImageButton.h"

// A text image button with a count badge in its top-right corner.
class QImageButtonEx : public QTextImageButton
{
    Q_OBJECT
public:
    explicit QImageButtonEx(QWidget* parent = nullptr);

    void resetCount();
    int count() const { return m_count; }

public slots:
    void addItemCount();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_count = 0;
};

#pragma once

#include <QScrollBar>

// A thin vertical scroll bar skinned by a style sheet, with optional images for its
// two end buttons.
class StyleScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit StyleScrollBar(QWidget* parent = nullptr);

    void setImageUpallow(QString normal, QString hover);
    void setImageDownallow(QString normal, QString hover);

    static const char kBaseStyle[];

private:
    void appendRule(const char* rule, QString path);
};

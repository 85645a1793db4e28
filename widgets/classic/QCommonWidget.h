#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// A plain widget that holds a text font and its enabled and disabled colours.
class QCommonWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QCommonWidget(QWidget* parent = nullptr);
    ~QCommonWidget() override;

    void setPixelSize(int size) { m_pixelSize = size; }
    void setFamily(QString family) { m_family = family; }
    // A complete font, which then replaces family and size.
    void setFont(const QFont& font);
    void setTextColor(QColor color);
    void setDisColor(QColor color) { m_disColor = color; }

protected:
    QString m_family{QStringLiteral("Tahoma")};
    QColor m_textColor{0, 0, 0};
    QColor m_disColor{0, 0, 0};
    int m_pixelSize = 12;
    QFont* m_pFont = nullptr;
};

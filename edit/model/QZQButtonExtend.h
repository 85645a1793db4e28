#pragma once
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <string>

#include "QZQBaseButton.h"

class QPaintEvent;
class QPixmap;

// A skinned button that can show a picture fitted into a rectangle over a plain
// background instead of its skin (picture wells), and a colour swatch (colour buttons).
// User-interface thread only.
class QZQButtonExtend : public QZQBaseButton
{
    Q_OBJECT
public:
    explicit QZQButtonExtend(QWidget* parent = nullptr);
    ~QZQButtonExtend() override;

    bool setTagImg(QRect rect, QImage image);
    bool setTagImg(QRect rect, QString path);
    // `data` holds the bytes of an encoded picture; the format is read from the bytes.
    bool setTagImg(QRect rect, std::string data);
    void setBackgroundColor(QColor color);
    void setIconColor(QColor color);
    void setIconColorRect(QRect rect);

    bool hasTagImg() const { return m_hasImage; }
    // Where the picture is drawn inside the button, keeping its shape; null without one.
    QRect pictureTarget() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void replacePicture(const QPixmap& picture, QRect rect);

    bool m_hasImage = false;
    QPixmap* m_picture = nullptr;
    QRect m_pictureRect;
    QColor m_backgroundColor = QColor(255, 0, 0, 255);
    QColor m_iconColor = QColor(0, 0, 0, 255);
    QRect m_iconRect;
};

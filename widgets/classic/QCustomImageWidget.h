#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

// A plain widget painted like a skinned button: a four-frame sprite stretched by the
// nine-patch rule, an optional icon and an elided text, following hover, pressed and
// disabled. It emits no click.
class QCustomImageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QCustomImageWidget(QWidget* parent = nullptr);
    ~QCustomImageWidget() override;

    // The setters answer false and keep the previous sprite when the file cannot be read.
    bool setBtnImage(QString path);
    bool setBtnImageAndText(QString path, QString text, int pixelSize);
    bool setImageForRect(QString path, QRect rect);
    void setImgBtnRect(QRect rect);

    QString getBtnText() const { return m_text; }
    void setBtnText(QString text);
    void setBtnMode(bool on) { m_bBtnMode = on; }
    void setTextRect(QRect rect) { m_textRect = rect; }
    void setTextPOS(int x, int y);
    void setTextPixelSize(int size) { m_textPixelSize = size; }
    void setFontFormat(QString family) { m_fontFamily = family; }
    void setIconRect(QRect rect) { m_iconRect = rect; }
    void setOverState(bool on) { m_bOverState = on; }
    void setTextColor(QColor color);
    void setTextColor(QColor normal, QColor hover, QColor pressed, QColor disabled);
    bool setBtnIcon(QString path, bool isSprite);
    void setCheckState(bool checked);

    int btnState() const { return m_btnState; }
    QRect textRect() const { return m_textRect; }
    QRect iconRect() const { return m_iconRect; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

    void imageDrawRect(QPainter& painter, QRect target, QImage image);
    void iconDraw(QPainter& painter, QPixmap* pixmap);

private:
    bool replaceSprite(const QString& path);

    int m_btnState = 0;
    bool m_bOverState = false;
    QImage* m_btnImage = nullptr;
    QPixmap* m_iconPixmap = nullptr;
    bool m_bIconSprite = false;
    QRect m_imageRect;
    QRect m_textRect;
    QRect m_iconRect{0, 0, 24, 24};
    bool m_bChecked = false;
    QString m_text;
    int m_textPixelSize = 9;
    QString m_fontFamily{QStringLiteral("Tahoma")};
    bool m_bBtnMode = true;
    QColor m_textColor{0, 0, 0};
    QColor m_normalColor{0, 0, 0};
    QColor m_hoverColor{0, 0, 0};
    QColor m_pressColor{0, 0, 0};
    QColor m_disableColor{0, 0, 0};
};

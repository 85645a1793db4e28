#pragma once
#include <QString>
#include <QWidget>

class QImage;
class QPaintEvent;
class QTimer;

// One draggable rectangle over the edited video: a white dotted border with eight handle
// squares (and optionally a centre mark) cut from a skin sprite. It draws nothing until
// its 50 ms timer has run twice after it began waiting, so a frame shown, moved and
// resized in one go does not flash at its old place. User-interface thread only.
class QMediaDashedFrame : public QWidget
{
    Q_OBJECT
public:
    explicit QMediaDashedFrame(QWidget* parent = nullptr);
    ~QMediaDashedFrame() override;

    void setImage(QString path);
    void showCenterImage(bool show);
    void setVisible(bool visible) override;

    int paintCount() const { return m_paintCount; }
    QTimer* timer() const { return m_timer; }
    bool hasImage() const;

public slots:
    void UpdateTimer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage* m_image = nullptr;
    bool m_showCenter = true;
    int m_paintCount = 0;
    QTimer* m_timer = nullptr;
};

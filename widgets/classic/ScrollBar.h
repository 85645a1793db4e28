#pragma once

#include <QPixmap>
#include <QScrollBar>

class QImageButton;

// A flat vertical scroll bar painted by hand, with optional image buttons that step
// the value by 20.
class ScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit ScrollBar(QWidget* parent = nullptr);
    ~ScrollBar() override;

    void setImageBackground(QString path);
    void setImageSlider(QString path);
    void setImageSliderMiddle(QString path);
    void setImageUpallow(QString path);
    void setImageDownallow(QString path);
    void setSpecialTreeLeft(bool on) { m_bSpecialTreeLeft = on; }

    QImageButton* upButton() const { return m_pUpButton; }
    QImageButton* downButton() const { return m_pDownButton; }
    // The handle's top and length on a bar of the given height.
    static QPair<int, int> handle(int height, int value, int maximum, int pageStep);

public slots:
    void UP();
    void DOWN();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void setPixmap(QPixmap*& member, const QString& path);
    QImageButton* stepButton(QImageButton* previous, const QString& path,
                             void (ScrollBar::*slot)());

    QPixmap* m_pBackground = nullptr;
    QPixmap* m_pSlider = nullptr;
    QPixmap* m_pSliderMiddle = nullptr;
    QImageButton* m_pUpButton = nullptr;
    QImageButton* m_pDownButton = nullptr;
    bool m_bSpecialTreeLeft = false;
};

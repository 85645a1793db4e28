#pragma once

#include <QImage>
#include <QPushButton>
#include <QRect>

class QLabel;
class QMovie;

// A plain sprite button: frame by state drawn unscaled at (0, 0). While pressed it
// reports mouse moves with the press position.
class QImageButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QImageButton(QWidget* parent = nullptr);
    ~QImageButton() override;

    // False, with the previous sprite and size kept, when the file cannot be read.
    bool setBtnImage(QString path);
    void setBtnanimation(int x, int y, QString moviePath);
    void setAnimationStart(bool start);
    bool getAnimationState() const { return m_bAnimation; }
    void setBtnText(QRect rect, QString text, bool show);
    void setShowBtnText(bool show) { m_bShowText = show; }
    void setFontSize(int size) { m_fontSize = size; }
    void setOverState(bool on) { m_bOverState = on; }
    void setBtnState(int state) { m_btnState = state; }
    int btnState() const { return m_btnState; }
    QLabel* movieLabel() const { return m_movieLabel; }

signals:
    void mouseMove(QMouseEvent* e, int x);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    int m_pressX = 0;
    QImage* m_btnImage = nullptr;
    QLabel* m_movieLabel = nullptr;
    QMovie* m_movie = nullptr;
    bool m_bAnimation = false;
    QRect m_textRect;
    bool m_bShowText = false;
    QString m_text;
    int m_btnState = 0;
    int m_fontSize = 9;
    bool m_bOverState = false;
};

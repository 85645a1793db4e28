#pragma once

#include <QImage>
#include <QModelIndex>
#include <QPoint>
#include <QPushButton>

class QDelegateStyleWidget;

// A button drawn inside table cells by the style delegate, never shown as a widget:
// it carries the sprites (one for ordinary rows, one for selected rows), its state and
// its own style, which draws it.
class QZQStyleButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QZQStyleButton(QWidget* parent = nullptr);
    ~QZQStyleButton() override;

    // Four frames side by side at double density; a missing selected sprite reuses the
    // normal one. The button takes the size of one frame.
    bool setButtonImage(QString normal, QString selected, bool nineGrid);
    bool setButtonImage(QImage& normal, QImage& selected, bool nineGrid);
    void SetBgSelected(bool selected);

    void setBtnState(int state);
    int getBtnState() const;
    void setColumn(int column);
    int getColumn() const;
    void setShow(bool shown);
    bool isShow() const;
    void setPos(QPoint pos);
    QPoint getPos() const;
    QDelegateStyleWidget* styleWidget() const;

signals:
    void emitClickIndex(QModelIndex index);

public slots:
    void clickWidgt(QModelIndex index);

private:
    bool takeImages(const QImage& normal, const QImage& selected, bool nineGrid);

    int m_nColumn = -1;
    QDelegateStyleWidget* m_pStyle = nullptr;
    QImage m_normalImage;
    QImage m_selectedImage;
    bool m_bShow = true;
    int m_nBtnState = 0;
    QPoint m_pos;
};

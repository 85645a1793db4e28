#pragma once
#include <QMargins>

#include "QZQDialog.h"

class PlayerArea;
class QZQBaseButton;

// What tells the two players' dialogs apart beyond their skin.
struct PlayerDialogSetup {
    // The area's margins inside the window when not in full screen (the title band on top).
    QMargins areaMargins;
    // The controls and the area are laid out again on every resize and show.
    bool layoutOnResizeAndShow = false;
};

// The players' frameless dialog around a player area: the title buttons, full screen in
// and out, the area following every move and resize, and the previous/next relay of the
// area's bar. A subclass sets its skin and makes its area. User-interface thread only.
class PlayerDialog : public QZQDialog
{
    Q_OBJECT
public:
    explicit PlayerDialog(QWidget* parent = nullptr);
    ~PlayerDialog() override;

    bool isFullScreenMode() const { return m_bFullScreen; }

signals:
    void emitPreFile();
    void emitNextFile();

public slots:
    void OnBtnClose();
    void OnFullScreen();

protected:
    // After the subclass's form and skin: sizes the window, skins the title buttons (the
    // close button with `closeImage`), wires the area and lays everything out.
    void initDialog(const PlayerDialogSetup& setup, PlayerArea* area, QZQBaseButton* btnClose,
                    QZQBaseButton* btnMin, QZQBaseButton* btnMax, const QString& closeImage);
    PlayerArea* area() const { return m_area; }

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void setFrameGeomtry(QMouseEvent* e) override;
    void resetControlLocation() override;

private:
    void followDialog();

    PlayerDialogSetup m_setup;
    PlayerArea* m_area = nullptr;
    QZQBaseButton* m_close = nullptr;
    QZQBaseButton* m_min = nullptr;
    QZQBaseButton* m_max = nullptr;
    bool m_bFullScreen = false;
};

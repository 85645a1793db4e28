#pragma once
#include "QZQDialog.h"
#include "Ui_QPlayDlg.h"

class QPlayerWidget;

// The History player: a skinned frameless dialog around the player area. The History
// window creates it, connects emitPreFile/emitNextFile, calls setPlayFileName and
// setPlayFile (again from its previous/next handlers), runs it modally and deletes it.
// User-interface thread only.
class QPlayDlg : public QZQDialog, public Ui::QPlayDlg {
    Q_OBJECT
public:
    explicit QPlayDlg(QWidget* parent = nullptr);
    ~QPlayDlg() override;

    void setPlayFileName(QString name);
    // Opens and plays a file in this dialog; false when it cannot be played (the user
    // has been told).
    bool setPlayFile(QString path);
    void SetPlayFileStream(void* stream);
    void StopPlay();
    void SetSnapShootBtnHidden(bool hidden);
    void showCtrl(bool show);

    QPlayerWidget* playerWidget() const { return m_playerWidget; }
    bool isFullScreenMode() const { return m_bFullScreen; }

signals:
    void emitPreFile();
    void emitNextFile();

public slots:
    void OnBtnClose();
    void OnFullScreen();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void setFrameGeomtry(QMouseEvent* e) override;
    void resetControlLocation() override;

private:
    void followDialog();

    QPlayerWidget* m_playerWidget = nullptr;
    bool m_bFullScreen = false;
};

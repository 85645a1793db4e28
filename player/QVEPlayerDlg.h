#pragma once
#include "QZQDialog.h"
#include "Ui_QVEPlayerDlg.h"
#include "VEEditConfig.h"

class QVEPlayerWidget;

// The edited-item preview: a skinned frameless modal dialog around the preview area.
// The main list creates it, connects emitPreFile/emitNextFile, calls setVideoFile and
// setPlayFileName (again for each previous or next item), runs it modally and deletes it.
// User-interface thread only.
class QVEPlayerDlg : public QZQDialog, public Ui::QVEPlayerDlg {
    Q_OBJECT
public:
    explicit QVEPlayerDlg(QWidget* parent = nullptr);
    ~QVEPlayerDlg() override;

    void setVideoFile(QString path, VEEditConfig config, unsigned int width, unsigned int height,
                      unsigned int option);
    void setVideoFile(void* stream, VEEditConfig config, unsigned int width, unsigned int height,
                      unsigned int option);
    void setPlayFileName(QString name);
    void showCtrl(bool hide);

    QVEPlayerWidget* playerWidget() const { return m_playerWidget; }
    bool isFullScreenMode() const { return m_bFullScreen; }

signals:
    void emitPreFile();
    void emitNextFile();

public slots:
    void OnBtnClose();
    void OnFullScreen();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void setFrameGeomtry(QMouseEvent* e) override;
    void resetControlLocation() override;

private:
    void followDialog();

    QVEPlayerWidget* m_playerWidget = nullptr;
    bool m_bFullScreen = false;
};

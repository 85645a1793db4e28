#pragma once
#include "PlayerDialog.h"
#include "Ui_QVEPlayerDlg.h"
#include "VEEditConfig.h"

class QVEPlayerWidget;

// The edited-item preview: a skinned frameless modal dialog around the preview area.
// The main list creates it, connects emitPreFile/emitNextFile, calls setVideoFile and
// setPlayFileName (again for each previous or next item), runs it modally and deletes it.
// Title buttons, full screen and layout are the players' dialog's. User-interface thread only.
class QVEPlayerDlg : public PlayerDialog, public Ui::QVEPlayerDlg
{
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

private:
    QVEPlayerWidget* m_playerWidget = nullptr;
};

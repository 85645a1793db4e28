#pragma once
#include "PlayerDialog.h"
#include "Ui_QPlayDlg.h"

class QPlayerWidget;

// The History player: a skinned frameless dialog around the player area. The History
// window creates it, connects emitPreFile/emitNextFile, calls setPlayFileName and
// setPlayFile (again from its previous/next handlers), runs it modally and deletes it.
// Title buttons, full screen and layout are the players' dialog's. User-interface thread only.
class QPlayDlg : public PlayerDialog, public Ui::QPlayDlg
{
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

private:
    QPlayerWidget* m_playerWidget = nullptr;
};

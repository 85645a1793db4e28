#pragma once
#include "QZQDialog.h"

class QLabel;
class QZQBaseButton;
class QZQCheckBox;

// The personal-use notice shown while the decoder plug-in is present, until the user
// ticks "Don't show this window again" (the caller then stores "IsPluginTip").
// Created for one showing, run with exec; its result is not used.
class QDVDPluginsTipDlg : public QZQDialog
{
    Q_OBJECT
public:
    explicit QDVDPluginsTipDlg(QWidget* parent = nullptr);

    bool isNoShowThisDlg() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void init();
    void initControls();

    QZQBaseButton* m_btnClose;
    QZQBaseButton* m_btnMin;
    QZQBaseButton* m_btnMax;
    QLabel* m_lblMsg;
    QZQCheckBox* m_chkNote;
};

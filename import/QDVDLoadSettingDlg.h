#pragma once
#include "QZQDialog.h"

class QLabel;
class QZQBaseButton;
class QZQCheckBox;
class QZQLineEdit;
class QZQRadioButton;

// How the titles of a disc become list items: the main movie only, or all titles
// with a minimum duration and a no-audio-or-no-video filter. Shows the four stored
// "DVD_Setting_Item" values and writes all four back on OK only. Created for one
// question, run with exec. UI thread only.
class QDVDLoadSettingDlg : public QZQDialog
{
    Q_OBJECT
public:
    // The longest duration the seconds field takes: one day.
    static constexpr unsigned kMaxSeconds = 86400;

    explicit QDVDLoadSettingDlg(QWidget* parent = nullptr);

    // Shows the prompt above the choices and makes room for it; empty does nothing.
    void setMsgContent(QString text);
    // Enables or disables the three filter controls.
    void setControlsEnabled(bool enabled);

public slots:
    void OnOk();
    void OnAllMove();
    void OnMainMove();
    void textEdited(QString text);

protected:
    void resetControlLocation() override;

private:
    void initData();
    void initControls();

    QZQBaseButton* m_btnClose;
    QZQBaseButton* m_btnMin;
    QZQBaseButton* m_btnMax;
    QLabel* m_lblDVDPrompt;
    QZQRadioButton* m_rbtnAllMove;
    QZQRadioButton* m_rbtnMainMove;
    QZQCheckBox* m_chkFilter;
    QZQLineEdit* m_teditTime;
    QZQCheckBox* m_chkMuteFilter;
    QZQBaseButton* m_btnOK;
    QZQBaseButton* m_btnCancel;
    bool m_bPromptShown = false;
};

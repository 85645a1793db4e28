#pragma once
#include <QWidget>

class QGroupBox;
class QZQComboBox;
class QZQRadioButton;

namespace Ui
{
class GeneralWidget
{
public:
    QGroupBox* m_GroupUpdates = nullptr;
    QZQRadioButton* m_radAutoUpdate = nullptr;
    QZQRadioButton* m_radCloseUpdate = nullptr;
    QGroupBox* m_GroupClose = nullptr;
    QZQRadioButton* m_radMin = nullptr;
    QZQRadioButton* m_radExit = nullptr;
    QGroupBox* m_GroupLanguage = nullptr;
    QZQComboBox* m_cmbLan = nullptr;
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};
} // namespace Ui

// The General page of the Preferences dialog: automatic update checks and what the main
// window's close button does. Reads both choices when built and, on OK, writes only the
// ones that changed. A language group is built but hidden and never filled.
// UI thread only.
class GeneralWidget : public QWidget, public Ui::GeneralWidget
{
    Q_OBJECT
public:
    explicit GeneralWidget(QWidget* parent = nullptr);

    void InitCtrl();
    void saveSetting();
    void retranslateUi();
    // Fills the hidden language list; nothing calls it.
    void InitLanguage();
    // True when the language list's current entry is not the stored language.
    bool getChangeLanguage();

signals:
    void sendUpdate(bool bUpdate);
    void sendLanguageName(QString qmFile);

public slots:
    void OnChanegeUpdate();
    void OnChangeClose();
    // Applies the language chosen in the hidden list; nothing connects it.
    void languageChange(int index);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // The choices as stored when the page was built.
    bool m_bAutoUpdate = false;
    bool m_bExitOnClose = false;
    int m_languageIndex = 0;
};

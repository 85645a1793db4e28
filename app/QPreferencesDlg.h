#pragma once
#include "QZQDialog.h"

#include <QList>

class ConvertWidget;
class GeneralWidget;
class QBoxLayout;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class QZQBaseButton;
class QZQScrollBar;

namespace Ui
{
class QPreferencesDlg
{
public:
    QWidget* verticalLayoutWidget = nullptr;
    QWidget* verticalLayoutWidget_2 = nullptr;
    QZQBaseButton* m_btnOk = nullptr;
    QZQBaseButton* m_btnCancel = nullptr;
    QZQBaseButton* m_btnClose = nullptr;
    QZQBaseButton* m_btnMin = nullptr;
    QZQBaseButton* m_btnMax = nullptr;
    QVBoxLayout* m_vLayout = nullptr;
    QHBoxLayout* m_btnMainHLayout = nullptr;
    QHBoxLayout* m_btnHLayout = nullptr;
    QHBoxLayout* m_Layout = nullptr;
    QVBoxLayout* m_BtnVerticalLayout = nullptr;
    QVBoxLayout* m_BtnVerticalLayout_3 = nullptr;
    QVBoxLayout* m_verticalLayout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* m_scrollAreaWidget = nullptr;
    QVBoxLayout* m_ConvertLayout = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    void setupUi(QDialog* form);
    void retranslateUi(QDialog* form);
};
} // namespace Ui

// The modal Preferences dialog: a General and a Convert page, one shown at a time, chosen
// by two page buttons. OK makes both pages store their choices and closes; Cancel, the
// close button and Escape close without storing. exec() answers 0 either way: the caller
// acts on what the pages stored. The General page's update signal is relayed as
// emitAutoUpdate. Lives for one modal run on the UI thread.
class QPreferencesDlg : public QZQDialog, public Ui::QPreferencesDlg
{
    Q_OBJECT
public:
    enum ShowSettingDlg { GeneralPage = 1, ConvertPage = 2 };

    explicit QPreferencesDlg(QWidget* parent = nullptr);
    ~QPreferencesDlg() override;

    void Init();
    void InitBtn();
    void InitDlg();
    void retranslateUi();
    // Shows the given page, hiding the other; the page buttons are left as they are.
    void showPreferencesWgt(ShowSettingDlg page);

    GeneralWidget* generalPage() const { return m_generalWidget; }
    ConvertWidget* convertPage() const { return m_convertWidget; }
    const QList<QZQBaseButton*>& pageButtons() const { return m_pageBtns; }

signals:
    void emitAutoUpdate(bool bUpdate);
    // Declared for the main window to connect; nothing emits it.
    void emitLangugeChangeSet(bool bChange);

public slots:
    void OnBtnOk();
    void OnLeftBtn();
    // Answers true and does nothing else.
    bool setLanguge(QString qmFile);

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resetControlLocation() override;

private:
    QZQBaseButton* m_currentPageBtn = nullptr;
    // Child widgets of the dialog, in tag order; not owned by the list.
    QList<QZQBaseButton*> m_pageBtns;
    GeneralWidget* m_generalWidget = nullptr;
    ConvertWidget* m_convertWidget = nullptr;
    QZQScrollBar* m_scrollBar = nullptr;
};

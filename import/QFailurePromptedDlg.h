#pragma once
#include "QZQDialog.h"

#include <QStringList>

class QGroupBox;
class QLabel;
class QZQBaseButton;
class QZQScrollBar;
class QZQTextEdit;
class QZQWidget;

// Lists, numbered, the sources an import could not add. Created for one showing.
class QFailurePromptedDlg : public QZQDialog
{
    Q_OBJECT
public:
    explicit QFailurePromptedDlg(QWidget* parent = nullptr);

    void setContentTitle(QString title);
    // "1." path "\n" "2." path "\n" ...; always plain text, whatever the names look like.
    void setContent(const QStringList& items);
    void setContent(const QString& text);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void initControl();

    QZQBaseButton* m_btnClose;
    QZQBaseButton* m_btnMin;
    QZQBaseButton* m_btnMax;
    QZQWidget* m_reminders;
    QLabel* m_lblError;
    QGroupBox* m_groupBox;
    QZQTextEdit* m_teContent;
    QZQScrollBar* m_scrollBar; // owned by the text editor it scrolls
    QZQBaseButton* m_btnOk;
};

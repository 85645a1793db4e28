#pragma once
#include "QZQDialog.h"

#include <QUrl>

class QLabel;
class QZQBaseButton;
class QZQWidget;

// The protected-disc notice: the disc is scrambled and cannot be converted without
// the decoder plug-in, whose download page "Download" opens (the notice stays open).
// Created for one showing, run with exec; its result is not used.
class QCheckedDVDDlg : public QZQDialog
{
    Q_OBJECT
public:
    explicit QCheckedDVDDlg(QWidget* parent = nullptr);

    // The plug-in's download page on the web host of the settings (https only; any
    // other stored value gives the default host), "pid" encoded as a query value.
    static QUrl downloadUrl();

public slots:
    void OnDownload();

protected:
    void resetControlLocation() override;

private:
    QZQBaseButton* m_btnClose;
    QZQBaseButton* m_btnMin;
    QZQBaseButton* m_btnMax;
    QZQWidget* m_reminders;
    QLabel* m_lblContent;
    QZQBaseButton* m_btnDownload;
    QZQBaseButton* m_btnOK;
};

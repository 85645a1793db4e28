#pragma once
#include <QString>

#include "QZQDialog.h"
#include "Ui_QCaptureSettingDlg.h"

class QCloseEvent;

// "Snapshot Setting": the image format and folder of the editing players' snapshots, read
// from the snapshot settings file when built and written back only by OK. Built for each
// use and run modally. User-interface thread only.
class QCaptureSettingDlg : public QZQDialog, public Ui::QCaptureSettingDlg
{
    Q_OBJECT
public:
    explicit QCaptureSettingDlg(QWidget* parent = nullptr);

    void initControls();
    void initCbbSuffix();
    void setSavePath();

signals:
    void emitDlgClose();

public slots:
    void onOpenPath();
    void onOk();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resetControlLocation() override;

private:
    QString m_strPath;
};

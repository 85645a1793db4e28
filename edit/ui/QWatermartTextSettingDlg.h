#pragma once
#include "QTextStyleDlg.h"

// The "Font" dialog of the user's watermark text (slot 0). Every button closes it through
// close(), which tells the editing dialog by emitDlgClose(). User-interface thread only.
class QWatermartTextSettingDlg : public QTextStyleDlg
{
    Q_OBJECT
public:
    explicit QWatermartTextSettingDlg(QWidget* parent = nullptr);

signals:
    void emitDlgClose();

protected:
    TextStyle style() const override;
    void storeStyle(const TextStyle& style) override;
    void closeEvent(QCloseEvent* event) override;
};

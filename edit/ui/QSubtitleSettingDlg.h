#pragma once
#include "QTextStyleDlg.h"

// The "Font" dialog of the subtitles: the look of the subtitle text in the edit model's
// subtitle section. OK accepts, Cancel and the close button close; either way every change
// is already stored. User-interface thread only.
class QSubtitleSettingDlg : public QTextStyleDlg
{
    Q_OBJECT
public:
    explicit QSubtitleSettingDlg(QWidget* parent = nullptr);

protected:
    TextStyle style() const override;
    void storeStyle(const TextStyle& style) override;
};

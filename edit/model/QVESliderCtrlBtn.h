#pragma once
#include <QSliderCtrlBtn.h>

// One knob of the trim range slider: the kit's knob keeping the whole drag, so that none of
// its moves or releases reaches the track under it. User-interface thread only.
class QVESliderCtrlBtn : public QSliderCtrlBtn
{
    Q_OBJECT
public:
    explicit QVESliderCtrlBtn(QWidget* parent = nullptr)
        : QSliderCtrlBtn(parent, Capture::WholeDrag)
    {
    }
};

#pragma once
#include "PlayControlBar.h"

// The History player's control bar: the players' bar with the program's player sprites,
// the frame-step and track buttons and the snapshot menu. User-interface thread only.
class PlayBtnWidget : public PlayControlBar
{
    Q_OBJECT
public:
    explicit PlayBtnWidget(QWidget* parent = nullptr);

    void SetSnapShootMenuBtnHidden(bool hidden);

    static PlayBarSetup barSetup();
};

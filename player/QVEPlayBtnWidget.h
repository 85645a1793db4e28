#pragma once
#include "PlayControlBar.h"

// The edited preview's control bar: the players' bar with the editing interface's
// sprites, no frame-step or track button ever shown and no snapshot menu, so the file
// buttons sit next to play. User-interface thread only.
class QVEPlayBtnWidget : public PlayControlBar
{
    Q_OBJECT
public:
    explicit QVEPlayBtnWidget(QWidget* parent = nullptr);

    static PlayBarSetup barSetup();
};

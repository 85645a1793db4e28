/*
 * Sets up the shared control bar for one player. barSetup puts the resource root before each
 * sprite path and turns on the optional controls; the constructor passes the result to the base
 * class, which builds the bar from it.
 */
#include "PlayBtnWidget.h"

#include "QIAnyUtil.h"
#include "ResourcePaths.h"

PlayBarSetup PlayBtnWidget::barSetup()
{
    namespace P = ResPath::PlayerImage;
    const QString root = QIAnyUtil::getResourcePath();
    PlayBarSetup setup;
    setup.objectName = "PlayBtnWidget";
    // Matched to the skin's members by position: two swapped lines would still compile and show
    // the wrong images.
    setup.skin = {root + P::bg_play,
                  root + P::btn_play,
                  root + P::btn_Pause,
                  root + P::btn_back,
                  root + P::btn_fast,
                  root + P::btn_previous,
                  root + P::btn_next,
                  root + P::btn_snapshoot,
                  root + P::btn_snapshot_menu,
                  root + P::btn_volume_on,
                  root + P::btn_volume_off,
                  root + P::btn_Full_Screen,
                  root + P::btn_back_Screen,
                  root + P::btn_size_scale,
                  root + P::btn_size_wh,
                  root + P::btn_track,
                  root + P::volume_bottom,
                  root + P::volume_top,
                  root + P::slider_play_bottom,
                  root + P::slider_play_top};
    setup.frameSteps = true;
    setup.trackButton = true;
    setup.snapshotMenu = true;
    return setup;
}

PlayBtnWidget::PlayBtnWidget(QWidget* parent) : PlayControlBar(barSetup(), parent) {}

// The base constructor leaves this button hidden even with the snapshot menu on, so it takes a
// call with false to show it.
void PlayBtnWidget::SetSnapShootMenuBtnHidden(bool hidden)
{
    m_btnSnapshotMenu->setHidden(hidden);
}

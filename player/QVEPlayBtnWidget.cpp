/*
 * Describes a control bar as data, a set of sprites and three switches turned off, and passes it
 * to the shared bar class, which is given nothing else but the parent.
 */
#include "QVEPlayBtnWidget.h"

#include "VEditImage.h"

PlayBarSetup QVEPlayBtnWidget::barSetup()
{
    namespace P = ResPath::VEditPlayer;
    PlayBarSetup setup;
    setup.objectName = "QVEPlayBtnWidget";
    // The list is matched by position, so it must keep the order of the skin's fields. The
    // QString() after the snapshot sprite holds a slot; dropping it would move each later sprite
    // up by one.
    setup.skin = {editImage(P::bg_play),
                  editImage(P::btn_play),
                  editImage(P::btn_Pause),
                  editImage(P::btn_back),
                  editImage(P::btn_fast),
                  editImage(P::btn_previous),
                  editImage(P::btn_next),
                  editImage(P::btn_snapshoot),
                  QString(),
                  editImage(P::btn_volume_on),
                  editImage(P::btn_volume_off),
                  editImage(P::btn_Full_Screen),
                  editImage(P::btn_back_Screen),
                  editImage(P::btn_size_scale),
                  editImage(P::btn_size_wh),
                  editImage(P::btn_track),
                  editImage(P::volume_bottom),
                  editImage(P::volume_top),
                  editImage(P::slider_play_bottom),
                  editImage(P::slider_play_top)};
    setup.frameSteps = false;
    setup.trackButton = false;
    setup.snapshotMenu = false;
    return setup;
}

QVEPlayBtnWidget::QVEPlayBtnWidget(QWidget* parent) : PlayControlBar(barSetup(), parent) {}

#include "PlayBtnWidget.h"

#include "QIAnyUtil.h"
#include "ResourcePaths.h"

PlayBarSpec PlayBtnWidget::barSpec()
{
    namespace P = ResPath::PlayerImage;
    const QString root = QIAnyUtil::getResourcePath();
    PlayBarSpec spec;
    spec.objectName = "PlayBtnWidget";
    spec.skin = {root + P::bg_play,        root + P::btn_play,          root + P::btn_Pause,
                 root + P::btn_back,       root + P::btn_fast,          root + P::btn_previous,
                 root + P::btn_next,       root + P::btn_snapshoot,     root + P::btn_snapshot_menu,
                 root + P::btn_volume_on,  root + P::btn_volume_off,    root + P::btn_Full_Screen,
                 root + P::btn_back_Screen, root + P::btn_size_scale,   root + P::btn_size_wh,
                 root + P::btn_track,      root + P::volume_bottom,     root + P::volume_top,
                 root + P::slider_play_bottom, root + P::slider_play_top};
    spec.frameSteps = true;
    spec.trackButton = true;
    spec.snapshotMenu = true;
    return spec;
}

PlayBtnWidget::PlayBtnWidget(QWidget* parent) : PlayControlBar(barSpec(), parent)
{
}

void PlayBtnWidget::SetSnapShootMenuBtnHidden(bool hidden)
{
    m_btnSnapshotMenu->setHidden(hidden);
}

/*
 * Wraps one editing dialog in the interface the list works with. The dialog lives as long as its
 * wrapper, so setting the file, running and reading the configuration back all reach the same
 * dialog.
 */
#pragma once
#include "EditPreviewFace.h"
#include "QVideoEditingDlg.h"

// The editing dialog behind the list's edit face: the calls the list makes, passed through.
class VideoEditingDlgFace : public IVideoEditingDlg
{
public:
    void setVideoFile(QString path, unsigned int width, unsigned int height) override
    {
        m_dlg.setVideoFile(path, width, height);
    }
    void setEditConfig(VEEditConfig& config) override { m_dlg.setEditConfig(config); }
    void isHaveVideo(bool hasVideo) override { m_dlg.isHaveVideo(hasVideo); }
    void setIsWatermarkAudioStartTime(bool follow) override
    {
        m_dlg.setIsWatermarkAudioStartTime(follow);
    }
    int exec() override { return m_dlg.exec(); }
    void hideMediaForm() override { m_dlg.hideMediaForm(); }
    void getEditConfig(VEEditConfig& config) override { m_dlg.getEditConfig(config); }
    void getApplyConfig(VEEditConfig& config, QSize picture, QSize output) override
    {
        m_dlg.getApplyConfig(config, picture, output);
    }

    // Points into this object: not to be deleted, and invalid once the face is gone.
    QVideoEditingDlg* dialog() { return &m_dlg; }

    // The caller owns the result; no parent is passed to its dialog.
    static IVideoEditingDlg* make() { return new VideoEditingDlgFace; }

private:
    QVideoEditingDlg m_dlg;
};

#pragma once
#include "VEEditConfig.h"

#include <QSize>
#include <QString>

#include <functional>

class QWidget;

// What the list asks of the editing dialog: exactly its calls, nothing more.
class IVideoEditingDlg
{
public:
    virtual ~IVideoEditingDlg() = default;
    virtual void setVideoFile(QString path, unsigned int width, unsigned int height) = 0;
    virtual void setEditConfig(VEEditConfig& config) = 0;
    virtual void isHaveVideo(bool hasVideo) = 0;
    virtual void setIsWatermarkAudioStartTime(bool follow) = 0;
    // Runs the dialog modally; QDialog::Accepted or Rejected.
    virtual int exec() = 0;
    virtual void hideMediaForm() = 0;
    virtual void getEditConfig(VEEditConfig& config) = 0;
    // Writes the sections marked "Apply to all" into another item's configuration. `picture`
    // is that item's own source picture, upright (empty without video), and `output` the size
    // its conversion writes, as setVideoFile would get it: a ratio that follows the picture
    // ("Original Resolution", "Full Screen") is worked out for that item.
    virtual void getApplyConfig(VEEditConfig& config, QSize picture, QSize output) = 0;
};

// What the list asks of the preview player. The player calls `next` and `previous` when
// its control bar's buttons are clicked, while it runs.
class IVEPlayerDlg
{
public:
    virtual ~IVEPlayerDlg() = default;
    virtual void setVideoFile(QString path, VEEditConfig config, unsigned int width,
                              unsigned int height, unsigned int reserved) = 0;
    virtual void setPlayFileName(QString name) = 0;
    virtual void setNavigation(std::function<void()> next, std::function<void()> previous) = 0;
    virtual int exec() = 0;
};

// The one door through which the list reaches the editing dialog and the preview player.
// The real dialogs install their maker at start-up; until one is installed the row's edit
// and preview buttons do nothing. User-interface thread only.
class EditPreviewFace
{
public:
    virtual ~EditPreviewFace() = default;
    // The editing dialog, without a parent; the caller deletes it after its run.
    virtual IVideoEditingDlg* createEditingDlg() = 0;
    // The preview player with `parent`; the caller deletes it after its run.
    virtual IVEPlayerDlg* createPlayerDlg(QWidget* parent) = 0;

    static EditPreviewFace* instance() { return s_instance; }
    // Not owned; null removes it.
    static void setInstance(EditPreviewFace* face) { s_instance = face; }

private:
    inline static EditPreviewFace* s_instance = nullptr;
};

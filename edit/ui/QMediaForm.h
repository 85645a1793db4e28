#pragma once
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "EditMetaTypes.h"
#include "Ui_QMediaForm.h"
#include "VECropSettings.h"
#include "VEWatermarkSettings.h"

class QAudioDataWidget;
class QMediaBorderFrame;
class QMediaElementWindow;
class QPaintEvent;
class QResizeEvent;
class ZQPlayerManager;

// The editing dialog's preview area: the source unchanged (original window) and as it will
// be converted (preview window), the dashed crop frame over the one and the watermark frames
// over the other, or a level display for a source without video; what shows depends on the
// tab. It hands both windows to the editing player and relays the mouse on the frames to it.
//
// The player is not owned and is held through a QPointer; before the windows are deleted a
// living player is handed null windows, so its frame callbacks never draw into a deleted
// window whatever order the owner tears things down in. User-interface thread only.
class QMediaForm : public QWidget, private Ui::QMediaForm
{
    Q_OBJECT
public:
    explicit QMediaForm(QWidget* parent = nullptr);
    QMediaForm(ZQPlayerManager* player, QWidget* parent);
    ~QMediaForm() override;

    void setPlayerManager(ZQPlayerManager* player);
    void setOperationType(int type);
    void resetBorderFrameLocation();
    void hiddenBorderFrame();
    void setBoiderFrameSize(VECropSettings crop);

    int operationType() const { return m_operationType; }
    bool haveVideo() const { return m_isHaveVideo; }
    QMediaElementWindow* originalWindow() const { return m_originalWindow; }
    QMediaElementWindow* previewWindow() const { return m_previewWindow; }
    QMediaBorderFrame* cropFrame() const { return m_cropFrame; }
    QMediaBorderFrame* watermarkFrame() const { return m_watermarkFrame; }
    QAudioDataWidget* audioDataWidget() const { return m_audioDataWidget; }

public slots:
    void isHaveVideo(bool flag);
    void audioData(unsigned char* data, int sps);
    void playerChange();
    void CropAreaChange(VECropSettings crop);
    void originalVideoElementSizeChange(QRect rect);
    void previewVideoElementSizeChange(QRect rect);
    void watermarkRectChange(VEWatermarkSettings settings, int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildChildren();
    void layoutChildren();
    void setBoiderFrameRect(QRect videoRect, VECropSettings crop);
    void setBoiderFrameRect(QRect videoRect, VEWatermarkSettings ws);

    bool m_isHaveVideo = true;
    int m_operationType = 0;
    QAudioDataWidget* m_audioDataWidget = nullptr;
    QMediaElementWindow* m_originalWindow = nullptr;
    QMediaElementWindow* m_previewWindow = nullptr;
    QMediaBorderFrame* m_cropFrame = nullptr;
    QMediaBorderFrame* m_watermarkFrame = nullptr;
    QPointer<ZQPlayerManager> m_playerManager;
};

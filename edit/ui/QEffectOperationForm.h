#pragma once
#include <QSize>
#include <QWidget>

#include "Ui_QEffectOperationForm.h"
#include "VEWatermarkSettings.h"

class QFrameChunk;
class QFrameChunkManager;
class QPaintEvent;
class QResizeEvent;
class QShowEvent;
class QVideoEditingSettings;
class QVideoEffectManager;
class QZQScrollBar;
struct FrameInfoItem;

// Slider value (0..200) of a slider fraction: the middle of the track snaps to 100.
int getTextValue(double fraction);

// The editing dialog's "Effect" tab: brightness, contrast, saturation and hue as sliders
// with number boxes, and the video-effect and frame packages as two thumbnail strips. Every
// change goes at once into the edit model (which applies it to the player). User-interface
// thread only.
class QEffectOperationForm : public QWidget, public Ui::QEffectOperationForm
{
    Q_OBJECT
public:
    explicit QEffectOperationForm(QWidget* parent = nullptr);
    ~QEffectOperationForm() override;

    void setEditSettings(QVideoEditingSettings* settings) { m_editSettings = settings; }
    void getVideoEffectPath(int index, QSize size, VEWatermarkSettings& settings);
    QString getVideoEffectPath(QFrameChunk* chunk, QSize size);
    // The overlay picture of a package for an output size: file, crop and mix mode.
    static void fillOverlay(const QFrameChunk* chunk, QSize size, VEWatermarkSettings& settings);
    // Index of the package picture whose shape suits `size` best; -1 without pictures.
    static int choosePicture(const QList<FrameInfoItem>& pictures, QSize size);

    bool isLoaded() const { return m_loaded; }

signals:
    void emitApplyToAll();

public slots:
    void selectedTag(int index);
    void progressValue(double value);
    void textEdited(QString text);
    void effectsListIndexChanged(int index);
    void frameListIndexChanged(int index);
    void reset();
    void loadingSetting();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initControls();
    void initSlider(QZQBaseSlider* slider);
    void initLineEdit(QZQLineEdit* edit);
    void iniLabel(QLabel* label);
    void followTrimStart(VEWatermarkSettings& s) const;

    QFrameChunkManager* m_frameChunkManager = nullptr;   // owned, no Qt parent
    QVideoEffectManager* m_videoEffectManager = nullptr; // owned, child
    bool m_loaded = false;
    QZQScrollBar* m_effectsScrollBar = nullptr;      // owned
    QZQScrollBar* m_frameScrollBar = nullptr;        // owned
    QVideoEditingSettings* m_editSettings = nullptr; // not owned
};

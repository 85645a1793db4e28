#pragma once
#include <QWidget>

#include "Ui_QAudioOperationForm.h"
#include "VEEditConfig.h"

class QAudioEffectManager;
class QPaintEvent;
class QResizeEvent;
class QShowEvent;
class QVideoEditingSettings;
class QZQScrollBar;

// The Audio tab: which audio the output carries (none, one track, or in the lossless mode
// any set of tracks), the volume, background music with repeat and weight, and a sound
// effect from the audio-effect packages. Every change goes straight into the edit model.
// Track entries carry the track's position in the model's list. User-interface thread only.
class QAudioOperationForm : public QWidget, public Ui::QAudioOperationForm
{
    Q_OBJECT
public:
    explicit QAudioOperationForm(QWidget* parent = nullptr);
    ~QAudioOperationForm() override;

    void setEditSettings(QVideoEditingSettings* settings);
    void initControls();
    void resetAudioComboxData(VEEditConfig config);
    void InitComboxList(VEEditConfig config) { resetAudioComboxData(config); }
    int comboboxSelectState(QCheckboxCombobox* list) const;
    QAudioEffectManager* audioEffectManager() const { return m_audioEffectManager; }

signals:
    void emitApplyToAll();

public slots:
    void onSetBgVoice();
    void onRepeat();
    void valuetextEdited(QString text);
    void progressValue(double value);
    void audioSelectedChanged(int index);
    void effectsCurrentIndexChanged(int index);
    void reset();
    void AudioCheckClick(int index);
    void AudioCheckChange(int index, int state);
    void AudioSelChange(int index);
    void loadingSetting();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void connectList(bool on);
    // The choice names the first track whose flag is set, or no audio.
    void followTicks(VEProgramValueInfo& info) const;

    bool m_loaded = false;
    QZQScrollBar* m_effectsScrollBar = nullptr; // owned by the strip's scroll area
    QZQScrollBar* m_listScrollBar = nullptr;    // owned by the popup's list view
    QAudioEffectManager* m_audioEffectManager = nullptr;
    QVideoEditingSettings* m_editSettings = nullptr;
};

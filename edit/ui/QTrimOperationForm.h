#pragma once
#include <QWidget>

#include <cstdint>

#include "Ui_QTrimOperationForm.h"

class QPaintEvent;
class QResizeEvent;
class QVideoEditingSettings;
class QZQScrollBar;

// The editing dialog's "Trim" tab: the kept part of the source as a range slider with start,
// end and play knobs, frame steps for the focused knob, section play, a chapter list and
// Trim / Reset. It never stores trim times itself: it asks the editing player to trim and
// shows what the player reports back; only chapter entry 0 ("Current") is written here,
// into the edit model's own list. User-interface thread only.
class QTrimOperationForm : public QWidget, public Ui::QTrimOperationForm
{
    Q_OBJECT
public:
    explicit QTrimOperationForm(QWidget* parent = nullptr);
    ~QTrimOperationForm() override;

    void setEditSettings(QVideoEditingSettings* settings) { m_editSettings = settings; }
    void setDisableSnapshot(bool disabled);
    void updateLocation();

    static QString timeToString(unsigned long long micros);
    static QString timeToString2(unsigned long long micros);

    // The range the knobs select, in microseconds of the source: a knob at its track end
    // keeps the stored time exactly (an open end stays 0).
    void knobTimes(uint64_t& start, uint64_t& end) const;

signals:
    void emitPreviousStep(bool isSeek, float pos);
    void emitNextStep(bool isSeek, float pos);
    void emitTrimPlay(float startPos, float endPos);
    void emitTrimPause();
    void emitPause();
    void emitStop();
    void emitPlay();
    void emitSliderSendPlayProToPlay(double value);
    void emitSliderMousePress();
    void emitSliderMouseRelease();
    void emitSnapshot();
    void emitSnapshotMenu();
    void emitTrim(uint64_t startTime, uint64_t endTime);
    void emitTrimChapter(uint64_t startTime, uint64_t endTime);
    void emitReset();

public slots:
    void loadingSetting();
    void trimTimeChange(uint64_t trimStartTime, uint64_t trimEndTime);
    void setTime(QString time);
    void setPlayProcess(double value);
    void playFinish();
    void showPlayOrPause(bool bPlay);
    void showTrimPlayOrPause(bool bTrimPlay);
    void setStartEndProgressValue(float value);
    void startProgressValue(double startPro);
    void endProgressValue(double endPro);
    void onPrevious();
    void onNext();
    void onTrimPlay();
    void onTrimPause();
    void onBtnPlay();
    void onBtnPause();
    void onBtnStop();
    void onTrim();
    void onReset();
    void chapterSelectedChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initControls();
    void resetSlider();
    // Rewrites chapter entry 0 of the model's list with a range and shows its new label.
    void setCurrentEntry(uint64_t start, uint64_t end);
    // Makes combo item 0 current (which trims to it) or, when it already is, trims directly.
    void selectCurrentEntry(uint64_t start, uint64_t end);

    QVideoEditingSettings* m_editSettings = nullptr; // not owned
    QZQScrollBar* m_chapterScrollBar = nullptr;      // owned
    bool m_comboConnected = false;
};

#pragma once
#include <QString>
#include <QWidget>

#include "Ui_QPlayerOperationForm.h"

class QMouseEvent;
class QPaintEvent;
class QShowEvent;

// The transport bar under the Adjust, Effect, Watermark, Subtitle and Audio forms: play or
// pause, stop, a progress slider, the time and two snapshot buttons. It turns clicks into
// signals and shows what the editing player reports; which of play and pause shows is its
// only state. User-interface thread only.
class QPlayerOperationForm : public QWidget, public Ui::QPlayerOperationForm
{
    Q_OBJECT
public:
    explicit QPlayerOperationForm(QWidget* parent = nullptr);

signals:
    void emitPlay();
    void emitPause();
    void emitStop();
    void emitProgressValue(double value);
    void emitSliderPress();
    void emitSliderRelease();
    void emitSnapshot();
    void emitSnapshotMenu();

public slots:
    void onBtnPlay();
    void onBtnPause();
    void onBtnStop();
    void showPlayOrPause(bool bPlay);
    void setTime(QString time);
    void playFinish();
    void setPlayProcess(double value);
    void sliderPressEvent(QMouseEvent* event);
    void sliderReleaseEvent(QMouseEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutControls();
};

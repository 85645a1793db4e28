#pragma once

#include "QCustomImageWidget.h"

#include <QTime>

#include <cstdint>

class QTextImageButton;
class QTimeEditEx;

// A time field "hh:mm:ss.zzz" on the sprite widget with image step buttons. A step
// over a section boundary (999 ms, 59 s, 59 min) carries into the next section; times
// are reported in microseconds. The owner answers emitTimeChange with setCurrentTime.
class QCustomTimeEdit : public QCustomImageWidget
{
    Q_OBJECT
public:
    explicit QCustomTimeEdit(QWidget* parent = nullptr);

    void setUpAndDownBtnImage(QString up, QString down);
    void setEditColor(QColor normal, QColor disabled);
    void setTimeRange(uint64_t min, uint64_t max);
    void clearRange();
    void setCurrentTime(uint64_t us);
    uint64_t getCurrentTime() const { return m_currentTime; }
    uint64_t TimeConvertToInt(QTime time) const;
    QTime IntConvertToTime(uint64_t us) const;
    void setTimeEidtTextColor(QColor color);

    QTimeEditEx* timeEdit() const { return m_pTimeEdit; }
    QTextImageButton* upButton() const { return m_pUpBtn; }
    QTextImageButton* downButton() const { return m_pDownBtn; }

signals:
    void emitTimeChange(quint64 us);

public slots:
    void OnBtnUp();
    void OnBtnDown();
    void onTimeChanged(QTime time);
    void timeTextEdited(QString text);
    void timeEditingFinished();
    void timeTextChanged(QString text);

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QTimeEditEx* m_pTimeEdit = nullptr;
    QTextImageButton* m_pUpBtn = nullptr;
    QTextImageButton* m_pDownBtn = nullptr;
    QColor m_normalTextColor{69, 69, 69};
    QColor m_disableTextColor{98, 120, 120};
    uint64_t m_currentTime = 0;
    QTime m_time;
};

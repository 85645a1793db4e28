#pragma once

#include <QZQTimeEdit.h>

#include <cstdint>

// A time field on the kit's skinned time edit that reports every typed or stepped
// change in microseconds.
class QEditTimeEx : public QZQTimeEdit
{
    Q_OBJECT
public:
    explicit QEditTimeEx(QWidget* parent = nullptr);

    void setCurrentTime(uint64_t us);
    uint64_t getCurrentTime() const { return m_currentTime; }
    uint64_t timeConvertToInt(QTime time) const;

signals:
    void emitTextEdited(quint64 us);

public slots:
    void onTextEdited(QString text);

private:
    uint64_t m_currentTime = 0;
    QTime m_time{0, 0, 0, 0};
};

#pragma once
#include "QZQDateTimeEdit.h"

#include <QTime>

// The skinned date-time edit preset to edit a time of day.
class QZQTimeEdit : public QZQDateTimeEdit
{
    Q_OBJECT
public:
    explicit QZQTimeEdit(QWidget* parent = nullptr);
    QZQTimeEdit(const QTime& time, QWidget* parent = nullptr);
};

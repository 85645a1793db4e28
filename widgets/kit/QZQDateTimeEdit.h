#pragma once
#include "QZQSkinnedSpin.h"

#include <QDateTimeEdit>

// Skinned date-time edit: the spin boxes' face, step buttons and hold-to-repeat,
// and one signal for every text change the user makes, typed or stepped.
class QZQDateTimeEdit : public QZQSkinnedSpin<QDateTimeEdit>
{
    Q_OBJECT
public:
    explicit QZQDateTimeEdit(QWidget* parent = nullptr);
    QZQDateTimeEdit(const QVariant& value, QVariant::Type parserType, QWidget* parent = nullptr);

    void setBackgroundImage(QString path);
    void stepBy(int steps) override;

signals:
    void emitTimeEdited(QString text);
    void emitStartEditing();

public slots:
    void stepUp();
    void stepDown();

protected:
    void stepUpClicked() override;
    void stepDownClicked() override;
    void startEditing() override;

private:
    void connectEdit();
};

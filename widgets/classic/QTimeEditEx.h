#pragma once

#include <QTimeEdit>

class QLineEdit;

// A time edit that re-emits its line edit's signals and announces its own steps.
class QTimeEditEx : public QTimeEdit
{
    Q_OBJECT
public:
    explicit QTimeEditEx(QWidget* parent = nullptr);

    QLineEdit* getLindEdit() const { return lineEdit(); }

signals:
    void emitTextEdited(QString text);
    void emitTextChanged(QString text);
    void emitTextFinish();
    void emitStepUp();
    void emitStepDown();

public slots:
    void stepUp();
    void stepDown();
};

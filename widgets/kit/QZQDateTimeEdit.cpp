/*
 * Reports user changes to the text through one signal, emitTimeEdited, whether typed in the line
 * edit or stepped. Both constructors must call connectEdit(), or typing would go unreported.
 */
#include "QZQDateTimeEdit.h"

QZQDateTimeEdit::QZQDateTimeEdit(QWidget* parent) : QZQSkinnedSpin<QDateTimeEdit>(parent)
{
    connectEdit();
}

QZQDateTimeEdit::QZQDateTimeEdit(const QVariant& value, QVariant::Type parserType, QWidget* parent)
    : QZQSkinnedSpin<QDateTimeEdit>(value, parserType, parent)
{
    connectEdit();
}

void QZQDateTimeEdit::connectEdit()
{
    if (QLineEdit* edit = lineEdit())
        connect(edit, &QLineEdit::textEdited, this, &QZQDateTimeEdit::emitTimeEdited);
}

void QZQDateTimeEdit::setBackgroundImage(QString path)
{
    applySkin(path, "QDateTimeEdit {background-color:transparent;border:none}");
}

void QZQDateTimeEdit::stepBy(int steps)
{
    QDateTimeEdit::stepBy(steps);
    // QLineEdit::textEdited stays silent when the text is set by code, so a step reports itself.
    // stepUp() and stepDown() reach this through the virtual stepBy().
    emit emitTimeEdited(text());
}

void QZQDateTimeEdit::stepUp()
{
    QAbstractSpinBox::stepUp();
}

void QZQDateTimeEdit::stepDown()
{
    QAbstractSpinBox::stepDown();
}

void QZQDateTimeEdit::stepUpClicked()
{
    stepUp();
}

void QZQDateTimeEdit::stepDownClicked()
{
    stepDown();
}

void QZQDateTimeEdit::startEditing()
{
    emit emitStartEditing();
}

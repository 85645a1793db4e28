#pragma once
#include <QTextEdit>

// A text edit that announces when editing starts (focus in) and ends (focus out).
class QZQBaseTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit QZQBaseTextEdit(QWidget* parent = nullptr);
    QZQBaseTextEdit(const QString& text, QWidget* parent = nullptr);

signals:
    void emitStartEditing();
    void editingFinished();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

#pragma once
#include <QTextEdit>

// A text edit that announces when editing starts (focus in) and ends (focus out).
class QZQBaseTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit QZQBaseTextEdit(QWidget* parent = nullptr);
    QZQBaseTextEdit(const QString& text, QWidget* parent = nullptr);

signals:
    void emitStartEditing();
    void editingFinished();

protected:
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // Gives the changed paragraphs the line pitch of multi-line text in the edit's font.
    void keepLeading(int position, int added);
    bool m_keepingLeading = false;
};

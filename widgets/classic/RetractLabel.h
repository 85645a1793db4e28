#pragma once

#include <QLabel>

class QLineEdit;

// A label that shows a name shortened with "..." until it fits its box, with the full
// name as tool tip, and edits the name in place through a line edit laid over it.
class RetractLabel : public QLabel
{
    Q_OBJECT
public:
    explicit RetractLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString getName() const { return m_name; }
    int getTextWidth() const { return m_textWidth; }
    void setPixelSize(int size) { m_pixelSize = size; }
    void setIgnoreExten(bool ignore) { m_bIgnoreExten = ignore; }
    // Opens the editor over the label.
    void setCanEditText(bool on);
    QLineEdit* editor() const { return m_editor; }

signals:
    void emitChangeName();

public slots:
    void RenameOK();
    void NameChange(QString text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_name;
    QLineEdit* m_editor = nullptr;
    QString m_editText;
    int m_pixelSize = 13;
    int m_textWidth = -1;
    bool m_bIgnoreExten = true;
    // An open edit; Return, the end of editing and a deactivation all confirm it,
    // and only the first of them counts.
    bool m_bEditing = false;
};

#pragma once
#include <QWidget>

class QVideoEditingSettings;

// A tab of the editing dialog whose form is not built yet: a plain widget that accepts the
// edit model, writes nothing and is shown and hidden by its tab like the others.
class QPlaceholderForm : public QWidget
{
    Q_OBJECT
public:
    explicit QPlaceholderForm(QWidget* parent = nullptr) : QWidget(parent) {}
    void setEditSettings(QVideoEditingSettings* settings) { m_editSettings = settings; }

signals:
    void emitApplyToAll();

private:
    QVideoEditingSettings* m_editSettings = nullptr; // not owned
};

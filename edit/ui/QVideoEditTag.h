#pragma once
#include <QList>
#include <QStringList>
#include <QWidget>

#include "Ui_QVideoEditTag.h"

class QZQBaseButton;

// The row of tab buttons at the top of the editing dialog. Exactly one button is selected;
// it is checked and disabled, so clicking it again does nothing. A selected button that had
// the keys (clicked, or picked by Space) hands them to the bar, which holds them in its place:
// Return there presses no tab, and Tab goes on from it. A new window's first keys are held
// there alike. Left and Right select the tab beside the one the keys are on. User-interface
// thread only.
class QVideoEditTag : public QWidget, public Ui::QVideoEditTag
{
    Q_OBJECT
public:
    explicit QVideoEditTag(QWidget* parent = nullptr);
    ~QVideoEditTag() override;

    void createTag(QStringList names);
    void setSelectedTag(int index);
    void setHiddenTag(int index);
    void setDisableTag(int index, bool disabled);

    QList<QZQBaseButton*> buttons() const { return m_buttons; }
    QZQBaseButton* selectedButton() const { return m_selected; }
    int selectedIndex() const { return m_selectedIndex; }

signals:
    void emitSelectedTag(int index);

public slots:
    void onButton();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QZQBaseButton* initButton(const QString& name);
    // Left or Right from `from`: selects the next tab shown that way. False for other keys.
    bool stepByKey(const QKeyEvent* e, QZQBaseButton* from);

    QList<QZQBaseButton*> m_buttons;
    QStringList m_names;
    QZQBaseButton* m_selected = nullptr;
    int m_selectedIndex = 0; // the selected tab, or past the end when setSelectedTag found none
};

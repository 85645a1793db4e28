#pragma once

#include "QCommonWidget.h"

#include <QPixmap>
#include <QRect>

// The image check box and radio button of the first set: a checked or unchecked mark
// followed by an elided label. Every press (a click or Space) emits clicked(). The radios
// of one parent form a group, as radio buttons do for the keyboard: Tab stops at one of
// them (the one with the focus, else the checked one) and the arrow keys move to the
// next or previous radio and press it.
class QCheckButton : public QCommonWidget
{
    Q_OBJECT
public:
    explicit QCheckButton(QWidget* parent = nullptr);
    ~QCheckButton() override;

    void setText(QString text);
    QString text() const { return m_text; }
    void setCheckImage(QString checkedPath, QString uncheckedPath);
    void setFont(const QFont& font);
    void adjustSize();
    void setTextRect(QRect rect) { m_textRect = rect; }
    QRect textRect() const { return m_textRect; }
    QRect imageRect() const { return m_imageRect; }
    void setChecked(bool checked);
    bool isChecked() const { return m_checkState == Qt::Checked; }
    int checkState() const { return m_checkState; }
    void setButtonType(bool radio);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void press();
    QList<QCheckButton*> radioGroup() const;
    void fixGroupFocus();

    QString m_text;
    QRect m_textRect;
    QPixmap* m_checkedPixmap = nullptr;
    QPixmap* m_uncheckedPixmap = nullptr;
    QRect m_imageRect;
    bool m_bRadio = false;
    int m_checkState = Qt::Unchecked;
    QFont m_font;
};

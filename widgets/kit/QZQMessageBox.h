/*
 * Declares a modal dialog that ends with an integer button code. Each box keeps its look in its
 * own QZQMessageBoxOption value, while one static callback pointer serves every box in the
 * program. ShowMessage covers the common case in a single call. The public setters and addButton
 * let other callers put together a box with their own texts, fonts and codes.
 */
#pragma once

#include "QZQDialog.h"
#include "QZQMessageBoxOption.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>

class QZQBaseButton;

// The modal skinned message box: a title band, an optional icon, a message wrapped
// to at most 500 pixels, a close button and a row of answer buttons.
class QZQMessageBox : public QZQDialog
{
    Q_OBJECT
public:
    enum Icon { NoIcon = 0, Warning = 1, Success = 3, Error = 4, Help = 5 };
    // The styles are separate bits, but each value stands for one complete button row: YesNoStyle
    // is a single value, not a pair to combine.
    enum ButtonStyle { NoButtonStyle = 0, OkStyle = 1, CancelStyle = 2, YesNoStyle = 4 };
    using OptionCallback = void (*)(QZQMessageBoxOption*);

    explicit QZQMessageBox(QWidget* parent = nullptr);
    ~QZQMessageBox() override;

    // Shows a modal box and returns the code of the button that ended it:
    // QMessageBox::Close for the close button, 0 for Escape.
    static int ShowMessage(QWidget* parent, QString message, QString title, Icon icon,
                           ButtonStyle style);
    // The pointer is static, so setting it replaces the callback for all boxes. It is a plain
    // function pointer, so a lambda that captures something does not convert to it.
    static void setOptionCallback(OptionCallback callback);

    void setTitle(QString title);
    QString getTitle() const;
    void setMessage(QString message);
    QString getMessage() const;
    // QWidget::setPalette is not virtual: this version hides it, and a call through a QWidget
    // pointer reaches Qt's instead.
    void setPalette(const QPalette& palette);
    void setButtonStyle(ButtonStyle style);
    void setMessageIcon(Icon icon);
    Icon getMessageIcon() const;
    void setMessageBoxOption(QZQMessageBoxOption option);
    // Returns a copy, so changes to it reach the box only through setMessageBoxOption.
    QZQMessageBoxOption getMessageBoxOption() const;
    // The non-const reference needs a named QFont; a temporary does not compile here.
    void setTitleFont(QFont& font);
    void setMessageFont(QFont& font);
    QFont messageFont() const;
    void setButtonColor(QColor normal, QColor hover, QColor pressed, QColor disabled);
    QRect getIconRect() const;
    QRect getTextRect() const;
    QRect getBtnRect() const;

    void creatStyleButton();
    QZQBaseButton* addButton(QString text, int code);
    void releaseBtnList();
    int calcTextSize(QString text);
    QString splitStringline(QString line);
    void calcBoxRect();
    void CenterParentDlg();
    void InitIcon();
    void InitMinSize();
    void InitBtn();
    void Init();

public slots:
    void OnBtnClose();
    void OnBtnDone();

protected:
    virtual void drawIcon(QPainter* painter);
    virtual void drawMessage(QPainter* painter);
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resetControlLocation() override;

private:
    QString picture(const QString& name) const;
    int lineWidth(const QString& line) const;

    static OptionCallback s_pMessageBoxOptionCallback;

    QZQMessageBoxOption m_option;
    QString m_projectName;
    QImage m_iconImage;
    bool m_hasIcon = false;
    int m_icon = 0;
    QString m_message;
    QString m_wrappedMessage;
    int m_textWidth = 0;
    int m_textHeight = 0;
    QZQBaseButton* m_closeButton = nullptr;
    QList<QZQBaseButton*> m_buttons;
    // Starts as OkStyle.
    int m_buttonStyle = 1;
    int m_minButtonWidth = 80;
    QSize m_minSize = QSize(0, 0);
    bool m_placed = false;
    QRect m_iconRect;
    QRect m_textRect;
    int m_textOffsetX = 0;
    int m_maxTextWidth = 500;
};

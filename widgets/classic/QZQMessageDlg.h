#pragma once

#include <rectSize.h>

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>

class QImageButton;
class QTextImageButton;

namespace Ui
{

// The dialog's form: an OK and a Cancel text button and a close button.
class QZQMessageDlg
{
public:
    QTextImageButton* m_btnOk = nullptr;
    QTextImageButton* m_btnCancel = nullptr;
    QImageButton* m_btnClose = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

// An older skinned message dialog: a nine-patch background, a title, a word-wrapped
// message that sizes the dialog, an optional status icon and one or two text buttons
// whose texts and results follow a style word.
class QZQMessageDlg : public QDialog
{
    Q_OBJECT
public:
    enum Style : unsigned {
        ShowIcon = 0x2,
        IconMask = 0x30,
        WarningIcon = 0x10,
        SuccessIcon = 0x20,
        ErrorIcon = 0x30,
        TwoButtons = 0x700,
        RestartButtons = 0x200,
        YesNoButtons = 0x400,
    };

    explicit QZQMessageDlg(QWidget* parent = nullptr);
    ~QZQMessageDlg() override;

    void SetTitle(QString title) { m_title = title; }
    void SetMessage(QString message) { m_message = message; }
    void SetMessageStyle(unsigned style) { m_messageStyle = style; }
    void setMovePos(int x, int y) { m_movePos = QPoint(x, y); }
    void setBackgroundImage(QString path);
    void setGridViewInfo(rectSize topLeft, rectSize topRight, rectSize bottomLeft,
                         rectSize bottomRight);
    void LoadBorderImg();
    void LoadTitleIconImg();
    void InitConnects();
    void GetAppPath(QString& path);
    void SetTitleImageRect();
    void SetIconRect();
    void DrawTop(QPainter* painter);
    void DrawBottom(QPainter* painter);
    void DrawLeft(QPainter* painter);
    void DrawRight(QPainter* painter);
    void DrawBorder(QPainter* painter);

    QRect messageRect() const { return m_messageRect; }
    QRect titleRect() const { return m_titleRect; }
    QTextImageButton* okButton() const { return ui.m_btnOk; }
    QTextImageButton* cancelButton() const { return ui.m_btnCancel; }
    QImageButton* closeButton() const { return ui.m_btnClose; }
    bool hasStatusIcon() const { return m_icon != nullptr; }

public slots:
    void OnBtnOk();
    void OnBtnCancel();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void InitMessageRect();
    void InitButton();
    void InitIcon();
    void SetButtonPos();
    QString picture(const char* relative) const;

    Ui::QZQMessageDlg ui;
    QPoint m_pressOffset;
    QString m_appPath;
    QString m_title;
    QString m_message;
    QRect m_titleRect;
    QRect m_messageRect;
    QFont m_titleFont;
    QFont m_messageFont;
    QPixmap* m_titleIcon = nullptr;
    QPixmap* m_icon = nullptr;
    QRect m_dlgRect;
    QPixmap* m_topImage = nullptr;
    QPixmap* m_bottomImage = nullptr;
    QPixmap* m_leftImage = nullptr;
    QPixmap* m_rightImage = nullptr;
    QPoint m_movePos{-1, -1};
    QImage* m_bgImage = nullptr;
    NineCorners m_corners;
    QRect m_templateRect;
    unsigned m_messageStyle = 0;
};

// A plain information box with a single OK button; the style is not used.
int ShowMessage(const char* message, const char* title, unsigned style);
int ShowMessage(QString message, QString title, unsigned style);

#pragma once
#include <QString>

#include "QZQDialog.h"
#include "Ui_QMessageOpacityForm.h"

class QEvent;
class QTimer;

// A small frameless notice that stays on top, shows its text for a second and then fades
// out by itself; hovering holds it, its close button closes it at once. One instance is
// reused for each notice. User-interface thread only.
class QMessageOpacityForm : public QZQDialog, public Ui::QMessageOpacityForm
{
    Q_OBJECT
public:
    explicit QMessageOpacityForm(QWidget* parent = nullptr);

    void setMessageText(QString text);
    void setMessageText(QString text, int x, int y);
    void startOpacity();
    void setShowlink(int x, int y, bool show);
    void setCheckShow(bool show);
    void setIsOpacity(bool on) { m_isOpacity = on; }
    void setXmlSetting() {}

    QTimer* opacityTimer() const { return m_opacityTimer; }

signals:
    void NoShowMsgDlg();

public slots:
    void onTimer();
    void onClose();
    void openUrl(QString link);

protected:
    void resetControlLocation() override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QTimer* m_opacityTimer = nullptr;
    bool m_isOpacity = true;
};

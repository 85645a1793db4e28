#pragma once
#include <QWidget>

#include "QZQBaseButton.h"
#include "UiMake.h"

// What the players' dialog forms share: the three title buttons, placed at run time.
class Ui_PlayerDialog
{
public:
    QZQBaseButton* m_btnMin = nullptr;
    QZQBaseButton* m_btnMax = nullptr;
    QZQBaseButton* m_btnClose = nullptr;

protected:
    static void nameForm(QWidget* form, const char* name, int w, int h)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8(name));
        form->resize(w, h);
    }

    static QZQBaseButton* button(QWidget* form, const char* name, int x, int y)
    {
        auto* b = uiMake<QZQBaseButton>(form, name, QRect(x, y, 31, 31));
        b->setText(QString());
        return b;
    }
};

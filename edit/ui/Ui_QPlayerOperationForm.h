#pragma once
#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include "QZQBaseButton.h"
#include "QZQBaseSlider.h"

// The transport bar's form; the geometry is replaced by the layout on every show.
class Ui_QPlayerOperationForm
{
public:
    QZQBaseButton* m_btnPlay = nullptr;
    QZQBaseButton* m_btnPause = nullptr;
    QZQBaseButton* m_btnStop = nullptr;
    QZQBaseSlider* m_playProgress = nullptr;
    QLabel* m_lblTime = nullptr;
    QZQBaseButton* m_btnSnapshot = nullptr;
    QZQBaseButton* m_btnSnapshotMenu = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QPlayerOperationForm"));
        form->resize(923, 134);
        m_btnPlay = button(form, "m_btnPlay", QRect(10, 13, 75, 23));
        m_btnPause = button(form, "m_btnPause", QRect(90, 13, 75, 23));
        m_btnStop = button(form, "m_btnStop", QRect(170, 13, 75, 23));
        m_playProgress = new QZQBaseSlider(form);
        m_playProgress->setObjectName(QString::fromUtf8("m_playProgress"));
        m_playProgress->setGeometry(QRect(40, 80, 821, 16));
        m_lblTime = new QLabel(form);
        m_lblTime->setObjectName(QString::fromUtf8("m_lblTime"));
        m_lblTime->setGeometry(QRect(740, 30, 120, 20));
        m_lblTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_btnSnapshot = button(form, "m_btnSnapshot", QRect(280, 20, 31, 23));
        m_btnSnapshotMenu = button(form, "m_btnSnapshotMenu", QRect(310, 20, 16, 23));
        form->setWindowTitle(QCoreApplication::translate("QPlayerOperationForm", "Form", nullptr));
        m_lblTime->setText(QString::fromUtf8("00:00:00 / 00:00:00"));
        QMetaObject::connectSlotsByName(form);
    }

private:
    static QZQBaseButton* button(QWidget* form, const char* name, QRect geometry)
    {
        auto* b = new QZQBaseButton(form);
        b->setObjectName(QString::fromUtf8(name));
        b->setGeometry(geometry);
        return b;
    }
};

namespace Ui
{
class QPlayerOperationForm : public Ui_QPlayerOperationForm
{
};
} // namespace Ui

#pragma once
#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include "QCheckboxCombobox.h"
#include "QVEDualSlider.h"
#include "QZQBaseButton.h"

// The Trim tab's form; the layout replaces every position, the sprites the button sizes.
class Ui_QTrimOperationForm
{
public:
    QZQBaseButton* m_btnPrevious = nullptr;
    QZQBaseButton* m_btnNext = nullptr;
    QZQBaseButton* m_btnTrimPlay = nullptr;
    QZQBaseButton* m_btnTrimPause = nullptr;
    QZQBaseButton* m_btnTrimStop = nullptr;
    QZQBaseButton* m_btnTrim = nullptr;
    QZQBaseButton* m_btnReset = nullptr;
    QZQBaseButton* m_btnSnapshot = nullptr;
    QZQBaseButton* m_btnSnapshotMenu = nullptr;
    QZQBaseButton* m_btnPlay = nullptr;
    QZQBaseButton* m_btnPause = nullptr;
    QVEDualSlider* m_TrimDSlider = nullptr;
    QLabel* m_lblTime = nullptr;
    QLabel* m_lblStartTime = nullptr;
    QLabel* m_lblEndTime = nullptr;
    QCheckboxCombobox* m_cbbChater = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QString::fromUtf8("QTrimOperationForm"));
        form->resize(903, 193);
        m_btnPrevious = button(form, "m_btnPrevious", QRect(300, 50, 21, 23));
        m_btnNext = button(form, "m_btnNext", QRect(350, 50, 21, 23));
        m_btnTrimPlay = button(form, "m_btnTrimPlay", QRect(390, 50, 21, 23));
        m_btnTrimPause = button(form, "m_btnTrimPause", QRect(390, 30, 21, 23));
        m_btnTrimStop = button(form, "m_btnTrimStop", QRect(430, 50, 21, 23));
        m_btnTrim = button(form, "m_btnTrim", QRect(460, 50, 21, 23));
        m_btnReset = button(form, "m_btnReset", QRect(550, 20, 31, 23));
        m_btnSnapshot = button(form, "m_btnSnapshot", QRect(230, 50, 31, 23));
        m_btnSnapshotMenu = button(form, "m_btnSnapshotMenu", QRect(260, 50, 16, 23));
        m_btnPlay = button(form, "m_btnPlay", QRect(120, 100, 15, 16));
        m_btnPause = button(form, "m_btnPause", QRect(120, 130, 15, 16));
        m_TrimDSlider = new QVEDualSlider(form);
        m_TrimDSlider->setObjectName(QString::fromUtf8("m_TrimDSlider"));
        m_TrimDSlider->setGeometry(QRect(150, 102, 401, 16));
        m_lblTime = label(form, "m_lblTime", QRect(660, 110, 121, 16));
        m_lblTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_lblStartTime = label(form, "m_lblStartTime", QRect(120, 160, 81, 16));
        m_lblEndTime = label(form, "m_lblEndTime", QRect(760, 160, 81, 16));
        m_cbbChater = new QCheckboxCombobox(form);
        m_cbbChater->setObjectName(QString::fromUtf8("m_cbbChater"));
        m_cbbChater->setGeometry(QRect(620, 60, 191, 22));
        form->setWindowTitle(QCoreApplication::translate("QTrimOperationForm", "Form", nullptr));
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
    static QLabel* label(QWidget* form, const char* name, QRect geometry)
    {
        auto* l = new QLabel(form);
        l->setObjectName(QString::fromUtf8(name));
        l->setGeometry(geometry);
        return l;
    }
};

namespace Ui
{
class QTrimOperationForm : public Ui_QTrimOperationForm
{
};
} // namespace Ui

/*
 * Builds the widgets of the dialog that chooses a snapshot format and folder. The pointers stay
 * null until setupUi has run, which makes each widget on dlg at a fixed place, stores it in its
 * field and then connects slots by name. A dialog therefore has to call setupUi before it uses a
 * field, and only once: a second call would build a second set and overwrite the pointers.
 */
#pragma once
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMetaObject>

#include "QZQBaseButton.h"
#include "QZQComboBox.h"
#include "QZQLineEdit.h"
#include "UiMake.h"

// The "Snapshot Setting" dialog's form: format list, folder box and chooser, OK, Cancel.
class Ui_QCaptureSettingDlg
{
public:
    QLabel* m_labPath = nullptr;
    QZQLineEdit* m_editPath = nullptr;
    QZQBaseButton* m_btnCancel = nullptr;
    QZQBaseButton* m_btnClose = nullptr;
    QLabel* m_labFormat = nullptr;
    QZQBaseButton* m_btnOk = nullptr;
    QZQComboBox* m_cmbFormat = nullptr;
    QZQBaseButton* m_btnOpen = nullptr;
    QZQBaseButton* m_btnMax = nullptr;
    QZQBaseButton* m_btnMin = nullptr;

    void setupUi(QDialog* dlg)
    {
        // A name the caller has already set is kept, so style rules and lookups that use it still
        // match.
        if (dlg->objectName().isEmpty())
            dlg->setObjectName(QString::fromUtf8("QCaptureSettingDlg"));
        dlg->resize(555, 235);
        QFont tahoma8(QStringLiteral("Tahoma"));
        tahoma8.setPointSize(8);
        m_labPath = uiMake<QLabel>(dlg, "m_labPath", QRect(28, 105, 61, 22));
        m_labPath->setFont(tahoma8);
        m_labPath->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_editPath = uiMake<QZQLineEdit>(dlg, "m_editPath", QRect(95, 105, 200, 22));
        m_editPath->setFont(tahoma8);
        m_btnCancel = uiMake<QZQBaseButton>(dlg, "m_btnCancel", QRect(460, 190, 64, 28));
        m_btnClose = uiMake<QZQBaseButton>(dlg, "m_btnClose", QRect(13, 13, 31, 31));
        m_labFormat = uiMake<QLabel>(dlg, "m_labFormat", QRect(28, 63, 61, 22));
        m_labFormat->setFont(tahoma8);
        m_labFormat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_btnOk = uiMake<QZQBaseButton>(dlg, "m_btnOk", QRect(380, 190, 64, 28));
        m_cmbFormat = uiMake<QZQComboBox>(dlg, "m_cmbFormat", QRect(95, 63, 100, 22));
        m_cmbFormat->setFont(tahoma8);
        // Starts at x 295, exactly where the folder box ends (95 + 200), so moving or widening one
        // means moving the other.
        m_btnOpen = uiMake<QZQBaseButton>(dlg, "m_btnOpen", QRect(295, 105, 31, 21));
        m_btnMax = uiMake<QZQBaseButton>(dlg, "m_btnMax", QRect(60, 13, 21, 21));
        m_btnMin = uiMake<QZQBaseButton>(dlg, "m_btnMin", QRect(40, 13, 21, 21));
        m_btnCancel->setText(QCoreApplication::translate("QCaptureSettingDlg", "Cancel", nullptr));
        m_btnOk->setText(QCoreApplication::translate("QCaptureSettingDlg", "OK", nullptr));
        // Pairs slots with child signals by object name, so a slot called on_m_btnOk_clicked goes
        // with m_btnOk. It comes last because a child made after it would not be found.
        QMetaObject::connectSlotsByName(dlg);
    }
};

namespace Ui
{
class QCaptureSettingDlg : public Ui_QCaptureSettingDlg
{
};
} // namespace Ui

/*
 * Builds the widget tree of the format dialog. One call to setupUi creates each control as a child
 * of the given form, stores its pointer in a public field and names it after that field, which the
 * dialog then uses to reach it. Qt deletes the widgets with the form, so this class owns nothing
 * and has no destructor.
 */
#pragma once
#include "CategoriesBtnWgt.h"
#include "FormatItemWidget.h"
#include "QCheckButton.h"
#include "QCustomComboBox.h"
#include "QSettingDlg.h"
#include "QTextImageButton.h"
#include "QZQBaseButton.h"

#include <QLabel>
#include <QWidget>

namespace Ui
{
// The form of the format dialog, its widgets in creation order. The dialog gives them
// their final places, skins and texts.
class FormatWidget
{
public:
    // The pointers stay null until setupUi has run, so nothing may use them before that call.
    FormatItemWidget* m_formatItemDlg = nullptr;
    QSettingDlg* m_settingDlg = nullptr;
    QTextImageButton* m_btnCancel = nullptr;
    QTextImageButton* m_btnOk = nullptr;
    QLabel* m_LabPreset = nullptr;
    QCustomComboBox* m_cmbQuality = nullptr;
    QCheckButton* m_radCustomize = nullptr;
    QCheckButton* m_radLosslessMode = nullptr;
    CategoriesBtnWgt* m_btnCategoriesWgt = nullptr;
    FormatItemWidget* m_formatItemLosslessDlg = nullptr;
    CategoriesBtnWgt* m_btnCategoriesLosslessWgt = nullptr;
    QZQBaseButton* m_btnLosslessShow = nullptr;
    QZQBaseButton* m_btnLosslessHidden = nullptr;

    // Call it once for each form: a second call would create a second set of children and leave
    // the fields pointing at the new one. Siblings created later lie above earlier ones where they
    // overlap, so the order of these lines also sets the stacking.
    void setupUi(QWidget* form)
    {
        form->setObjectName("FormatWidget");
        form->resize(1040, 629);
        form->setWindowTitle("Form");
        m_formatItemDlg = named(new FormatItemWidget(form), "m_formatItemDlg");
        // Only the width has a lower limit; a minimum height of 0 sets none.
        m_formatItemDlg->setMinimumSize(600, 0);
        m_settingDlg = named(new QSettingDlg(form), "m_settingDlg");
        m_btnCancel = named(new QTextImageButton(form), "m_btnCancel");
        m_btnCancel->setText("Cancel");
        m_btnOk = named(new QTextImageButton(form), "m_btnOk");
        m_btnOk->setText("Ok");
        m_LabPreset = named(new QLabel("Preset:", form), "m_LabPreset");
        m_cmbQuality = named(new QCustomComboBox(form), "m_cmbQuality");
        m_radCustomize = named(new QCheckButton(form), "m_radCustomize");
        m_radLosslessMode = named(new QCheckButton(form), "m_radLosslessMode");
        m_btnCategoriesWgt = named(new CategoriesBtnWgt(form), "m_btnCategoriesWgt");
        m_formatItemLosslessDlg = named(new FormatItemWidget(form), "m_formatItemLosslessDlg");
        m_formatItemLosslessDlg->setMinimumSize(600, 0);
        m_btnCategoriesLosslessWgt =
            named(new CategoriesBtnWgt(form), "m_btnCategoriesLosslessWgt");
        m_btnLosslessShow = named(new QZQBaseButton(form), "m_btnLosslessShow");
        m_btnLosslessShow->setText("show");
        m_btnLosslessHidden = named(new QZQBaseButton(form), "m_btnLosslessHidden");
        m_btnLosslessHidden->setText("hide");
    }

private:
    // Returns the widget with its own type, so that creating, naming and storing fit in one
    // statement without a cast.
    template <typename W> static W* named(W* widget, const char* name)
    {
        widget->setObjectName(name);
        return widget;
    }
};
} // namespace Ui

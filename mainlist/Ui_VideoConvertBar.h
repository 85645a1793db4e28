/*
 * Creates the child widgets of one list row and gives them object names, starting geometry and
 * placeholder texts. The pointers stay null until setupUi has run, so the VideoConvertBar
 * constructor calls it before any step that uses them. The row's RefreshLocation and paintEvent
 * later move most of the visible widgets, while the sizes fixed here feed into those calculations.
 */
#pragma once
#include "MouseImageWidget.h"
#include "QCheckboxCombobox.h"
#include "QZQBaseButton.h"
#include "QZQBaseProgress.h"
#include "RetractLabel.h"
#include "UiMake.h"

#include <QLabel>
#include <QWidget>

// The row's form: the widgets with their kinds, names and construction-time sizes; the
// row places them itself.
namespace Ui
{
class VideoConvertBar
{
public:
    QZQBaseButton* m_btnEffect = nullptr;
    QZQBaseButton* m_btnEdit = nullptr;
    QZQBaseButton* m_btnOpen = nullptr;
    MouseImageWidget* m_videoIconWidget = nullptr;
    QZQBaseButton* m_btnEditName = nullptr;
    QZQBaseProgress* m_progressBar = nullptr;
    RetractLabel* m_labVideoName = nullptr;
    QCheckboxCombobox* m_cmbAudio = nullptr;
    QZQBaseButton* m_btnClose = nullptr;
    QCheckboxCombobox* m_cmbSubtitle = nullptr;
    QZQBaseButton* m_btnMask = nullptr;
    QLabel* m_converterState = nullptr;
    QZQBaseButton* m_btnPlayer = nullptr;

    void setupUi(QWidget* form)
    {
        form->setObjectName("VideoConvertBar");
        form->resize(800, 71);
        m_btnEffect = make<QZQBaseButton>(form, "m_btnEffect", QRect(820, 100, 16, 13));
        m_btnEdit = make<QZQBaseButton>(form, "m_btnEdit", QRect(560, 20, 16, 13));
        m_btnOpen = make<QZQBaseButton>(form, "m_btnOpen", QRect(820, 130, 16, 13));
        m_videoIconWidget = make<MouseImageWidget>(form, "m_videoIconWidget", QRect(8, 8, 76, 55));
        // The row centres the thumbnail by this height: in a 71-high row, (71-55)/2 puts it at y
        // 8.
        m_videoIconWidget->setFixedSize(76, 55);
        m_videoIconWidget->setMouseTracking(true);
        m_btnEditName = make<QZQBaseButton>(form, "m_btnEditName", QRect(300, 10, 16, 13));
        m_progressBar = make<QZQBaseProgress>(form, "m_progressBar", QRect(8, 8, 76, 55));
        m_labVideoName = make<RetractLabel>(form, "m_labVideoName", QRect(94, 10, 200, 22));
        m_labVideoName->setFixedSize(200, 22);
        m_labVideoName->setText("VideoName");
        m_cmbAudio = make<QCheckboxCombobox>(form, "m_cmbAudio", QRect(350, 28, 140, 23));
        m_btnClose = make<QZQBaseButton>(form, "m_btnClose", QRect(760, 28, 14, 14));
        m_cmbSubtitle = make<QCheckboxCombobox>(form, "m_cmbSubtitle", QRect(510, 28, 140, 23));
        m_btnMask = make<QZQBaseButton>(form, "m_btnMask", QRect(10, 8, 76, 55));
        m_converterState = make<QLabel>(form, "m_converterState", QRect(100, 40, 200, 16));
        // Placeholder text: the row hides this label at start, and placeRunEnd replaces the text
        // before the label is shown.
        m_converterState->setText("Analyzing, please wait...");
        // Created last, so it lies above the thumbnail, the progress bar and the mask, which share
        // its area.
        m_btnPlayer = make<QZQBaseButton>(form, "m_btnPlayer", QRect(32, 21, 28, 28));
        form->setWindowTitle("Form");
    }

private:
    template <class W> static W* make(QWidget* form, const char* name, QRect geometry)
    {
        W* w = uiMake<W>(form, name, geometry);
        // The test is made at compile time, because QCheckboxCombobox and the other kinds need not
        // offer a matching setText; for them the call is dropped.
        if constexpr (std::is_base_of_v<QAbstractButton, W>)
            w->setText(QString());
        return w;
    }
};
} // namespace Ui

/*
 * Lets the user pick a snapshot format and folder, holding both in the dialog until they are
 * confirmed. The constructor fills the format list, then selects the stored format and shows the
 * stored folder; that order matters, because the selection searches the list. The chosen folder
 * lives in m_strPath and the format in the combo box, and onOk writes the two to the settings.
 * Cancel and the close button both go through close(), which stores nothing.
 */
#include "QCaptureSettingDlg.h"

#include <QDir>
#include <QFileDialog>

#include "EditDialogFrame.h"
#include "EditFormGeometry.h"
#include "QVEInitCtrlStyle.h"
#include "QVedioEditSettingXml.h"
#include "VECommonClass.h"

using EditFormGeometry::bottom;
using EditFormGeometry::right;

QCaptureSettingDlg::QCaptureSettingDlg(QWidget* parent) : QZQDialog(parent)
{
    setupUi(this);
    EditDialogFrame::apply(this, tr("Snapshot Setting"));
    setWindowTitle(tr("Snapshot Setting"));
    initControls();
    initCbbSuffix();
    setSavePath();
    setFixedSize(360, 230);
}

void QCaptureSettingDlg::initControls()
{
    EditDialogFrame::initWindowButtons(m_btnClose, m_btnMin, m_btnMax);
    m_btnOpen->setButtonImage(VECommonClass::getCustomResPath() + "/btn_family.png", true);
    m_btnOpen->setToolTip(tr("Please choose destination folder"));
    QVEInitCtrlStyle::SetQZQLineEdit(m_editPath);
    m_editPath->setAlignment(Qt::AlignLeft | Qt::AlignHCenter);
    // The path can change only through the folder chooser, which keeps the shown text and
    // m_strPath the same.
    m_editPath->setReadOnly(true);
    QVEInitCtrlStyle::SetLabel2(m_labFormat, tr("Format:"), 12);
    QVEInitCtrlStyle::SetLabel2(m_labPath, tr("Save to:"), 12);
    QVEInitCtrlStyle::SetZQButton(m_btnCancel, 64, 28);
    QVEInitCtrlStyle::SetZQButton(m_btnOk, 64, 28);
    QVEInitCtrlStyle::SetQZQComboBox(m_cmbFormat);
    m_cmbFormat->setBtnMargins(83, 8, 0, 0);
    m_cmbFormat->addItem(QStringLiteral("JPG"));
    m_cmbFormat->addItem(QStringLiteral("PNG"));
    // JPG is the fallback that stays selected when the stored format matches no entry.
    m_cmbFormat->setCurrentIndex(0);
    connect(m_btnClose, &QZQBaseButton::clicked, this, &QCaptureSettingDlg::close);
    connect(m_btnCancel, &QZQBaseButton::clicked, this, &QCaptureSettingDlg::close);
    connect(m_btnOpen, &QZQBaseButton::clicked, this, &QCaptureSettingDlg::onOpenPath);
    connect(m_btnOk, &QZQBaseButton::clicked, this, &QCaptureSettingDlg::onOk);
}

// The comparison is exact and case-sensitive: a stored "png" would not select PNG. onOk stores the
// entry's own text, so what it writes is found again.
void QCaptureSettingDlg::initCbbSuffix()
{
    const QString suffix = QVedioEditSettingXml::getCaptureImgSuffix();
    for (int i = 0; i < m_cmbFormat->count(); ++i) {
        if (m_cmbFormat->itemText(i) == suffix) {
            m_cmbFormat->setCurrentIndex(i);
            return;
        }
    }
}

void QCaptureSettingDlg::setSavePath()
{
    // The folder is used as stored: a backslash is a legal character of a file name here.
    m_strPath = QVedioEditSettingXml::getCaptrueImaSavePath();
    // A stored folder that has gone missing is created again when the dialog opens, before any
    // confirmation. An empty path creates nothing and shows a blank field.
    if (!m_strPath.isEmpty() && !QDir(m_strPath).exists())
        QDir().mkpath(m_strPath);
    m_editPath->setText(m_strPath);
    // setText leaves the cursor at the end; moving it to the front shows a long path from its
    // beginning.
    m_editPath->setCursorPosition(0);
}

void QCaptureSettingDlg::onOpenPath()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Save to"), QDir::homePath(),
                                                             QFileDialog::ShowDirsOnly |
                                                                 QFileDialog::DontUseNativeDialog);
    // An empty result means the chooser was cancelled, and the earlier folder stays.
    if (folder.isEmpty())
        return;
    m_strPath = folder;
    m_editPath->setText(folder);
    m_editPath->setCursorPosition(0);
}

void QCaptureSettingDlg::onOk()
{
    // Both settings are written before accept() ends the modal run, so the caller already finds
    // the new values when it continues.
    QVedioEditSettingXml::setCaptureImgSuffix(m_cmbFormat->currentText());
    QVedioEditSettingXml::setCaptrueImaPath(m_strPath);
    accept();
}

void QCaptureSettingDlg::closeEvent(QCloseEvent* event)
{
    // Sent before the base class handles the event, so receivers run while the dialog is still
    // closing.
    emit emitDlgClose();
    QZQDialog::closeEvent(event);
}

void QCaptureSettingDlg::resetControlLocation()
{
    const int W = width(), H = height();
    EditDialogFrame::placeWindowButtons(m_btnClose, m_btnMin, m_btnMax);
    m_labFormat->move(28, 63);
    m_cmbFormat->move(right(m_labFormat) + 6, m_labFormat->y());
    m_labPath->move(28, bottom(m_labFormat) + 20);
    m_editPath->move(right(m_labPath) + 6, m_labPath->y());
    m_btnOpen->move(right(m_editPath), m_labPath->y());
    // Measured from the bottom right corner. In the 360 by 230 dialog, a button of 64 by 28 lands
    // at x 268, y 174, and OK at x 184.
    m_btnCancel->move(W - 28 - m_btnCancel->width(), H - 28 - m_btnCancel->height());
    m_btnOk->move(m_btnCancel->x() - 20 - m_btnOk->width(), m_btnCancel->y());
}

/*
 * Runs the preferences page for the output folder and the action after the last job. The
 * constructor lays out the form, styles and fills it from the stored settings, then connects the
 * two folder buttons. Changes of folder go through showPath(), which keeps the text box and
 * m_outputPath equal, and nothing leaves the page until saveSetting() is called. The layout is
 * worked out again at each paint, so the rectangles given in setupUi() are only starting values.
 */
#include "ConvertWidget.h"

#include "PreferencesLook.h"
#include "QConverterOperate.h"
#include "QInitCtrlStyle.h"
#include "QVideoSettingXml.h"
#include "QZQBaseButton.h"
#include "QZQComboBox.h"
#include "QZQTextEdit.h"
#include "SettingKey.h"
#include "UiMake.h"
#include "ZqCommonInterface.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QTextEdit>

namespace
{
// The getLanguageType() value for which retranslateUi() gives the Change button font size 10
// instead of 11.
constexpr int kFrench = 3;
}

void Ui::ConvertWidget::setupUi(QWidget* form)
{
    form->setObjectName("ConvertWidget");
    form->resize(378, 202);
    m_groupOutput = uiMake<QGroupBox>(form, "m_groupOutput", QRect(20, 10, 338, 100));
    m_pathTextEdit = uiMake<QZQTextEdit>(m_groupOutput, "m_pathTextEdit", QRect(20, 27, 285, 60));
    m_btnReset = uiMake<QZQBaseButton>(m_groupOutput, "m_btnReset", QRect(250, 32, 67, 20));
    m_btnReset->setCursor(Qt::PointingHandCursor);
    m_btnChange = uiMake<QZQBaseButton>(m_groupOutput, "m_btnChange", QRect(250, 61, 67, 20));
    m_btnChange->setCursor(Qt::PointingHandCursor);
    m_GroupFinish = uiMake<QGroupBox>(form, "m_GroupFinish", QRect(20, 120, 338, 70));
    QFont bold("Tahoma");
    bold.setPointSize(8);
    bold.setBold(true);
    m_GroupFinish->setFont(bold);
    m_cmbFinished = uiMake<QZQComboBox>(m_GroupFinish, "m_cmbFinished", QRect(20, 30, 140, 20));
    retranslateUi(form);
}

void Ui::ConvertWidget::retranslateUi(QWidget* form)
{
    form->setWindowTitle(QCoreApplication::translate("ConvertWidget", "Form"));
    m_groupOutput->setTitle(QCoreApplication::translate("ConvertWidget", "Output"));
    m_btnReset->setText(QCoreApplication::translate("ConvertWidget", "Reset"));
    m_btnChange->setText(QCoreApplication::translate("ConvertWidget", "Change..."));
    m_GroupFinish->setTitle(QCoreApplication::translate("ConvertWidget", "Conversion Completed"));
}

ConvertWidget::ConvertWidget(QWidget* parent) : QWidget(parent)
{
    // Has to come first: InitCtrl() and InitBtn() use the child widgets it creates.
    setupUi(this);
    InitCtrl();
    InitBtn();
}

void ConvertWidget::InitCtrl()
{
    m_GroupFinish->setTitle(QObject::tr("Conversion Completed"));
    m_groupOutput->setTitle(QObject::tr("Output"));
    const QColor text(214, 214, 214);
    QInitCtrlStyle::InitPalette(m_groupOutput, QPalette::WindowText, text);
    QInitCtrlStyle::InitPalette(m_GroupFinish, QPalette::WindowText, text);

    // No face of its own: the default combo face.
    QInitCtrlStyle::InitZQCombox1(m_cmbFinished, 140, 20, QString());
    QInitCtrlStyle::InitFont(m_cmbFinished, 11);
    QFont itemFont = m_cmbFinished->font();
    itemFont.setPixelSize(11);
    m_cmbFinished->setItemFont(itemFont);
    // Emptied before filling, so that a second call does not double the entries.
    m_cmbFinished->clear();
    fillFinishActions();
    // Not a number counts as 0; a number outside the list leaves no entry current and
    // is then saved as -1, which the main list takes as no action.
    const int action = QVideoSettingXml::GetItemValue(SettingKeys::FinishedAllJob).toInt();
    m_cmbFinished->setCurrentIndex(action);

    QInitCtrlStyle::InitTextEdit(m_pathTextEdit);
    if (QTextEdit* edit = m_pathTextEdit->textEdit()) {
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setReadOnly(true);
    }
    // Group looks last: palette, font, weight and style sheet.
    PreferencesLook::styleGroup(m_groupOutput);
    PreferencesLook::styleGroup(m_GroupFinish);

    retranslateUi();
    InitOutPath();
}

void ConvertWidget::InitOutPath()
{
    // The default is the product's documents folder + "/Converted/".
    showPath(QVideoSettingXml::GetItemValue(SettingKeys::OutPutPath));
}

void ConvertWidget::InitBtn()
{
    QInitCtrlStyle::InitZQButton(m_btnReset, 67, 20);
    QInitCtrlStyle::InitZQButton(m_btnChange, 67, 20);
    m_btnReset->setText(QObject::tr("Reset"));
    m_btnChange->setText(QObject::tr("Change"));
    QInitCtrlStyle::InitFont(m_btnReset, 11);
    QInitCtrlStyle::InitFont(m_btnChange, 11);
    connect(m_btnChange, &QAbstractButton::clicked, this, &ConvertWidget::OnChangePath);
    connect(m_btnReset, &QAbstractButton::clicked, this, &ConvertWidget::OnResetPath);
}

// The order of the entries is also the stored format, because saveSetting() writes the index: 0
// does nothing, 1 sleeps, 2 shuts down. Inserting or moving an entry would change the meaning of
// values already saved.
void ConvertWidget::fillFinishActions()
{
    // Each entry carries an empty user value.
    m_cmbFinished->addItem(QObject::tr("Do Nothing"), QString());
    m_cmbFinished->addItem(QObject::tr("Put Computer to Sleep"), QString());
    m_cmbFinished->addItem(QObject::tr("Shut Down My Computer"), QString());
}

void ConvertWidget::retranslateUi()
{
    m_GroupFinish->setTitle(QObject::tr("When all job finished"));
    m_groupOutput->setTitle(QObject::tr("Output"));
    m_btnChange->setText(QObject::tr("Change"));
    m_btnReset->setText(QObject::tr("Reset"));
    QInitCtrlStyle::InitFont(m_btnChange,
                             QConverterOperate::getLanguageType() == kFrench ? 10 : 11);

    // Refilling the list loses the selection, so the index is taken before clear() and put back
    // afterwards. This works because the entries keep their order in each language.
    const int current = m_cmbFinished->currentIndex();
    m_cmbFinished->clear();
    fillFinishActions();
    m_cmbFinished->setCurrentIndex(current);
}

// Sets the text and m_outputPath together, so what the user sees is what saveSetting() hands over.
// Callers pass a path that ends with "/".
void ConvertWidget::showPath(const QString& path)
{
    m_pathTextEdit->textEdit()->setPlainText(path);
    m_outputPath = path;
}

void ConvertWidget::SetOutPath(QString path)
{
    showPath(path);
}

// Takes the built-in default rather than the stored folder; like a chosen folder, it takes effect
// only with saveSetting().
void ConvertWidget::OnResetPath()
{
    showPath(QVideoSettingXml::defaultValue(SettingKeys::OutPutPath));
}

void ConvertWidget::OnChangePath()
{
    QString folder = QFileDialog::getExistingDirectory(this, QObject::tr("Save to"), m_outputPath,
                                                       QFileDialog::ShowDirsOnly);
    // A cancelled chooser returns an empty string. Otherwise "/data/Videos" becomes
    // "/data/Videos/", while "/" stays as it is.
    if (folder.isEmpty())
        return;
    // The root already ends with its separator.
    if (!folder.endsWith('/'))
        folder += '/';
    // An unwritable folder is refused without a word; the page keeps its folder.
    if (ZqCommonInterface::isWritableDir(folder))
        showPath(folder);
}

// The folder goes only to the conversion state here. MainWindow::ActOnPreferDlg() reads it back
// once the dialog has closed and writes it to the settings through SetOutPath().
void ConvertWidget::saveSetting()
{
    QConverterOperate::setConverterPath(m_outputPath);
    QVideoSettingXml::SetItemValue(SettingKeys::FinishedAllJob,
                                   QString::number(m_cmbFinished->currentIndex()));
}

void ConvertWidget::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    PreferencesLook::paintPage(this);
    // With a page 378 wide both groups are 338 wide. The first covers y 10 to 109, and as bottom()
    // is inclusive the second starts at 119. Later paints at the same size set the same values, so
    // the layout settles.
    const int w = width();
    m_groupOutput->setGeometry(20, 10, w - 40, 100);
    m_GroupFinish->setGeometry(20, m_groupOutput->geometry().bottom() + 10, w - 40, 70);
    // Corner points are inclusive: x 20 to 304 is 285 wide and y 27 to 86 is 60 high.
    m_pathTextEdit->setGeometry(QRect(QPoint(20, 27), QPoint(304, m_groupOutput->height() - 14)));
    const int buttonX = m_groupOutput->width() - m_btnReset->width() - 20;
    m_btnReset->move(buttonX, m_pathTextEdit->y() + 5);
    // The +1 makes up for the inclusive bottom(): 86 - 6 - 20 + 1 puts a button 20 high at y 61,
    // leaving six rows of the text box below it.
    m_btnChange->move(m_groupOutput->width() - m_btnChange->width() - 20,
                      m_pathTextEdit->geometry().bottom() - 6 - m_btnChange->height() + 1);
    m_cmbFinished->move(20, (m_GroupFinish->height() - m_cmbFinished->height()) / 2 + 5);
}

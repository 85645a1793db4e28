/*
 * Builds a warning dialog of fixed size with a heading, a block of text and an OK button. The
 * constructor creates and names the child widgets, then has initControl style them, and
 * resizeEvent puts them in place. The caller supplies the heading and the text, which goes to the
 * text editor inside m_teContent; that editor can be absent, so the code asks for it anew and
 * tests it before use. The dialog also filters its own events to decide which keys may close it.
 */
#include "QFailurePromptedDlg.h"

#include "DialogParts.h"
#include "QInitCtrlStyle.h"
#include "QZQBaseButton.h"
#include "QZQScrollBar.h"
#include "QZQTextEdit.h"
#include "QZQWidget.h"
#include "ResourcePaths.h"
#include "ThemeColours.h"

#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTextEdit>

namespace
{

const QColor kDisabledText(55, 55, 55);
const char kFailureTitle[] = "Quorvel Video Converter";

void setPixelFont(QWidget* w, int pixels)
{
    // Starting from the widget's own font keeps its weight and style; family and size alone
    // change.
    QFont f = w->font();
    f.setFamily("Tahoma");
    f.setPixelSize(pixels);
    w->setFont(f);
}

void setTextColour(QWidget* w, QPalette::ColorRole role)
{
    QPalette pal = w->palette();
    // All three groups get the colour, so the text does not change when the window loses focus or
    // the widget is disabled.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, role, Theme::kText);
    w->setPalette(pal);
}

} // namespace

QFailurePromptedDlg::QFailurePromptedDlg(QWidget* parent)
    : QZQDialog(parent), m_btnClose(new QZQBaseButton(this)), m_btnMin(new QZQBaseButton(this)),
      m_btnMax(new QZQBaseButton(this)), m_reminders(new QZQWidget(this)),
      m_lblError(new QLabel(this)), m_groupBox(new QGroupBox(this)),
      m_teContent(new QZQTextEdit(m_groupBox)), m_scrollBar(new QZQScrollBar(this)),
      m_btnOk(new QZQBaseButton(this))
{
    m_btnClose->setObjectName("m_btnClose");
    m_btnMin->setObjectName("m_btnMin");
    m_btnMax->setObjectName("m_btnMax");
    m_reminders->setObjectName("m_reminders");
    m_lblError->setObjectName("m_lblError");
    m_groupBox->setObjectName("m_groupBox");
    m_teContent->setObjectName("m_teContent");
    m_btnOk->setObjectName("m_btnOk");

    QInitCtrlStyle::InitBg1(this);
    const rectSize corner(60, 60);
    setGridViewInfo(corner, corner, corner, corner);
    setMoveTopHeight(30);
    setStretchPolicy(NoStretch);
    setDlgTitle(kFailureTitle);
    setWindowTitle(kFailureTitle);
    setWindowIcon(QIcon(DialogParts::res(ResPath::CommonBg::main_logo)));
    setPixelFont(this, 12);
    setFixedSize(458, 274);
    initControl();
    connect(m_btnClose, &QZQBaseButton::clicked, this, &QDialog::close);
    connect(m_btnOk, &QZQBaseButton::clicked, this, &QDialog::accept);
    // Watching itself lets eventFilter catch a key press before QDialog turns Escape into a
    // rejection.
    installEventFilter(this);
}

void QFailurePromptedDlg::initControl()
{
    DialogParts::initTitleButtons(m_btnClose, m_btnMin, m_btnMax);

    DialogParts::initWarning(m_reminders);

    setPixelFont(m_lblError, 11);
    setTextColour(m_lblError, QPalette::WindowText);

    m_groupBox->setTitle(QString());
    m_groupBox->setStyleSheet("QGroupBox{ border:0px solid gray; border-radius:2px; "
                              "background-color: rgba(0, 0, 0, 0); } ");

    QInitCtrlStyle::InitTextEdit(m_teContent);
    if (QTextEdit* edit = m_teContent->textEdit()) {
        setPixelFont(edit, 10);
        setTextColour(edit, QPalette::Text);
        QInitCtrlStyle::InitZqScrollBar(m_scrollBar);
        // The editor takes the bar over and deletes its former one; with no editor the bar stays
        // the dialog's child.
        edit->setVerticalScrollBar(m_scrollBar);
    }

    QInitCtrlStyle::InitZQButton(m_btnOk, 80, 24);
    m_btnOk->setTextColor(Theme::kText, Theme::kText, Theme::kText, kDisabledText);
    m_btnOk->setText(tr("OK"));
}

void QFailurePromptedDlg::setContentTitle(QString title)
{
    m_lblError->setText(title);
}

void QFailurePromptedDlg::setContent(const QStringList& items)
{
    QString text;
    // The name is appended after arg() has run, so a %1 in a file name stays as it is. The items
    // a.mp4 and b.mkv give "1.a.mp4" and "2.b.mkv", each ended by a newline; an empty list clears
    // the text.
    for (int i = 0; i < items.size(); ++i)
        text += QString("%1.").arg(i + 1) + items[i] + "\n";
    // Plain text: a file named like markup must not be rendered (an <img> would read files).
    if (QTextEdit* edit = m_teContent->textEdit())
        edit->setPlainText(text);
}

void QFailurePromptedDlg::setContent(const QString& text)
{
    if (QTextEdit* edit = m_teContent->textEdit())
        edit->setPlainText(text);
}

bool QFailurePromptedDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape)
            return true; // the list stays until it is dismissed on purpose
        if (key->key() == Qt::Key_W && key->modifiers() == Qt::ControlModifier) {
            close();
            return true;
        }
    }
    return QZQDialog::eventFilter(watched, event);
}

void QFailurePromptedDlg::resizeEvent(QResizeEvent* event)
{
    QZQDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    DialogParts::placeTitleButtons(m_btnClose, m_btnMin, m_btnMax);
    m_reminders->move(33, 43);
    m_lblError->setGeometry(85, 43, 291, 16);
    m_groupBox->setGeometry(85, 63, w - 120, h - 140);
    // Relative to the group box, its parent: a 2-pixel margin on both sides makes w - 124 out of
    // the box's w - 120.
    m_teContent->setGeometry(2, 2, w - 124, h - 144);
    m_btnOk->resize(80, 24);
    // At the fixed width of 458 the left edge lands at 458 - 23 - 80 = 355.
    m_btnOk->move(w - 23 - m_btnOk->width(), DialogParts::bottomBandY(h, m_btnOk->height()));
}

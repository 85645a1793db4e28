/*
 * Builds the box in two passes: setupUi creates the labels with fixed geometry and placeholder
 * texts, then InitCtrl puts in the real texts, fonts and colours, which needs those labels to
 * exist. Some positions depend on how wide the translated texts turn out, so placeLabels works
 * them out from the measured labels. Painting lets the base class draw first, lays the logo over
 * that and places the labels again.
 */
#include "QAboutDlg.h"

#include "QConverterOperate.h"
#include "QIAnyUtil.h"
#include "QImageButton.h"
#include "ShellDialogFrame.h"
#include "ThemeColours.h"
#include "WebAddresses.h"
#include "ZqCommonInterface.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>

namespace
{
const char kLogo[] = "/image/Common_bg/no_title_logo.png";
constexpr int kAboutFrench = 3;

// The label is a child of the form, which deletes it.
QLabel* formLabel(QDialog* form, const char* name, const QRect& geometry)
{
    auto* label = new QLabel(form);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// Changes one role in a copy of the label's palette, for every colour group, so the text looks the
// same when the window is inactive.
void setWindowText(QLabel* label, const QColor& colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::All, QPalette::WindowText, colour);
    label->setPalette(pal);
}
} // namespace

void Ui::QAboutDlg::setupUi(QDialog* form)
{
    form->setObjectName("QAboutDlg");
    form->resize(400, 250);
    form->setFocusPolicy(Qt::NoFocus);
    m_labProject = formLabel(form, "m_labProject", QRect(120, 82, 201, 21));
    m_labProjectVersion = formLabel(form, "m_labProjectVersion", QRect(250, 80, 71, 31));
    QFont small("Tahoma");
    small.setPixelSize(9);
    m_labProjectVersion->setFont(small);
    setWindowText(m_labProjectVersion, QColor(205, 196, 180));
    m_labVersion = formLabel(form, "m_labVersion", QRect(120, 102, 300, 20));
    m_labVisit = formLabel(form, "m_labVisit", QRect(50, 152, 41, 21));
    m_labHome = formLabel(form, "m_labHome", QRect(95, 150, 171, 21));
    setWindowText(m_labHome, QColor(69, 69, 69));
    m_labCopyright = formLabel(form, "m_labCopyright", QRect(50, 182, 351, 21));
    m_labCopyright->setFont(QFont("Tahoma"));
    retranslateUi(form);
}

// Sets placeholders only. InitCtrl replaces all six label texts, so a later call would bring the
// placeholders back.
void Ui::QAboutDlg::retranslateUi(QDialog* form)
{
    form->setWindowTitle(QCoreApplication::translate("QAboutDlg", "Dialog"));
    m_labProject->setText(QCoreApplication::translate("QAboutDlg", "Video Converter"));
    m_labProjectVersion->setText(QCoreApplication::translate("QAboutDlg", "Edition"));
    m_labVersion->setText(QCoreApplication::translate("QAboutDlg", "Version"));
    m_labVisit->setText(QCoreApplication::translate("QAboutDlg", "Visit:"));
    m_labHome->setText(QCoreApplication::translate("QAboutDlg", "Home page"));
    m_labCopyright->setText(QCoreApplication::translate("QAboutDlg", "Copyright"));
}

QAboutDlg::QAboutDlg(QWidget* parent) : QNinePointsImageDialog(parent)
{
    setupUi(this);
    initShellDialogFrame(this, 8, QObject::tr("About"), QSize(400, 250));
    InitCtrl();
}

void QAboutDlg::InitCtrl()
{
    addShellTitleButtons(this);
    if (m_closeBtn)
        connect(m_closeBtn, &QAbstractButton::clicked, this, &QDialog::close);

    m_labProject->setText(QStringLiteral("Quorvel Video Converter"));
    m_labProject->adjustSize();
    m_labProjectVersion->setText(QString());
    m_labVersion->setText(
        QStringLiteral("%1 %2").arg(QObject::tr("Version"), ZqCommonInterface::getAppVersion()));
    m_labCopyright->setText(
        QObject::tr("Copyright \u00A9 2026 Quorvel Software. All rights reserved."));
    m_labVisit->setText(QObject::tr("Visit:"));
    m_labHome->setText(WebAddresses::linkText(WebAddresses::homePage(), QStringLiteral("#D6D6D6")));

    // Pixel sizes, as every other dialog sets them: the design's points are pixels, and
    // points at the screen's dpi ran the name into the "Version" line.
    QFont font = m_labProject->font();
    font.setFamily("helvetica neue");
    font.setPixelSize(15);
    m_labProject->setFont(font);
    // Measured again because the font has changed since the first adjustSize(), and placeLabels
    // uses this width.
    m_labProject->adjustSize();
    font.setPixelSize(13);
    m_labVersion->setFont(font);
    m_labVisit->setFont(font);
    m_labHome->setFont(font);
    // The form's 171 pixels cut the address short; the label takes the width of its link.
    m_labHome->resize(qMax(m_labHome->width(), m_labHome->sizeHint().width()), m_labHome->height());
    // Shrunk to its text, since the link is placed from this label's right edge.
    m_labVisit->adjustSize();
    if (QConverterOperate::getLanguageType() == kAboutFrench) {
        font.setPixelSize(11);
        m_labCopyright->setFont(font);
    }

    // The link is left out because its text carries its own colour, and the edition label keeps
    // the one from setupUi.
    for (QLabel* label : {m_labProject, m_labVersion, m_labVisit, m_labCopyright})
        setWindowText(label, Theme::kText);

    // Reached by Tab and opened by Return like any control.
    m_labHome->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_labHome, &QLabel::linkActivated, this, &QAboutDlg::OnClickHome);
    placeLabels();
}

void QAboutDlg::OnClickHome(QString)
{
    // A browser that cannot be started is not reported; the box stays open.
    WebAddresses::open(WebAddresses::homePage());
}

// Runs from InitCtrl and again at each paint; moving a label to where it already is changes
// nothing.
void QAboutDlg::placeLabels()
{
    m_labProject->move(120, 82);
    // The name starts at 120, so this leaves 5 px after it: a name 180 px wide ends at 300 and
    // this label starts at 305.
    m_labProjectVersion->move(m_labProject->width() + 125, 80);
    m_labVersion->setGeometry(120, 102, 300, 20);
    m_labVisit->move(50, 152);
    // right() is x + width - 1, so a 30 px wide "Visit:" has its right edge at 79 and the link
    // starts at 84.
    m_labHome->move(m_labVisit->geometry().right() + 5, 150);
    m_labCopyright->move(50, 182);
}

void QAboutDlg::paintEvent(QPaintEvent* e)
{
    QNinePointsImageDialog::paintEvent(e);
    const QString path = QIAnyUtil::getResourcePath() + kLogo;
    QPixmap logo;
    // Only a logo that loaded is cached. If loading fails, the box is drawn without it and the
    // next paint tries again.
    if (!QPixmapCache::find(path, &logo) && logo.load(path))
        QPixmapCache::insert(path, logo);
    if (!logo.isNull()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Fits the logo into 60 by 60 without distortion: 120 by 60 becomes 60 by 30, drawn from
        // the top left corner of that square.
        const QSize size = logo.size().scaled(60, 60, Qt::KeepAspectRatio);
        painter.drawPixmap(QRect(QPoint(50, 75), size), logo);
    }
    placeLabels();
}

/*
 * Tells the user that a DVD is copy-protected and offers a download page. The constructor builds
 * the whole notice with its fixed text; afterwards only the buttons act. Download opens the
 * address made by downloadUrl in the browser and leaves the dialog open, OK accepts, and the close
 * button closes without accepting, so the result of exec tells the last two apart.
 */
#include "QCheckedDVDDlg.h"

#include "DialogParts.h"
#include "ImportLog.h"
#include "QInitCtrlStyle.h"
#include "QVideoSettingXml.h"
#include "QZQBaseButton.h"
#include "QZQWidget.h"
#include "ResourcePaths.h"
#include "SettingKey.h"
#include "ThemeColours.h"

#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QUrlQuery>

namespace
{

// Goes out as the pid value of the download address; its digits pass the percent encoding
// unchanged.
const char kProductNumber[] = "520";

} // namespace

QCheckedDVDDlg::QCheckedDVDDlg(QWidget* parent)
    : QZQDialog(parent), m_btnClose(new QZQBaseButton(this)), m_btnMin(new QZQBaseButton(this)),
      m_btnMax(new QZQBaseButton(this)), m_reminders(new QZQWidget(this)),
      m_lblContent(new QLabel(this)), m_btnDownload(new QZQBaseButton(this)),
      m_btnOK(new QZQBaseButton(this))
{
    m_btnClose->setObjectName("m_btnClose");
    m_btnMin->setObjectName("m_btnMin");
    m_btnMax->setObjectName("m_btnMax");
    m_reminders->setObjectName("m_reminders");
    m_lblContent->setObjectName("m_lblContent");
    m_btnDownload->setObjectName("m_btnDownload");
    m_btnOK->setObjectName("m_btnOK");

    QInitCtrlStyle::InitBg2(this);
    const rectSize corner(60, 60);
    setGridViewInfo(corner, corner, corner, corner);
    setDlgTitle("Quorvel Video Converter");
    setWindowTitle("Dialog");

    DialogParts::initTitleButtons(m_btnClose, m_btnMin, m_btnMax);

    DialogParts::initWarning(m_reminders);
    m_reminders->move(40, 70);

    m_lblContent->setText(tr("Sorry, this DVD is protected by CSS copyright and cannot be ripped. "
                             "What is CSS? Click OK to learn more!"));
    // Plain text keeps a translation from being read as markup.
    m_lblContent->setTextFormat(Qt::PlainText);
    // Starts at the same height as the warning picture, to its right. The width is fixed, so
    // longer translations wrap within the 71 pixels of height.
    m_lblContent->setGeometry(110, 70, 331, 71);
    m_lblContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblContent->setWordWrap(true);
    QInitCtrlStyle::InitFont(m_lblContent, 12);
    QInitCtrlStyle::InitPalette(m_lblContent, QPalette::WindowText, Theme::kText);

    QInitCtrlStyle::InitZQButton(m_btnDownload, 80, 24);
    QInitCtrlStyle::InitZQButton(m_btnOK, 80, 24);
    m_btnDownload->setText(tr("Download"));
    m_btnOK->setText(tr("OK"));

    setFixedSize(480, 200);
    connect(m_btnDownload, &QZQBaseButton::clicked, this, &QCheckedDVDDlg::OnDownload);
    connect(m_btnOK, &QZQBaseButton::clicked, this, &QDialog::accept);
    connect(m_btnClose, &QZQBaseButton::clicked, this, &QDialog::close);
}

// Builds the address anew on each call, so a changed setting counts from the next click. Path,
// query and fragment are set below in both cases, whether the base is the setting or the default.
QUrl QCheckedDVDDlg::downloadUrl()
{
    QUrl url(QVideoSettingXml::GetItemValue(SettingKeys::WebHost), QUrl::TolerantMode);
    // Only the host comes from the setting; an address that is not https goes to the default.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        url = QUrl(QString::fromLatin1(SettingKeys::WebHost.defaultValue));
    url.setPath(QStringLiteral("/api/product/plugins"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("pid"),
                       QString::fromLatin1(QUrl::toPercentEncoding(kProductNumber)));
    url.setQuery(query);
    // An empty QString removes the fragment that the setting may have carried.
    url.setFragment(QString());
    return url;
}

void QCheckedDVDDlg::OnDownload()
{
    const QUrl url = downloadUrl();
    // A browser that cannot be started is not reported; the notice stays open.
    if (!QDesktopServices::openUrl(url))
        qCWarning(lcImport) << "could not open" << url.toString();
}

// Lays the buttons out from the right edge. With the window at 480 by 200 and buttons of 80 by 24,
// OK starts at 480 - 23 - 80 = 377, Download at 377 - 15 - 80 = 282, and both at y 142 + 13 = 155.
// OK must be moved first because Download takes its place from it.
void QCheckedDVDDlg::resetControlLocation()
{
    const int w = width();
    const int h = height();
    DialogParts::placeTitleButtons(m_btnClose, m_btnMin, m_btnMax);
    m_btnOK->move(w - 23 - m_btnOK->width(), DialogParts::bottomBandY(h, m_btnOK->height()));
    m_btnDownload->move(m_btnOK->x() - 15 - m_btnDownload->width(),
                        DialogParts::bottomBandY(h, m_btnDownload->height()));
}

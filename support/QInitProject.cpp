/*
 * Writes fixed product names and dialog sizes into the QProjectConfig singleton, then runs the
 * stored installer if there is one, so the installer must be set before InitProject to run there.
 */
#include "QInitProject.h"

#include "QProjectConfig.h"

#include <QWidget>

QInitProject::MessageBoxInstaller QInitProject::s_installer = nullptr;

void QInitProject::setMessageBoxInstaller(MessageBoxInstaller installer)
{
    s_installer = installer;
}

void QInitProject::InitProject(QWidget* widget)
{
    QProjectConfig* config = QProjectConfig::getProjectConfig();
    config->setCompanyName("Quorvel");
    config->setProjectName("Quorvel Video Converter");
    config->setProjectShortName("Video Converter");
    config->setTransparentMargins(8);
    config->setDlgTopAndBottom(22, 50);
    // Without a widget the configuration keeps the font it already holds.
    if (widget)
        config->setFont(widget->font());
    InitMessageBox();
}

void QInitProject::releseProject()
{
    QProjectConfig::releaseProjectConfig();
}

void QInitProject::InitMessageBox()
{
    if (s_installer)
        s_installer();
}

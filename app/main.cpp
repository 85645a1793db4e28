#include "AppFonts.h"
#include "EditPreviewAdapter.h"
#include "HistoryPlayerAdapter.h"
#include "QIAnyUtil.h"

#include <QApplication>
#include <QLabel>

// Start-up until the main window exists: a plain window that says what is here.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppFonts::install(QIAnyUtil::getResourcePath());
    installHistoryPlayer();
    installEditPreview();
    QLabel label(QStringLiteral("Quorvel Video Converter"));
    label.setFont(QFont(QStringLiteral("Tahoma")));
    label.setMinimumSize(918, 648);
    label.setAlignment(Qt::AlignCenter);
    label.show();
    return app.exec();
}

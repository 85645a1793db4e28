#include "QWaitForDlg.h"

#include "KitAccess.h"

#include <QCloseEvent>
#include <QKeyEvent>

QWaitForDlg::QWaitForDlg(QWidget* parent) : QDialog(parent)
{
    KitAccess::returnKeysOfDialog(this);
    setObjectName(QStringLiteral("QWaitForDlg"));
    resize(266, 241);
    setWindowTitle(QStringLiteral("Dialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Nothing to look at or type into: a window manager leaves the activation where it is.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Loading"));
}

void QWaitForDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape would end exec() while the loader still runs.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void QWaitForDlg::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

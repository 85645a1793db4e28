#pragma once
// The steps a person takes in the converter's windows, shared by the conversion, merge
// and disc walks: picks in the skinned combos and menus, the row buttons that show on
// hover, the buttons the History table draws in its cells, and the readers of what the
// program left behind (the history file through xmllint, packet hashes through ffmpeg).
#include "Acceptance.h"
#include "QConvertBarManager.h"
#include "QCustomComboBox.h"
#include "QMainDlg.h"
#include "QZQBaseButton.h"
#include "QZQBaseStyleDelegate.h"
#include "QZQCheckBox.h"
#include "QZQMenu.h"
#include "QZQMessageBox.h"
#include "QZQTableView.h"
#include "VideoConvertBar.h"

#include <QMenu>
#include <QPointer>
#include <QTextEdit>

#include <cmath>

namespace acceptance
{
// Dialogs no walk expects: an error box, the failure list, the lossless reminders. One
// that shows is noted with its text and closed, so the walk fails on it instead of
// waiting for an answer nobody gives.
class UnexpectedDialogs : public QObject
{
public:
    UnexpectedDialogs() { qApp->installEventFilter(this); }
    ~UnexpectedDialogs() override { qApp->removeEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType())
            return false;
        static const char* const kinds[] = {"QZQMessageBox", "QFailurePromptedDlg",
                                            "QShowIsLosslassDlg", "QEditTipDlg", "QCheckedDVDDlg"};
        for (const char* kind : kinds) {
            if (!o->inherits(kind))
                continue;
            auto* box = qobject_cast<QZQMessageBox*>(o);
            // The failure list's lines, which a walk that expects failures reads.
            auto* list = o->inherits("QFailurePromptedDlg") ? o->findChild<QTextEdit*>() : nullptr;
            seen << QString(kind) + (box    ? ": " + box->getMessage()
                                     : list ? ": " + list->toPlainText()
                                            : QString());
            QPointer<QDialog> dialog = qobject_cast<QDialog*>(o);
            QTimer::singleShot(0, qApp, [dialog] {
                if (dialog)
                    dialog->reject();
            });
        }
        return false;
    }
};

// Clicks an entry of a popup menu where the menu draws it.
inline bool clickMenuEntry(QMenu* menu, const QString& text)
{
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000))
        return false;
    for (QAction* a : menu->actions()) {
        if (a->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(a).center());
            return true;
        }
    }
    return false;
}

// Opens a skinned combo with a click and clicks the entry of that text in its popup.
inline bool pickInCombo(QCustomComboBox* combo, const QString& text)
{
    QTest::mouseClick(combo, Qt::LeftButton);
    return clickMenuEntry(combo->menu(), text);
}

inline QList<VideoConvertBar*> rows(MainWindow* w)
{
    return w->mainDlg()->barManager()->bars();
}

inline QStringList rowNames(MainWindow* w)
{
    QStringList names;
    for (VideoConvertBar* bar : rows(w))
        names << bar->getVideoName();
    return names;
}

// The pointer enters a row, which shows its buttons; then its delete button is clicked.
inline void deleteRow(VideoConvertBar* bar)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(bar, &enter);
    QVERIFY(bar->m_btnClose->isVisible());
    QTest::mouseClick(bar->m_btnClose, Qt::LeftButton);
}

// The buttons a History row draws in a cell, left to right, found as the pointer finds
// them: moved across the cell, each stretch where the delegate reports the pointer on a
// button is one button.
inline QList<QRect> cellButtons(QZQTableView* table, const QModelIndex& index)
{
    auto* delegate = qobject_cast<QZQBaseStyleDelegate*>(table->itemDelegate());
    QList<QRect> buttons;
    if (!delegate)
        return buttons;
    const QRect cell = table->visualRect(index);
    const int y = cell.center().y();
    int start = -1;
    for (int x = cell.left(); x <= cell.right() + 1; ++x) {
        const QPoint p(x, y);
        QMouseEvent move(QEvent::MouseMove, p, table->viewport()->mapToGlobal(p), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &move);
        const bool on = x <= cell.right() && delegate->mouseInCtrlRect();
        if (on && start < 0)
            start = x;
        if (!on && start >= 0) {
            buttons << QRect(QPoint(start, cell.top()), QPoint(x - 1, cell.bottom()));
            start = -1;
        }
    }
    return buttons;
}

// The history file's entries in order, as xmllint reads them.
inline QStringList historyPaths()
{
    const QString file = QVideoSettingXml::historyFilePath();
    const int n =
        QString::fromUtf8(TestMedia::run("xmllint", {"--xpath", "count(/*/Path_item)", file}).out)
            .trimmed()
            .toInt();
    QStringList paths;
    for (int i = 1; i <= n; ++i)
        paths << QString::fromUtf8(
                     TestMedia::run("xmllint",
                                    {"--xpath",
                                     QString("string(/*/Path_item[%1]/@Converted_path_)").arg(i),
                                     file})
                         .out)
                     .trimmed();
    return paths;
}

inline double streamDuration(const QJsonObject& stream)
{
    return stream["duration"].toString().toDouble();
}

// How far a picture is from one flat colour: the spread of its grey levels.
inline double greySpread(const QImage& picture)
{
    const QImage g = picture.convertToFormat(QImage::Format_Grayscale8);
    if (g.isNull())
        return 0;
    double sum = 0, squares = 0;
    const int n = g.width() * g.height();
    for (int y = 0; y < g.height(); ++y) {
        const uchar* line = g.constScanLine(y);
        for (int x = 0; x < g.width(); ++x) {
            sum += line[x];
            squares += double(line[x]) * line[x];
        }
    }
    const double mean = sum / n;
    return std::sqrt(qMax(0.0, squares / n - mean * mean));
}
} // namespace acceptance

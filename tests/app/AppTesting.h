#pragma once
// Helpers of the main window's suites: the shell's shared ones (settings read back with
// xmllint, stored values) and the dialog helpers shared with the import tests (answering a
// modal window from inside its own event loop, keeping screenshots).
#include "../import/DialogTesting.h"
#include "AppTestUtil.h"
#include "FormatItem.h"
#include "FormatItemWidget.h"
#include "FormatWidget.h"
#include "Ui_FormatWidget.h"

#include <QtTest>

// Answers the next format dialog: picks the tile of catalogue entry `id` and presses OK.
inline void chooseFormatInDialog(const QString& id)
{
    onModal("FormatWidget", [id](QWidget* d) {
        auto* f = static_cast<FormatWidget*>(d);
        FormatItem* tile = nullptr;
        for (FormatItem* item : f->form()->m_formatItemDlg->items())
            if (item->getItemID() == id)
                tile = item;
        QVERIFY2(tile, qPrintable(id));
        QTest::mouseClick(tile, Qt::LeftButton);
        QTest::mouseClick(f->form()->m_btnOk, Qt::LeftButton);
    });
}

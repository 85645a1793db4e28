#pragma once
#include <QImage>
#include <QListWidgetItem>

// One entry of a skinned combo box's row list. Its row widget is made when the popup is first
// shown, so what the row and its check box will show is kept here until then.
struct QZQComboBoxEntry : QListWidgetItem {
    static constexpr int kType = QListWidgetItem::UserType + 1;
    QZQComboBoxEntry() : QListWidgetItem(nullptr, kType) {}

    static QZQComboBoxEntry* of(QListWidgetItem* item)
    {
        return item && item->type() == kType ? static_cast<QZQComboBoxEntry*>(item) : nullptr;
    }

    bool hasIcon = false;
    QImage icon;
    int separatorHeight = 0;
    // The check box of a checkable box's row.
    bool checked = false;
    bool boxDropped = false;
    const QImage* checkedImage = nullptr;
    const QImage* uncheckedImage = nullptr;
};

/*
 * Keeps a check state per popup row and shows the result on the combo box's face. A row's state
 * lives in its entry until AddItemWidget makes the box, and in the box from then on;
 * itemCheckState and setCheckState choose between the two. Changes from either place reach
 * stateChanged, which refreshes the face and then emits emitStateChange. In radio mode a change of
 * the current index drives the checks through checkOnly, while in multi-select mode the index and
 * the checks are independent.
 */
#include "QCheckboxCombobox.h"

#include "KitImages.h"
#include "QComboboxCheckbox.h"
#include "QZQComboBoxEntry.h"
#include "QZQComboBoxItem.h"

#include <QFile>
#include <QImage>
#include <QList>

// A row's check box is made with its row; until then its state is kept in the entry
// (QZQComboBoxEntry), and changing it announces what the box would have.
struct QCheckboxComboboxPrivate {
    // Applied to existing boxes at once and to later ones when they are made.
    bool m_bShown = true;
    QImage* m_pChecked = nullptr;
    QImage* m_pUnchecked = nullptr;
    // True for multi-select, false for radio mode.
    bool m_bCheckMode = true;
    // Boxes keep pointing at the images they were given, so replaced images
    // stay until the combo box goes.
    QList<QImage*> m_retired;
};

QCheckboxCombobox::QCheckboxCombobox(QWidget* parent)
    : QZQComboBox(parent), d(new QCheckboxComboboxPrivate)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QCheckboxCombobox::selectChange);
}

QCheckboxCombobox::~QCheckboxCombobox()
{
    // The base class destructors run after d is deleted, and a late index or state signal would
    // reach slots that read it.
    disconnect(this, nullptr, this, nullptr);
    for (int i = 0; i < count(); ++i)
        if (QComboboxCheckbox* box = madeBox(i))
            disconnect(box, nullptr, this, nullptr);
    delete d->m_pChecked;
    delete d->m_pUnchecked;
    qDeleteAll(d->m_retired);
    delete d;
}

void QCheckboxCombobox::setCheckImage(QString checkedPath, QString uncheckedPath)
{
    // Only the checked picture's path is tested; if it is missing, both earlier pictures stay in
    // use.
    if (!QFile::exists(checkedPath))
        return;
    if (d->m_pChecked)
        d->m_retired << d->m_pChecked;
    if (d->m_pUnchecked)
        d->m_retired << d->m_pUnchecked;
    // Shared decodes: every list of every row asks for the same two pictures.
    d->m_pChecked = new QImage(KitImages::sharedImage(checkedPath));
    d->m_pUnchecked = new QImage(KitImages::sharedImage(uncheckedPath));
}

void QCheckboxCombobox::setCheckboxPos(QPoint pos)
{
    setItemWidgtPos(pos);
}

void QCheckboxCombobox::setCheckMode(bool multi)
{
    d->m_bCheckMode = multi;
    // Reaches only boxes already made; AddItemWidget applies the mode to the others.
    for (int i = 0; i < count(); ++i)
        if (QComboboxCheckbox* box = madeBox(i))
            box->setIgnoreClick(!multi);
    // Entering radio mode drops the checks gathered so far and leaves the current row's.
    if (!multi)
        checkOnly(currentIndex());
    setShowText(currentText());
}

void QCheckboxCombobox::checkOnly(int row)
{
    // Clearing comes first, so a row that was already checked is announced as unchecked and then
    // as checked again.
    setCheckAll(false);
    setCheckState(row, true);
}

bool QCheckboxCombobox::checkMode() const
{
    return d->m_bCheckMode;
}

QComboboxCheckbox* QCheckboxCombobox::checkBox(int row) const
{
    return qobject_cast<QComboboxCheckbox*>(getItemWidgt(row));
}

QComboboxCheckbox* QCheckboxCombobox::madeBox(int row) const
{
    // Null when the row has not been made or carries no check box; unlike pendingBox, it looks at
    // the widget and not the entry.
    QZQComboBoxItem* item = madeRow(row);
    return item ? qobject_cast<QComboboxCheckbox*>(item->getWidgt()) : nullptr;
}

// The entry of a row whose box is still to be made; null when the box exists or never will.
QZQComboBoxEntry* QCheckboxCombobox::pendingBox(int row) const
{
    QZQComboBoxEntry* entry = entryAt(row);
    return entry && !entry->boxDropped && !madeRow(row) ? entry : nullptr;
}

bool QCheckboxCombobox::itemCheckState(int row) const
{
    // Once a box exists it alone is right: later changes are not written back to entry->checked.
    if (QComboboxCheckbox* box = madeBox(row))
        return box->isChecked();
    const QZQComboBoxEntry* entry = pendingBox(row);
    return entry && entry->checked;
}

void QCheckboxCombobox::setCheckState(int row, bool checked)
{
    if (QComboboxCheckbox* box = madeBox(row)) {
        box->setChecked(checked);
    } else if (QZQComboBoxEntry* entry = pendingBox(row)) {
        // An unchanged state stays silent, just as a real check box sends stateChanged only on a
        // change.
        if (entry->checked == checked)
            return;
        entry->checked = checked;
        stateChanged(row, checked ? Qt::Checked : Qt::Unchecked);
    }
}

void QCheckboxCombobox::setCheckAll(bool checked)
{
    // Each row that changes refreshes the face and emits its own signal.
    for (int i = 0; i < count(); ++i)
        setCheckState(i, checked);
}

void QCheckboxCombobox::deleteAllItem()
{
    clearItemWidgt();
    clear();
}

void QCheckboxCombobox::clearItemWidgt()
{
    // Boxes are detached from their rows first and deleted together at the end, so no row is left
    // pointing at a deleted box.
    QList<QComboboxCheckbox*> boxes;
    for (int i = 0; i < count(); ++i) {
        // Marks the row as never getting a box again; from then on its state reads as unchecked
        // and setCheckState ignores it.
        if (QZQComboBoxEntry* entry = entryAt(i))
            entry->boxDropped = true;
        if (QComboboxCheckbox* box = madeBox(i)) {
            boxes << box;
            madeRow(i)->setWidgt(nullptr);
        }
    }
    qDeleteAll(boxes);
}

void QCheckboxCombobox::setItemCheckboxable(bool shown)
{
    d->m_bShown = shown;
    for (int i = 0; i < count(); ++i)
        if (QComboboxCheckbox* box = madeBox(i))
            box->setVisible(shown);
}

QString QCheckboxCombobox::getSelectItemText() const
{
    // With rows A, B and C and the first and last checked, the result is "A;C"; with none checked
    // it is empty.
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        if (itemCheckState(i))
            texts << itemText(i);
    return texts.join(";");
}

void QCheckboxCombobox::setShowText(QString text)
{
    // In multi-select mode the argument is ignored, which is why callers in that mode can pass an
    // empty string.
    QZQComboBox::setShowText(d->m_bCheckMode ? getSelectItemText() : text);
}

void QCheckboxCombobox::refreshShownText()
{
    setShowText(currentText());
}

void QCheckboxCombobox::hidePopup()
{
    QZQComboBox::hidePopup();
}

void QCheckboxCombobox::entryAdded(int index)
{
    QZQComboBox::entryAdded(index);
    // A box shows the pictures set when its row was added.
    if (QZQComboBoxEntry* entry = entryAt(index)) {
        entry->checkedImage = d->m_pChecked;
        entry->uncheckedImage = d->m_pUnchecked;
    }
    if (d->m_bCheckMode)
        setShowText(QString());
}

void QCheckboxCombobox::AddItemWidget(QZQComboBoxItem* item, int index)
{
    QZQComboBox::AddItemWidget(item, index);
    QZQComboBoxEntry* entry = entryAt(index);
    if (!entry || entry->boxDropped)
        return;
    // The row must be the parent: rowOfSender finds the row through parentWidget().
    auto* box = new QComboboxCheckbox(item);
    box->setCheckImage(entry->checkedImage, entry->uncheckedImage, nullptr, false, false);
    // Set before the signals are connected, because a state kept in the entry was already
    // announced when it changed.
    box->setChecked(entry->checked);
    connect(box, &QAbstractButton::clicked, this, &QCheckboxCombobox::clickCheckbox);
    connect(box, &QComboboxCheckbox::emitClick, this, &QCheckboxCombobox::clickRadio);
    connect(box, &QCheckBox::stateChanged, this, &QCheckboxCombobox::slotStateChanged);
    item->setWidgt(box);
    if (!d->m_bShown)
        box->hide();
    box->setIgnoreClick(!d->m_bCheckMode);
}

void QCheckboxCombobox::removeItemWidgt(QZQComboBoxItem* item, int index)
{
    QZQComboBox::removeItemWidgt(item, index);
    QZQComboBoxEntry* entry = entryAt(index);
    if (!entry)
        return;
    // Set even when the row was never made, so its kept state stops counting in the face text
    // refreshed below.
    entry->boxDropped = true;
    auto* box = item ? qobject_cast<QComboboxCheckbox*>(item->getWidgt()) : nullptr;
    if (item)
        item->setWidgt(nullptr);
    delete box;
    if (d->m_bCheckMode)
        setShowText(QString());
}

// Finds the row when the signal arrives rather than fixing a number at connection time; -1 when
// the sender is not a box inside a row.
int QCheckboxCombobox::rowOfSender() const
{
    auto* box = qobject_cast<QWidget*>(sender());
    auto* row = box ? qobject_cast<QZQComboBoxItem*>(box->parentWidget()) : nullptr;
    return row ? row->index() : -1;
}

void QCheckboxCombobox::clickCheckbox()
{
    emit emitClickCheckbox(rowOfSender());
}

void QCheckboxCombobox::clickRadio()
{
    const int row = rowOfSender();
    if (row < 0)
        return;
    // A new index triggers selectChange, which moves the check. Picking the current row again
    // changes nothing and just closes the popup.
    setCurrentIndex(row);
    hidePopup();
}

void QCheckboxCombobox::slotStateChanged(int state)
{
    stateChanged(rowOfSender(), state);
}

void QCheckboxCombobox::stateChanged(int row, int state)
{
    // The face is refreshed first, so listeners of the signal already see the new text.
    refreshShownText();
    emit emitStateChange(row, state);
}

void QCheckboxCombobox::selectChange(int row)
{
    if (d->m_bCheckMode)
        return;
    checkOnly(row);
}

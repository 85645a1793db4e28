#include "QCheckboxCombobox.h"

#include "KitImages.h"
#include "QComboboxCheckbox.h"
#include "QZQComboBoxItem.h"

#include <QFile>
#include <QImage>
#include <QList>

struct QCheckboxComboboxPrivate {
    bool m_bShown = true;
    QList<QComboboxCheckbox*> m_boxes;
    QImage* m_pChecked = nullptr;
    QImage* m_pUnchecked = nullptr;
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
    disconnect(this, nullptr, this, nullptr);
    for (QComboboxCheckbox* box : d->m_boxes)
        disconnect(box, nullptr, this, nullptr);
    delete d->m_pChecked;
    delete d->m_pUnchecked;
    qDeleteAll(d->m_retired);
    delete d;
}

void QCheckboxCombobox::setCheckImage(QString checkedPath, QString uncheckedPath)
{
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
    for (QComboboxCheckbox* box : d->m_boxes)
        box->setIgnoreClick(!multi);
    if (!multi) {
        for (QComboboxCheckbox* box : d->m_boxes)
            box->setChecked(false);
        if (QComboboxCheckbox* box = checkBox(currentIndex()))
            box->setChecked(true);
    }
    setShowText(currentText());
}

bool QCheckboxCombobox::checkMode() const
{
    return d->m_bCheckMode;
}

QComboboxCheckbox* QCheckboxCombobox::checkBox(int row) const
{
    return qobject_cast<QComboboxCheckbox*>(getItemWidgt(row));
}

bool QCheckboxCombobox::itemCheckState(int row) const
{
    QComboboxCheckbox* box = checkBox(row);
    return box && box->isChecked();
}

void QCheckboxCombobox::setCheckState(int row, bool checked)
{
    if (QComboboxCheckbox* box = checkBox(row))
        box->setChecked(checked);
}

void QCheckboxCombobox::setCheckAll(bool checked)
{
    for (QComboboxCheckbox* box : d->m_boxes)
        box->setChecked(checked);
}

void QCheckboxCombobox::deleteAllItem()
{
    clearItemWidgt();
    clear();
}

void QCheckboxCombobox::clearItemWidgt()
{
    const QList<QComboboxCheckbox*> boxes = d->m_boxes;
    d->m_boxes.clear();
    for (int i = 0; i < count(); ++i)
        if (QZQComboBoxItem* row = itemRow(i))
            row->setWidgt(nullptr);
    qDeleteAll(boxes);
}

void QCheckboxCombobox::setItemCheckboxable(bool shown)
{
    d->m_bShown = shown;
    for (QComboboxCheckbox* box : d->m_boxes)
        box->setVisible(shown);
}

QString QCheckboxCombobox::getSelectItemText() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        if (itemCheckState(i))
            texts << itemText(i);
    return texts.join(";");
}

void QCheckboxCombobox::setShowText(QString text)
{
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

void QCheckboxCombobox::AddItemWidget(QZQComboBoxItem* item, int index)
{
    QZQComboBox::AddItemWidget(item, index);
    auto* box = new QComboboxCheckbox(item);
    box->setCheckImage(d->m_pChecked, d->m_pUnchecked, nullptr, false, false);
    connect(box, &QAbstractButton::clicked, this, &QCheckboxCombobox::clickCheckbox);
    connect(box, &QComboboxCheckbox::emitClick, this, &QCheckboxCombobox::clickRadio);
    connect(box, &QCheckBox::stateChanged, this, &QCheckboxCombobox::slotStateChanged);
    d->m_boxes.insert(qBound(0, index, d->m_boxes.size()), box);
    item->setWidgt(box);
    if (!d->m_bShown)
        box->hide();
    box->setIgnoreClick(!d->m_bCheckMode);
    if (d->m_bCheckMode)
        setShowText(QString());
}

void QCheckboxCombobox::removeItemWidgt(QZQComboBoxItem* item)
{
    if (!item)
        return;
    auto* box = qobject_cast<QComboboxCheckbox*>(item->getWidgt());
    item->setWidgt(nullptr);
    d->m_boxes.removeOne(box);
    delete box;
    if (d->m_bCheckMode)
        setShowText(QString());
}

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
    setCurrentIndex(row);
    hidePopup();
}

void QCheckboxCombobox::slotStateChanged(int state)
{
    refreshShownText();
    emit emitStateChange(rowOfSender(), state);
}

void QCheckboxCombobox::selectChange(int row)
{
    if (d->m_bCheckMode)
        return;
    for (QComboboxCheckbox* box : d->m_boxes)
        box->setChecked(false);
    if (QComboboxCheckbox* box = checkBox(row))
        box->setChecked(true);
}

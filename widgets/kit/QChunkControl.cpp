/*
 * Keeps one heap-allocated record per widget; the widget pointer serves purely as a map key and is
 * not dereferenced.
 */
#include "QChunkControl.h"

QChunkControl::~QChunkControl()
{
    for (auto& entry : m_controls)
        delete entry.second;
}

void QChunkControl::addControl(QWidget* widget, controlType type)
{
    if (!widget)
        return;
    auto* attribute = new QControlAttribute;
    attribute->m_type = type;
    // operator[] inserts a null pointer for a new widget, so the delete below does nothing then.
    QControlAttribute*& slot = m_controls[widget];
    // The widget's earlier record would otherwise be lost, never freed.
    delete slot;
    slot = attribute;
}

QControlAttribute* QChunkControl::getControlAttribute(QWidget* widget) const
{
    const auto it = m_controls.find(widget);
    return it == m_controls.end() ? nullptr : it->second;
}

#pragma once
#include <QRect>
#include <QString>
#include <QWidget>

// What the generated form records of the editing forms do for each widget: create it on the
// form, name it and give it its designer geometry.
template <class W> W* uiMake(QWidget* form, const char* name, QRect geometry)
{
    W* w = new W(form);
    w->setObjectName(QString::fromUtf8(name));
    w->setGeometry(geometry);
    return w;
}

#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

// A small property-list tree (strings, arrays, dictionaries in insertion order)
// written as an XML property list.
class PlistNode
{
public:
    enum Type { String, Array, Dict };

    static PlistNode string(const QString& s);
    static PlistNode array();
    static PlistNode dict();

    // Array: appends an element. Dict: sets `key` (keys keep their first position).
    PlistNode& append(const PlistNode& n);
    PlistNode& set(const QString& key, const PlistNode& n);
    PlistNode& set(const QString& key, const QString& s) { return set(key, string(s)); }

    QByteArray toXml() const;

private:
    Type m_type = String;
    QString m_text;
    QList<PlistNode> m_items;
    QList<QString> m_keys;
    friend class PlistXmlWriter;
};

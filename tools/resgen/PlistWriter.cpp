/*
 * Builds a tree of strings, arrays and dictionaries and turns it into property-list XML. The
 * static functions fix a node's type, append() and set() fill it and return it for chaining, and
 * toXml() wraps the tree in a plist element and writes it recursively. Children are stored as
 * copies, so a node must be complete before it is added to its parent.
 */
#include "PlistWriter.h"

#include <QXmlStreamWriter>

PlistNode PlistNode::string(const QString& s)
{
    PlistNode n;
    n.m_type = String;
    n.m_text = s;
    return n;
}

PlistNode PlistNode::array()
{
    PlistNode n;
    n.m_type = Array;
    return n;
}

PlistNode PlistNode::dict()
{
    PlistNode n;
    n.m_type = Dict;
    return n;
}

// Meant for arrays: on a dictionary it would add an item without a key and break the pairing that
// set() keeps.
PlistNode& PlistNode::append(const PlistNode& n)
{
    m_items.append(n);
    return *this;
}

PlistNode& PlistNode::set(const QString& key, const PlistNode& n)
{
    // m_keys and m_items run in parallel, so the index of a key is also the index of its value. A
    // repeated key replaces the value.
    const int at = m_keys.indexOf(key);
    if (at >= 0) {
        m_items[at] = n;
    } else {
        m_keys.append(key);
        m_items.append(n);
    }
    return *this;
}

class PlistXmlWriter
{
public:
    static void write(QXmlStreamWriter& w, const PlistNode& n)
    {
        switch (n.m_type) {
        case PlistNode::String:
            w.writeTextElement(QStringLiteral("string"), n.m_text);
            break;
        case PlistNode::Array:
            w.writeStartElement(QStringLiteral("array"));
            for (const PlistNode& c : n.m_items)
                write(w, c);
            w.writeEndElement();
            break;
        case PlistNode::Dict:
            w.writeStartElement(QStringLiteral("dict"));
            for (int i = 0; i < n.m_items.size(); ++i) {
                w.writeTextElement(QStringLiteral("key"), n.m_keys[i]);
                write(w, n.m_items[i]);
            }
            w.writeEndElement();
            break;
        }
    }
};

QByteArray PlistNode::toXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("plist"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    PlistXmlWriter::write(w, *this);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

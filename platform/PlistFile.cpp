/*
 * Turns XML property lists into QVariant trees and back. For reading, run finds the root element,
 * value chooses by element name, and dict and array call value again for what they hold, one level
 * deeper. Each leaves the stream on the end tag of its own element, so that the caller's loop can
 * step to the next sibling. A failure is kept in the Reader and ends the loops, and run then
 * returns an invalid QVariant, not a partial tree. Writing is one recursive walk over the same
 * types.
 */
#include "PlistFile.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace
{
// Deep enough for any real property list, shallow enough for the stack.
const int kMaxDepth = 256;

// Good for one run: neither the stream position nor the failure is ever reset.
class Reader
{
public:
    explicit Reader(const QByteArray& xml) : m_xml(xml) {}

    QVariant run(QString* error)
    {
        QVariant root;
        bool inPlist = false;
        while (!m_xml.atEnd() && !m_failed) {
            const auto token = m_xml.readNext();
            // Passes over the XML declaration, a DOCTYPE, comments and white space before the
            // root.
            if (token != QXmlStreamReader::StartElement)
                continue;
            // The plist wrapper is optional, and skipped once: a second one inside it reaches
            // value and fails as an unknown element.
            if (!inPlist && m_xml.name() == QLatin1String("plist")) {
                inPlist = true;
                continue;
            }
            root = value(0);
            // Stops after the first value; what follows it in the document is not parsed.
            break;
        }
        // Malformed XML makes readNextStartElement return false, which ends the loops without a
        // call to fail; it becomes a failure here.
        if (m_xml.hasError() && !m_failed)
            fail(m_xml.errorString());
        if (!m_failed && !root.isValid())
            fail(QStringLiteral("no value"));
        if (m_failed) {
            if (error)
                *error = m_error;
            return QVariant();
        }
        return root;
    }

private:
    void fail(const QString& why)
    {
        // The first reason is kept. A dict that breaks off at two keys in a row calls fail again
        // at its end, which must not replace it.
        if (!m_failed)
            m_error = QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(why);
        m_failed = true;
    }

    QString text() { return m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement); }

    // Called with the reader on the value's start element.
    QVariant value(int depth)
    {
        // The root has depth 0, so 257 nested levels are read and the 258th fails.
        if (depth > kMaxDepth) {
            fail(QStringLiteral("nested too deeply"));
            return QVariant();
        }
        const QStringRef name = m_xml.name();
        if (name == QLatin1String("dict"))
            return dict(depth);
        if (name == QLatin1String("array"))
            return array(depth);
        if (name == QLatin1String("string"))
            return text();
        if (name == QLatin1String("integer")) {
            const QString t = text().trimmed();
            bool ok = false;
            const qlonglong v = t.toLongLong(&ok);
            // Text that is no signed 64-bit decimal number, such as 9223372036854775808, is kept
            // as a string instead of being lost.
            return ok ? QVariant(v) : QVariant(t);
        }
        if (name == QLatin1String("real")) {
            const QString t = text().trimmed();
            bool ok = false;
            const double v = t.toDouble(&ok);
            return ok ? QVariant(v) : QVariant(t);
        }
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            // Taken before the skip: name refers to the stream's own buffer, which the next read
            // may change.
            const bool v = name == QLatin1String("true");
            m_xml.skipCurrentElement();
            return v;
        }
        // fromBase64 skips characters outside its alphabet, so data wrapped and indented over
        // several lines decodes as one piece.
        if (name == QLatin1String("data"))
            return QByteArray::fromBase64(text().toLatin1());
        if (name == QLatin1String("date"))
            return QDateTime::fromString(text().trimmed(), Qt::ISODate);
        fail(QStringLiteral("unknown element ") + name.toString());
        return QVariant();
    }

    // haveKey makes keys and values alternate. A repeated key keeps its last value, and
    // QVariantMap sorts by key, so the order in the file is not kept.
    QVariant dict(int depth)
    {
        QVariantMap map;
        QString key;
        bool haveKey = false;
        while (!m_failed && m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("key")) {
                if (haveKey) {
                    fail(QStringLiteral("key without value"));
                    break;
                }
                key = text();
                haveKey = true;
                continue;
            }
            if (!haveKey) {
                fail(QStringLiteral("value without key"));
                break;
            }
            const QVariant v = value(depth + 1);
            map.insert(key, v);
            haveKey = false;
        }
        // Catches a key that is the last element of the dict.
        if (haveKey)
            fail(QStringLiteral("key without value"));
        return map;
    }

    QVariant array(int depth)
    {
        QVariantList list;
        while (!m_failed && m_xml.readNextStartElement())
            list.append(value(depth + 1));
        return list;
    }

    QXmlStreamReader m_xml;
    bool m_failed = false;
    QString m_error;
};

void writeValue(QXmlStreamWriter& w, const QVariant& v)
{
    switch (static_cast<int>(v.type())) {
    case QVariant::Map: {
        w.writeStartElement("dict");
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            w.writeTextElement("key", it.key());
            writeValue(w, it.value());
        }
        w.writeEndElement();
        break;
    }
    // Both list types are written as an array, so a QStringList is read back as a QVariantList.
    case QVariant::List:
    case QVariant::StringList: {
        w.writeStartElement("array");
        for (const QVariant& item : v.toList())
            writeValue(w, item);
        w.writeEndElement();
        break;
    }
    case QVariant::Bool:
        w.writeEmptyElement(v.toBool() ? "true" : "false");
        break;
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
        w.writeTextElement("integer", v.toString());
        break;
    case QVariant::Double:
        // 17 significant digits bring back the same double: 0.1 is written as 0.10000000000000001.
        w.writeTextElement("real", QString::number(v.toDouble(), 'g', 17));
        break;
    case QVariant::ByteArray:
        w.writeTextElement("data", QString::fromLatin1(v.toByteArray().toBase64()));
        break;
    case QVariant::DateTime:
        // In UTC the text ends in Z and names the same instant wherever it is read; fractions of a
        // second are dropped.
        w.writeTextElement("date", v.toDateTime().toUTC().toString(Qt::ISODate));
        break;
    default:
        // Types without a case of their own end up as text; an invalid value becomes an empty
        // string element.
        w.writeTextElement("string", v.toString());
        break;
    }
}
} // namespace

QVariant PlistFile::parse(const QByteArray& xml, QString* error)
{
    return Reader(xml).run(error);
}

QVariant PlistFile::read(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return QVariant();
    }
    return parse(file.readAll(), error);
}

QByteArray PlistFile::serialize(const QVariant& root)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(-1); // tabs, as property lists usually are
    w.writeStartDocument();
    w.writeStartElement("plist");
    w.writeAttribute("version", "1.0");
    writeValue(w, root);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool PlistFile::write(const QString& path, const QVariant& root)
{
    // On a return before commit() the old file stays as it was: QSaveFile discards its temporary
    // copy when destroyed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = serialize(root);
    // Flushed first: commit() alone renames a copy whose buffered end could not be written.
    return file.write(bytes) == bytes.size() && file.flush() && file.commit();
}

/*
 * Reads a package's XML description into a new QFrameChunk, or just one number from its root
 * element. Both routes load the document through isValidFile, which fails only when the file
 * cannot be opened; unparsable XML yields a bare root instead. Missing number attributes therefore
 * read as 0 and missing texts as empty.
 */
#include "QReadFrameXML.h"

#include <QFile>
#include <QFileInfo>

#include "QFrameChunk.h"

bool QReadFrameXML::isValidFile(QString path, QDomDocument& doc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    if (!doc.setContent(&file, false)) {
        // The packages ship with the program: a broken one is listed empty, never rewritten.
        doc = QDomDocument();
        // With this empty root the callers need no special case: they find no attributes and no
        // children, and the package keeps its defaults.
        doc.appendChild(doc.createElement("ROOTITEM"));
    }
    return true;
}

QFrameChunk* QReadFrameXML::readFrameChunk(QString path)
{
    QDomDocument doc;
    if (!QFileInfo::exists(path) || !isValidFile(path, doc))
        return nullptr;
    // Ownership passes to the caller; in the package scan the chunk ends up in the manager's list,
    // which deletes it.
    auto* chunk = new QFrameChunk;
    const QDomElement root = doc.documentElement();
    chunk->appMinVersion = root.attribute("APPMinVersion").toInt();
    chunk->version = root.attribute("Version").toInt();
    chunk->thumbnail = root.attribute("Thumbnail");
    chunk->name = root.attribute("Name");
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        if (tag == "FrameInfo") {
            chunk->frameSetName = e.attribute("Name");
            // A later FrameInfo replaces the pictures of an earlier one, whereas points from
            // several EQ elements add up.
            chunk->pictures.clear();
            const QDomNodeList items = e.childNodes();
            for (int i = 0; i < items.size(); ++i) {
                const QDomElement item = items.at(i).toElement();
                FrameInfoItem picture;
                picture.fileName = item.attribute("FileName");
                picture.width = item.attribute("Width").toInt();
                picture.height = item.attribute("Height").toInt();
                picture.type = item.attribute("Type").toInt();
                chunk->pictures.append(picture);
            }
        } else if (tag == "EQ") {
            const QDomNodeList points = e.childNodes();
            for (int i = 0; i < points.size(); ++i) {
                const QDomElement point = points.at(i).toElement();
                // The map sorts by frequency, and a repeated frequency keeps the last gain read.
                chunk->equalizer.insert(point.attribute("hz").toDouble(),
                                        point.attribute("db").toDouble());
            }
        } else if (tag == "Rate") {
            const QString value = e.attribute("Value");
            // An absent or empty value keeps the default of 100; text that is not a number becomes
            // 0.
            if (!value.isEmpty())
                chunk->rate = value.toInt();
        }
    }
    return chunk;
}

int QReadFrameXML::rootNumber(const QString& path, const char* attribute)
{
    QDomDocument doc;
    // -1 means the file is missing or cannot be opened, which sets it apart from the 0 of an
    // absent attribute.
    if (!QFileInfo::exists(path) || !isValidFile(path, doc))
        return -1;
    return doc.documentElement().attribute(attribute).toInt();
}

int QReadFrameXML::getVersionId(QString path)
{
    return rootNumber(path, "Version");
}

int QReadFrameXML::getAPPMinVersion(QString path)
{
    return rootNumber(path, "APPMinVersion");
}

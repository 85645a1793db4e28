#include "QVedioEditSettingXml.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTextStream>

#include "EditModelLog.h"
#include "QVideoSettingXml.h"
#include "QZQProjectPath.h"

namespace
{
const char kRoot[] = "ROOTITEM";
const char kGroup[] = "Screenshots";
const char kSuffix[] = "IMG_SUFFIX";
const char kFolder[] = "IMG_Folder";

QDomElement firstChildNamed(const QDomElement& root, const QString& name)
{
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.tagName() == name)
            return e;
    return QDomElement();
}

// What was saved while the application-data folder's files could not be written (the store
// keeps its own in memory then): read back from here for the rest of the run, by path.
QHash<QString, QByteArray>& snapshotFilesInMemory()
{
    static QHash<QString, QByteArray> files;
    return files;
}

// Nothing more is written in the folder once the store keeps its files in memory.
bool snapshotFilesHeld()
{
    return QVideoSettingXml::inMemoryOnly();
}
} // namespace

QString QVedioEditSettingXml::filePath()
{
    return QZQProjectPath::getAppDataPath(QString(), QString()) + "/VedioEditDefaultSetting.xml";
}

bool QVedioEditSettingXml::isValidFile(QString path, QDomDocument& doc)
{
    const auto kept = snapshotFilesInMemory().constFind(path);
    if (kept != snapshotFilesInMemory().constEnd()) {
        if (!doc.setContent(*kept, false)) {
            doc = QDomDocument();
            doc.appendChild(doc.createElement(kRoot));
        }
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    if (!doc.setContent(&file, false)) {
        file.close();
        if (!snapshotFilesHeld()) {
            file.remove();
            QFile fresh(path);
            if (fresh.open(QIODevice::WriteOnly))
                fresh.close();
        }
        doc = QDomDocument();
        doc.appendChild(doc.createElement(kRoot));
    }
    return true;
}

bool QVedioEditSettingXml::SaveXml(QString path, QDomDocument doc)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QTextStream out(&buffer);
        out.setCodec("utf-8");
        doc.save(out, 4, QDomNode::EncodingFromDocument);
    }
    if (snapshotFilesHeld()) {
        snapshotFilesInMemory().insert(path, bytes);
        return true;
    }
    // Written beside the file and renamed over it: a full disk leaves the previous one whole.
    // Flushed first: commit() alone renames a copy whose buffered end could not be written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcEditModel, "error::ParserXML->writeOperateXml->file.open\n");
    } else if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        qCWarning(lcEditModel, "error::ParserXML->writeOperateXml->file.write\n");
    } else {
        return true;
    }
    // Kept for the run, as the store keeps its files, which also says so once.
    snapshotFilesInMemory().insert(path, bytes);
    QVideoSettingXml::saveFailedBeside();
    return false;
}

QString QVedioEditSettingXml::getValue(const QString& element, const QString& attribute,
                                       const QString& defaultValue, bool writeDefault)
{
    const QString path = filePath();
    QDomDocument doc;
    if (snapshotFilesInMemory().contains(path) || QFileInfo::exists(path)) {
        if (!isValidFile(path, doc))
            return defaultValue;
    } else {
        QFile created(path);
        if (!snapshotFilesHeld() && created.open(QIODevice::WriteOnly))
            created.close();
        doc.appendChild(doc.createElement(kRoot));
    }
    QDomElement root = doc.documentElement();
    if (root.isNull()) {
        // A document without a root element (an empty file) starts a new one.
        root = doc.createElement(kRoot);
        doc.appendChild(root);
    }
    QString result = defaultValue;
    QDomElement group = firstChildNamed(root, element);
    if (!group.isNull()) {
        const QString stored = group.attribute(attribute);
        if (!stored.isEmpty())
            result = stored;
        else if (writeDefault)
            group.setAttribute(attribute, defaultValue);
    } else {
        group = doc.createElement(element);
        group.setAttribute(attribute, defaultValue);
        root.appendChild(group);
    }
    SaveXml(path, doc);
    return result;
}

QString QVedioEditSettingXml::getCaptureImgSuffix()
{
    return getValue(kGroup, kSuffix, "JPG", true);
}

QString QVedioEditSettingXml::getCaptrueImaSavePath()
{
    const QString documents = QZQProjectPath::getDocumentPath(QString(), QString());
    QString folder = documents + "/Converted/Screenshots/";
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        folder = documents;
    return getValue(kGroup, kFolder, folder, true);
}

QString QVedioEditSettingXml::GetItemValue(QString element, QString attribute, QString defaultValue)
{
    return getValue(element, attribute, defaultValue, false);
}

void QVedioEditSettingXml::SetItemValue(QString element, QString attribute, QString value)
{
    const QString path = filePath();
    QDomDocument doc;
    if (!isValidFile(path, doc))
        return;
    QDomElement group = firstChildNamed(doc.documentElement(), element);
    if (!group.isNull())
        group.setAttribute(attribute, value);
    SaveXml(path, doc);
}

void QVedioEditSettingXml::setCaptureImgSuffix(QString suffix)
{
    SetItemValue(kGroup, kSuffix, suffix);
}

void QVedioEditSettingXml::setCaptrueImaPath(QString folder)
{
    SetItemValue(kGroup, kFolder, folder);
}

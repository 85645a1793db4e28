#include "QVedioEditSettingXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "EditModelLog.h"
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
} // namespace

QString QVedioEditSettingXml::filePath()
{
    return QZQProjectPath::getAppDataPath(QString(), QString()) + "/VedioEditDefaultSetting.xml";
}

bool QVedioEditSettingXml::isValidFile(QString path, QDomDocument& doc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    if (!doc.setContent(&file, false)) {
        file.close();
        file.remove();
        QFile fresh(path);
        if (fresh.open(QIODevice::WriteOnly))
            fresh.close();
        doc = QDomDocument();
        doc.appendChild(doc.createElement(kRoot));
    }
    return true;
}

void QVedioEditSettingXml::SaveXml(QString path, QDomDocument doc)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(lcEditModel, "error::ParserXML->writeOperateXml->file.open\n");
        return;
    }
    QTextStream out(&file);
    out.setCodec("utf-8");
    doc.save(out, 4, QDomNode::EncodingFromDocument);
    file.close();
}

QString QVedioEditSettingXml::getValue(const QString& element, const QString& attribute,
                                       const QString& defaultValue, bool writeDefault)
{
    const QString path = filePath();
    QDomDocument doc;
    if (QFileInfo::exists(path)) {
        if (!isValidFile(path, doc))
            return defaultValue;
    } else {
        QFile created(path);
        if (created.open(QIODevice::WriteOnly))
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

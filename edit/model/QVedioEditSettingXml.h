#pragma once
#include <QDomDocument>
#include <QString>

// The snapshot settings file "VedioEditDefaultSetting.xml" in the application-data folder:
// image format and folder of the players' snapshots. Stateless; every call reads the file
// afresh and writes it back whole. User-interface thread only.
class QVedioEditSettingXml
{
public:
    static QString getCaptureImgSuffix();
    static QString getCaptrueImaSavePath();
    static void setCaptureImgSuffix(QString suffix);
    static void setCaptrueImaPath(QString folder);
    static QString GetItemValue(QString element, QString attribute, QString defaultValue);
    static void SetItemValue(QString element, QString attribute, QString value);
    static bool isValidFile(QString path, QDomDocument& doc);
    static void SaveXml(QString path, QDomDocument doc);

    static QString filePath();

private:
    // The getter shared by all three; `writeDefault` puts the default into an empty attribute.
    static QString getValue(const QString& element, const QString& attribute,
                            const QString& defaultValue, bool writeDefault);
};

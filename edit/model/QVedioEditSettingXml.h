#pragma once
#include <QDomDocument>
#include <QString>

// The snapshot settings file "VedioEditDefaultSetting.xml" in the application-data folder:
// image format and folder of the players' snapshots. Every call reads the file afresh and
// writes it back whole, atomically. Once the folder's files cannot be written (a failed save,
// or the settings store keeping its files in memory), the file lives in memory for the rest
// of the run, and the store tells of the first failure. User-interface thread only.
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
    // False when the file could not be written (it is kept in memory then).
    static bool SaveXml(QString path, QDomDocument doc);

    static QString filePath();

private:
    // The getter shared by all three; `writeDefault` puts the default into an empty attribute.
    static QString getValue(const QString& element, const QString& attribute,
                            const QString& defaultValue, bool writeDefault);
};

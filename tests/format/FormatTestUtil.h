#pragma once
// Helpers of the format suites: a catalogue written by plistlib, combo picks as the user
// makes them, xmllint reads of the settings files, and the main window's calls.
#include "FormatWidget.h"
#include "OutputSettingModel.h"
#include "QCustomComboBox.h"
#include "QVideoSettingXml.h"
#include "SettingKey.h"
#include "TestMedia.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPropertyAnimation>
#include <QString>

namespace FormatTest
{
// Writes the JSON as a property list with Python's plistlib; the path, or empty.
inline QString writeCatalogue(const QString& name, const char* json)
{
    const QString dir = TestMedia::scratchDir("catalogue");
    QFile f(dir + "/" + name + ".json");
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(json);
    f.close();
    const QString path = dir + "/" + name + ".plist";
    const auto r = TestMedia::run(
        "python3", {"-c",
                    "import json,plistlib,sys; plistlib.dump(json.load(open(sys.argv[1])),"
                    " open(sys.argv[2], 'wb'))",
                    f.fileName(), path});
    return r.exitCode == 0 ? path : QString();
}

// The user picks the item of that text from the popup (activated only for another item).
inline bool pick(QCustomComboBox* combo, const QString& text)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->menu()->actions().at(i)->trigger();
            return true;
        }
    }
    return false;
}

// The user picks an item other than the current one (false when there is none).
inline bool pickOther(QCustomComboBox* combo)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (i != combo->currentIndex()) {
            combo->menu()->actions().at(i)->trigger();
            return true;
        }
    }
    return false;
}

inline QStringList texts(const QCustomComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

inline QStringList raws(const QCustomComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemDataString(i);
    return list;
}

// One attribute of a settings file as xmllint reads it ("" when absent).
inline QString xpath(const QString& file, const QString& expression)
{
    const auto r = TestMedia::run("xmllint", {"--xpath", "string(" + expression + ")", file});
    return QString::fromUtf8(r.out).trimmed();
}
inline QString setting(const char* element, const char* attribute)
{
    return xpath(QVideoSettingXml::settingsFilePath(),
                 QString("/*/%1/@%2").arg(element, attribute));
}
inline QString formatValue(const QString& id, const char* attribute)
{
    return xpath(QVideoSettingXml::formatSettingsFilePath(),
                 QString("//*[@Format_ID='%1']/Format_Custom/@%2").arg(id, attribute));
}

// The main window's calls into the format dialog from its Format button, up to its modal
// run (the caller shows the dialog instead); with `build`, the setting is then built from
// the dialog's panel, as start-up did while it built the dialog.
inline FormatWidget* dialogCalls(FormatWidget* dlg, bool build)
{
    const bool lossless = QVideoSettingXml::GetItemValue(SettingKeys::LosslessConvert) == "Y";
    if (!lossless)
        dlg->setFormatId(QVideoSettingXml::GetItemValue(SettingKeys::FormatCate),
                         QVideoSettingXml::GetItemValue(SettingKeys::FormatId), true);
    else
        dlg->setFormatIdLossLess(QVideoSettingXml::GetItemValue(SettingKeys::FormatCateLossless),
                                 QVideoSettingXml::GetItemValue(SettingKeys::FormatIdLossless),
                                 true);
    dlg->setDefaultSet();
    if (!build)
        dlg->OnShowSettingDlg(false);
    if (!lossless)
        dlg->OnClickCustomizeFormat();
    else
        dlg->OnClickLossless();
    bool ok = false;
    const int quality = QVideoSettingXml::GetItemValue(SettingKeys::QualityValue).toInt(&ok);
    dlg->setDefaultQuality(QualityItem(ok ? quality : 0));
    if (build)
        dlg->saveDefaultQuality();
    return dlg;
}
// The main window's start-up: the setting built from what is stored, no dialog made.
inline void startUp()
{
    OutputSettingModel::buildStoredSetting();
}
// The panel's slide runs on the animation clock: end it now instead of waiting.
inline void finishSlide(FormatWidget* dlg)
{
    QPropertyAnimation* a = dlg->slideAnimation();
    if (a->state() == QAbstractAnimation::Running)
        a->setCurrentTime(a->totalDuration());
}

inline FormatWidget* formatButton()
{
    return dialogCalls(FormatWidget::getFormatWidget(nullptr), false);
}
} // namespace FormatTest

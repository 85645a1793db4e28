#pragma once
// Helpers of the shell's tests: answering a modal window from inside its own event loop and
// keeping screenshots (shared with the import tests), and reading the settings file back
// with xmllint.
#include "../import/DialogTesting.h"
#include "QVideoSettingXml.h"
#include "TestMedia.h"

// An attribute of the settings file as xmllint reads it ("" when missing).
inline QString storedSetting(const QString& element, const QString& attribute)
{
    const TestMedia::RunResult r =
        TestMedia::run("xmllint", {"--xpath", QString("string(/ROOTITEM/%1/@%2)").arg(element, attribute),
                                   QVideoSettingXml::settingsFilePath()});
    return QString::fromUtf8(r.out).trimmed();
}

#pragma once
// Shared by the shell's suites: a recording web-page opener, xmllint reads of the
// settings file, and running a modal dialog while a step drives it from inside its loop.

#include "PlatformWebPage.h"
#include "QVideoSettingXml.h"
#include "SettingKey.h"
#include "TestMedia.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>

// Records every page handed to it; nothing real opens.
class RecordingWebPage : public PlatformWebPage
{
public:
    bool openWebPage(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

// Installs a RecordingWebPage for the lifetime of the object.
struct WebPageCatcher {
    RecordingWebPage page;
    WebPageCatcher() { PlatformWebPage::setInstance(&page); }
    ~WebPageCatcher() { PlatformWebPage::setInstance(nullptr); }
};

// One attribute of the settings file as xmllint reads it ("" when absent).
inline QString storedSetting(const char* element, const char* attribute)
{
    const auto r =
        TestMedia::run("xmllint", {"--xpath", QString("string(/*/%1/@%2)").arg(element, attribute),
                                   QVideoSettingXml::settingsFilePath()});
    return QString::fromUtf8(r.out).trimmed();
}

// Stores a value the way a previous run would have: the element exists first (a write
// only changes an element that is there).
inline void storeSetting(const SettingKey& key, const QString& value)
{
    QVideoSettingXml::GetItemValue(key);
    QVideoSettingXml::SetItemValue(key, value);
}

inline QByteArray settingsBytes()
{
    QFile f(QVideoSettingXml::settingsFilePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void clearSettings()
{
    QFile::remove(QVideoSettingXml::settingsFilePath());
}

// Runs `step` once the application's modal widget is a `T` (a dialog opened by exec());
// re-armed through the event loop until then, never by waiting for time. A dialog that
// never opens leaves `step` unrun after a bounded number of passes.
template <class T> void whenModal(std::function<void(T*)> step, int passes = 2000)
{
    QTimer::singleShot(0, [step, passes]() {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible())
            step(w);
        else if (passes > 0)
            whenModal<T>(step, passes - 1);
    });
}

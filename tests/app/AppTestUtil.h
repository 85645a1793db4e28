#pragma once
// Shared by the shell's suites: a recording web-page opener, xmllint reads of the
// settings file, running a modal dialog while a step drives it from inside its loop, the
// program's windows that open on their own, and the Tab chain through one.

#include "AskMessageDlg.h"
#include "FormatWidget.h"
#include "MainWindow.h"
#include "PlatformWebPage.h"
#include "QAboutDlg.h"
#include "QCheckedDVDDlg.h"
#include "QConvertedDlg.h"
#include "QDVDLoadSettingDlg.h"
#include "QDVDPluginsTipDlg.h"
#include "QEditTipDlg.h"
#include "QFailurePromptedDlg.h"
#include "QLoadingDlg.h"
#include "QMessageCommonDlg.h"
#include "QPlayDlg.h"
#include "QPreferencesDlg.h"
#include "QSaveFileDlg.h"
#include "QSettingDlg.h"
#include "QShowCloseDlg.h"
#include "QShowIsLosslassDlg.h"
#include "QVEPlayerDlg.h"
#include "QVideoSettingXml.h"
#include "QZQMessageBox.h"
#include "SettingKey.h"
#include "TestMedia.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QTest>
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

// The program's yes/no question box as the main window asks it.
inline QZQMessageBox* messageBox()
{
    auto* box = new QZQMessageBox;
    box->setButtonStyle(QZQMessageBox::YesNoStyle);
    box->creatStyleButton();
    box->setMessage("Stop converting?");
    return box;
}

// A window of the program that opens on its own, made anew for each use.
struct ProgramWindow {
    const char* name;
    std::function<QWidget*()> make;
    bool dialog; // a QDialog: it runs modal, and Escape answers it
};

// The main window, then every other window of the program that opens on its own; the first
// five are those the desktop's shadow band checks cover.
inline const QList<ProgramWindow>& programWindows()
{
    static const QList<ProgramWindow> all{
        {"main window", [] { return new MainWindow; }, false},
        {"about", [] { return new QAboutDlg; }, true},
        {"close choice", [] { return new QShowCloseDlg; }, true},
        {"preferences", [] { return new QPreferencesDlg; }, true},
        {"message box", [] { return messageBox(); }, true},
        {"format", [] { return new FormatWidget; }, true},
        {"output settings", [] { return new QSettingDlg; }, false},
        {"history", [] { return new QConvertedDlg; }, true},
        {"delete question", [] { return new AskMessageDlg; }, true},
        {"import progress", [] { return new QLoadingDlg; }, true},
        {"import failures", [] { return new QFailurePromptedDlg; }, true},
        {"disc load settings", [] { return new QDVDLoadSettingDlg; }, true},
        {"disc checked", [] { return new QCheckedDVDDlg; }, true},
        {"disc plug-ins", [] { return new QDVDPluginsTipDlg; }, true},
        {"edit tip", [] { return new QEditTipDlg; }, true},
        {"save to", [] { return new QSaveFileDlg; }, true},
        {"lossless", [] { return new QShowIsLosslassDlg; }, true},
        {"common message", [] { return new QMessageCommonDlg; }, true},
        {"player", [] { return new QPlayDlg; }, true},
        {"edit player", [] { return new QVEPlayerDlg; }, true},
    };
    return all;
}

// The focus chain by Tab until it comes round, at most `most` stops: from `first` (given the
// focus as by Tab) or else from the widget that has the focus. Each Tab goes to `window`, or
// where the keyboard's goes (to the widget with the focus) when that is null: a label with
// links takes Tab itself, to move through them.
inline QList<QWidget*> tabChain(QWidget* window, QWidget* first = nullptr, int most = 60)
{
    QList<QWidget*> chain;
    if (first)
        first->setFocus(Qt::TabFocusReason);
    for (QWidget* w = QApplication::focusWidget(); w && !chain.contains(w) && chain.size() < most;
         w = QApplication::focusWidget()) {
        chain << w;
        QTest::keyClick(window ? window : w, Qt::Key_Tab);
    }
    return chain;
}

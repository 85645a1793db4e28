// The shell's windows on a plain X desktop: read back from the screen, no window shows a
// black band where its shadow would be without a compositing manager, and each shows its
// shadow with one (xcompmgr). Dialogs by keyboard alone: Tab goes through every control in
// reading order with a visible focus mark, Space presses, Return gives the default answer
// and Escape cancels.
#include "AppStartup.h"
#include "AppTestUtil.h"
#include "AskMessageDlg.h"
#include "FormatWidget.h"
#include "MainWindow.h"
#include "NativeWindow.h"
#include "QAboutDlg.h"
#include "QCheckButton.h"
#include "QCheckedDVDDlg.h"
#include "QConvertedDlg.h"
#include "QDVDLoadSettingDlg.h"
#include "QDVDPluginsTipDlg.h"
#include "QEditTipDlg.h"
#include "QFailurePromptedDlg.h"
#include "QLoadingDlg.h"
#include "QMainDlg.h"
#include "QMessageCommonDlg.h"
#include "QPlayDlg.h"
#include "QPreferencesDlg.h"
#include "QSaveFileDlg.h"
#include "QSettingDlg.h"
#include "QShowCloseDlg.h"
#include "QShowIsLosslassDlg.h"
#include "QTextImageButton.h"
#include "QVEPlayerDlg.h"
#include "QZQMessageBox.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QToolTip>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
// The windows the shadow band checks cover: the first of the program's windows.
const int kBandWindows = 5;

// The window as the screen shows it, band included.
QImage onScreen(QWidget* w)
{
    const QRect g = w->frameGeometry();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, g.x(), g.y(), g.width(), g.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Pixels of the outer band `edge` pixels wide that are black, and that are darker than the
// white window below (a shadow).
struct Band {
    int black = 0;
    int shaded = 0;
};
Band band(const QImage& shot, int edge)
{
    Band b;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (x >= edge && y >= edge && x < shot.width() - edge && y < shot.height() - edge)
                continue;
            const QRgb p = shot.pixel(x, y);
            const int top = qMax(qRed(p), qMax(qGreen(p), qBlue(p)));
            b.black += top < 16;
            b.shaded += top < 240;
        }
    return b;
}

// A frameless translucent window painted black at half opacity.
class HalfBlack : public QWidget
{
public:
    HalfBlack()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, 128));
    }
};

bool isRowAfter(const QRect& a, const QRect& b)
{
    return b.top() > a.center().y();
}

QRect placed(QWidget* window, QWidget* w)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}
} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        AppStartup::installServices();
        m_below.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        m_below.setAutoFillBackground(true);
        QPalette white = m_below.palette();
        white.setColor(QPalette::Window, Qt::white);
        m_below.setPalette(white);
        m_below.setGeometry(0, 0, 1100, 900);
        m_below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_below));
    }
    void cleanupTestCase()
    {
        if (m_manager.state() != QProcess::NotRunning) {
            m_manager.terminate();
            m_manager.waitForFinished(TestMedia::childWaitMs(60000));
        }
    }

    void bandsWithoutCompositor_data() { windowRows(); }
    void bandsWithoutCompositor()
    {
        QFETCH(int, index);
        QVERIFY(!NativeWindow::compositingActive());
        std::unique_ptr<QWidget> w(programWindows()[index].make());
        showOver(w.get());
        const QImage shot = onScreen(w.get());
        shot.save(shotPath(QString("desktop-plain-%1").arg(programWindows()[index].name)));
        // No black where the shadow would be, and what lies below shows at the edge.
        const Band b = band(shot, 8);
        QVERIFY2(b.black == 0, qPrintable(QString("%1 black band pixels").arg(b.black)));
        QCOMPARE(band(shot, 4).shaded, 0);
    }

    // Started after the plain checks, and left running for the rest of the process.
    void bandsWithCompositor_data() { windowRows(); }
    void bandsWithCompositor()
    {
        QFETCH(int, index);
        if (m_manager.state() == QProcess::NotRunning) {
            m_manager.start("xcompmgr", QStringList());
            QVERIFY2(m_manager.waitForStarted(TestMedia::childWaitMs(30000)),
                     "xcompmgr (Debian package xcompmgr) is needed");
            waitForBlending();
            if (QTest::currentTestFailed())
                return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(NativeWindow::compositingActive(), 60000);
        std::unique_ptr<QWidget> w(programWindows()[index].make());
        showOver(w.get());
        // The manager draws the window with its shadow over the white below.
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT((shot = onScreen(w.get()), band(shot, 4).shaded > 0), 60000);
        shot.save(shotPath(QString("desktop-composited-%1").arg(programWindows()[index].name)));
        QCOMPARE(band(shot, 8).black, 0);
    }

    // A window opens with the keys off its title bar: its first control in reading order is
    // the close button, where a Space typed at once would close or ask to quit. The main
    // window opens with them on the list.
    void firstFocusOffTheTitleBar_data() { windowRows(programWindows().size()); }
    void firstFocusOffTheTitleBar()
    {
        QFETCH(int, index);
        std::unique_ptr<QWidget> w(programWindows()[index].make());
        showOver(w.get());
        QWidget* first = QApplication::focusWidget();
        QVERIFY(first);
        QCOMPARE(first->window(), w.get());
        // A title bar's button: small, in the top band.
        const QRect r = placed(w.get(), first);
        QVERIFY2(!(qobject_cast<QAbstractButton*>(first) && r.top() < 36 && r.width() <= 20),
                 qPrintable(first->objectName() + " in the title bar"));
        if (auto* main = qobject_cast<MainWindow*>(w.get()))
            QVERIFY(first == main->mainDlg() || main->mainDlg()->isAncestorOf(first));
    }

    // The close choice: Tab stops once at the radios (at the one picked), then at the box
    // and OK; the arrows move round the radios and pick; Space ticks, Return confirms.
    void closeChoiceByKeyboard()
    {
        QShowCloseDlg dlg;
        showOver(&dlg);
        // Minimise picked to begin with, whatever the settings say.
        dlg.m_radioMin->setChecked(true);
        dlg.m_radioClose->setChecked(false);
        const QList<QWidget*> chain = tabChain(&dlg, dlg.m_btnOk);
        checkReadingOrder(&dlg, chain);
        for (QWidget* w :
             {static_cast<QWidget*>(dlg.m_radioMin), static_cast<QWidget*>(dlg.m_chkNote),
              static_cast<QWidget*>(dlg.m_btnOk)})
            QVERIFY2(chain.contains(w), qPrintable(w->objectName()));
        QVERIFY(!chain.contains(dlg.m_radioClose));
        checkFocusMark(&dlg, dlg.m_radioMin);

        // Down and Right go to the next radio and pick it, round the group; Up and Left back.
        const struct {
            Qt::Key key;
            QCheckButton* lands;
        } moves[] = {{Qt::Key_Down, dlg.m_radioClose},
                     {Qt::Key_Down, dlg.m_radioMin},
                     {Qt::Key_Left, dlg.m_radioClose},
                     {Qt::Key_Up, dlg.m_radioMin},
                     {Qt::Key_Right, dlg.m_radioClose}};
        dlg.m_radioMin->setFocus(Qt::TabFocusReason);
        for (const auto& move : moves) {
            QTest::keyClick(QApplication::focusWidget(), move.key);
            QCOMPARE(QApplication::focusWidget(), move.lands);
            QVERIFY(move.lands->isChecked());
            QCOMPARE(dlg.isCloseDlg(), move.lands == dlg.m_radioClose);
        }
        QVERIFY(dlg.isVisible());
        // The group's Tab stop follows: Tab from OK comes round to the radio now picked.
        const QList<QWidget*> after = tabChain(&dlg, dlg.m_btnOk);
        QVERIFY(after.contains(dlg.m_radioClose));
        QVERIFY(!after.contains(dlg.m_radioMin));
        QCOMPARE(after.indexOf(dlg.m_chkNote), after.indexOf(dlg.m_radioClose) + 1);
        dlg.m_chkNote->setFocus(Qt::TabFocusReason);
        QTest::keyClick(&dlg, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), dlg.m_radioClose);

        // Space picks the radio that has the focus, and ticks the box.
        dlg.m_radioMin->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dlg.m_radioMin, Qt::Key_Space);
        QVERIFY(!dlg.isCloseDlg());
        dlg.m_radioClose->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dlg.m_radioClose, Qt::Key_Space);
        QVERIFY(dlg.isCloseDlg());
        // Return on a radio answers with OK without changing the pick.
        QShowCloseDlg picked;
        showOver(&picked);
        picked.m_radioMin->setChecked(true);
        picked.m_radioClose->setChecked(false);
        picked.m_radioMin->setFocus(Qt::TabFocusReason);
        QTest::keyClick(picked.m_radioMin, Qt::Key_Down);
        QTest::keyClick(picked.m_radioClose, Qt::Key_Return);
        QCOMPARE(picked.result(), int(QDialog::Accepted));
        QVERIFY(picked.isCloseDlg());

        showOver(&dlg);
        dlg.m_chkNote->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dlg.m_chkNote, Qt::Key_Space);
        QVERIFY(dlg.isNoShowThisDlg());

        // Return on a check box still answers with OK.
        QTest::keyClick(dlg.m_chkNote, Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));

        QShowCloseDlg other;
        showOver(&other);
        QTest::keyClick(&other, Qt::Key_Escape);
        QVERIFY(!other.isVisible());
        QCOMPARE(other.result(), int(QDialog::Rejected));
    }

    // The message box: its buttons in reading order, Return answers Yes, Escape cancels.
    void messageBoxByKeyboard()
    {
        std::unique_ptr<QZQMessageBox> box(messageBox());
        showOver(box.get());
        QList<QPushButton*> buttons;
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->isVisible() && !b->text().isEmpty())
                buttons << b;
        QCOMPARE(buttons.size(), 2);
        const QList<QWidget*> chain = tabChain(box.get(), buttons.first());
        checkReadingOrder(box.get(), chain);
        checkFocusMark(box.get(), buttons.last());
        QTest::keyClick(box.get(), Qt::Key_Return);
        QCOMPARE(box->result(), int(QMessageBox::Yes));

        std::unique_ptr<QZQMessageBox> other(messageBox());
        showOver(other.get());
        QTest::keyClick(other.get(), Qt::Key_Escape);
        QVERIFY(!other->isVisible());
        QCOMPARE(other->result(), 0);
    }

    // About and Preferences: every control in reading order, Escape closes.
    void dialogsTabInReadingOrder_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("about") << 1;
        QTest::newRow("preferences") << 3;
    }
    void dialogsTabInReadingOrder()
    {
        QFETCH(int, index);
        std::unique_ptr<QWidget> w(programWindows()[index].make());
        auto* dlg = qobject_cast<QDialog*>(w.get());
        QVERIFY(dlg);
        showOver(dlg);
        QList<QWidget*> focusable;
        for (QWidget* c : dlg->findChildren<QWidget*>())
            if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) &&
                !c->focusProxy() && c->window() == dlg)
                focusable << c;
        QVERIFY(!focusable.isEmpty());
        const QList<QWidget*> chain = tabChain(dlg, focusable.first());
        checkReadingOrder(dlg, chain);
        for (QWidget* c : focusable) {
            // Of a group of radios Tab stops at one; the arrows move inside the group.
            auto* radio = qobject_cast<QRadioButton*>(c);
            if (radio && radio->autoExclusive()) {
                bool groupReached = false;
                for (QWidget* reached : chain)
                    groupReached |= qobject_cast<QRadioButton*>(reached) &&
                                    reached->parentWidget() == radio->parentWidget();
                QVERIFY2(groupReached, qPrintable(radio->objectName()));
                continue;
            }
            QVERIFY2(chain.contains(c),
                     qPrintable(c->objectName() + " " + c->metaObject()->className()));
        }
        QAbstractButton* button = nullptr;
        for (QWidget* c : chain)
            if (!button)
                button = qobject_cast<QAbstractButton*>(c);
        QVERIFY(button);
        checkFocusMark(dlg, button);
        QTest::keyClick(dlg, Qt::Key_Escape);
        QVERIFY(!dlg->isVisible());
    }

    // The main window: Tab goes from the title bar over the tool bar to the bottom bar, as it
    // reads, and reaches every control that takes the focus.
    void mainWindowTabsInReadingOrder()
    {
        MainWindow window;
        showOver(&window);
        QList<QWidget*> focusable;
        for (QWidget* c : window.findChildren<QWidget*>())
            if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) &&
                !c->focusProxy() && c->window() == &window)
                focusable << c;
        QVERIFY(focusable.size() >= 6);
        const QList<QWidget*> chain = tabChain(&window, focusable.first());
        checkReadingOrder(&window, chain);
        for (QWidget* c : focusable)
            QVERIFY2(chain.contains(c),
                     qPrintable(c->objectName() + " " + c->metaObject()->className()));
    }

    // Tool tips and Qt's own choosers open dark, as the rest of the program.
    void standardWindowsInTheTheme()
    {
        const auto dark = [](const QImage& image) {
            // The colour most of the picture has.
            QMap<QRgb, int> count;
            for (int y = 0; y < image.height(); y += 3)
                for (int x = 0; x < image.width(); x += 3)
                    ++count[image.pixel(x, y)];
            QRgb most = 0;
            for (auto it = count.cbegin(); it != count.cend(); ++it)
                if (it.value() > count.value(most))
                    most = it.key();
            return qGray(most) < 80;
        };
        QToolTip::showText(QPoint(300, 300), "Delete the selected files", &m_below);
        const auto shownTip = []() -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible())
                    return w;
            return nullptr;
        };
        QTRY_VERIFY(shownTip());
        QWidget* tip = shownTip();
        QVERIFY(dark(tip->grab().toImage()));
        QToolTip::hideText();

        QFileDialog files(nullptr, "Open Image");
        files.setOption(QFileDialog::DontUseNativeDialog);
        QColorDialog colours;
        colours.setOption(QColorDialog::DontUseNativeDialog);
        QFontDialog fonts;
        fonts.setOption(QFontDialog::DontUseNativeDialog);
        for (QDialog* d : {static_cast<QDialog*>(&files), static_cast<QDialog*>(&colours),
                           static_cast<QDialog*>(&fonts)}) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d));
            QVERIFY2(dark(d->grab().toImage()), d->metaObject()->className());
            d->hide();
        }
    }

    // The empty list's hint reads against the list behind it (contrast of at least 4.5:1).
    void emptyListHintContrast()
    {
        MainWindow w;
        showOver(&w);
        QLabel* hint = w.mainDlg()->m_labDrag;
        QVERIFY(hint->isVisible());
        const QImage list = w.grab().toImage();
        const QPoint beside = hint->mapTo(&w, QPoint(-10, -10));
        const auto luminance = [](const QColor& c) {
            const auto channel = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
                   0.0722 * channel(c.blueF());
        };
        const double text = luminance(hint->palette().color(QPalette::WindowText));
        const double back = luminance(list.pixelColor(beside));
        const double ratio = (qMax(text, back) + 0.05) / (qMin(text, back) + 0.05);
        QVERIFY2(
            ratio >= 4.5,
            qPrintable(QString("%1 against %2").arg(ratio).arg(list.pixelColor(beside).name())));
    }

    // Buttons that show only a picture are named by their tool tips.
    void pictureButtonsHaveNames()
    {
        MainWindow w;
        showOver(&w);
        int named = 0;
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
            auto* painted = qobject_cast<QTextImageButton*>(b);
            const QString shown = painted ? painted->getBtnText() : b->text();
            if (!shown.isEmpty() || b->toolTip().isEmpty())
                continue;
            QCOMPARE(b->accessibleName(), b->toolTip());
            ++named;
        }
        QVERIFY(named > 0);
    }

private:
    static void windowRows(int count = kBandWindows)
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < count; ++i)
            QTest::newRow(programWindows()[i].name) << i;
    }

    static QString shotPath(const QString& name)
    {
        const QString dir = qEnvironmentVariable("VC_BUILD_DIR") + "/screenshots";
        QDir().mkpath(dir);
        return dir + "/" + QString(name).replace(' ', '-') + ".png";
    }

    // A manager takes its selection before it redirects the windows and draws its first
    // frame; until then a translucent window reaches the screen as the server draws it, its
    // see-through pixels black. A half-transparent black square over the white window below
    // shows grey once the manager blends it.
    void waitForBlending()
    {
        HalfBlack probe;
        probe.setGeometry(20, 20, 16, 16);
        probe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        const QPoint at = probe.geometry().center();
        const auto grey = [at] {
            return qGray(QGuiApplication::primaryScreen()
                             ->grabWindow(0, at.x(), at.y(), 1, 1)
                             .toImage()
                             .pixel(0, 0));
        };
        QTRY_VERIFY_WITH_TIMEOUT(grey() > 64 && grey() < 192, 60000);
    }

    void showOver(QWidget* w)
    {
        w->move(60, 60);
        w->show();
        w->raise();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->repaint();
    }

    // Each control after the one before it: further right on the same row, or on a row below.
    static void checkReadingOrder(QWidget* window, const QList<QWidget*>& chain)
    {
        QVERIFY(!chain.isEmpty());
        // The chain starts anywhere: the wrap from the bottom right to the top left is the
        // one place where it goes back.
        int backs = 0;
        for (int i = 0; i < chain.size(); ++i) {
            const QRect a = placed(window, chain[i]);
            const QRect b = placed(window, chain[(i + 1) % chain.size()]);
            const bool forward = isRowAfter(a, b) || (!isRowAfter(b, a) && b.left() > a.left());
            backs += !forward;
        }
        QVERIFY2(backs <= 1, qPrintable(QString("%1 steps back").arg(backs)));
    }

    // The control looks different with the focus, and the difference is the accent colour.
    static void checkFocusMark(QWidget* window, QWidget* control)
    {
        control->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control->hasFocus());
        control->repaint();
        const QImage focused = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Q_UNUSED(window);
        control->clearFocus();
        QTRY_VERIFY(!control->hasFocus());
        control->repaint();
        const QImage plain = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(focused.size(), plain.size());
        int accent = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x) {
                const QColor c = focused.pixelColor(x, y);
                if (focused.pixel(x, y) != plain.pixel(x, y) && c.red() > 200 && c.green() > 90 &&
                    c.green() < 170 && c.blue() < 110)
                    ++accent;
            }
        QVERIFY2(accent > 10, qPrintable(control->objectName()));
    }

    QWidget m_below;
    QProcess m_manager;
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"

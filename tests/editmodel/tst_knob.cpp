// The two slider knobs side by side: the first set's knob and the trim slider's knob get the
// same scripted mouse input and must report, look and pass events on as each does today.
#include <QtTest>

#include <QSliderCtrlBtn.h>

#include "QVEDualSlider.h"
#include "QVESliderCtrlBtn.h"
#include "TestMedia.h"

#include <functional>

namespace
{

// Each knob reduced to what the script needs, each connected through its own class.
struct Knob {
    QPushButton* button = nullptr;
    std::function<int()> state;
    std::function<bool(const QString&)> load;
};

Knob makeKnob(const QString& kind, QWidget* host, QStringList* log)
{
    Knob k;
    const auto record = [log](const char* what) {
        return
            [log, what](QMouseEvent*, int v) { *log << QStringLiteral("%1 %2").arg(what).arg(v); };
    };
    if (kind == "first set") {
        auto* b = new QSliderCtrlBtn(host);
        QObject::connect(b, &QSliderCtrlBtn::mouseDown, record("down"));
        QObject::connect(b, &QSliderCtrlBtn::mouseDownY, record("downY"));
        QObject::connect(b, &QSliderCtrlBtn::mouseMove, record("move"));
        QObject::connect(b, &QSliderCtrlBtn::mouseMoveY, record("moveY"));
        QObject::connect(b, &QSliderCtrlBtn::mouseUp, record("up"));
        QObject::connect(b, &QSliderCtrlBtn::mouseUpY, record("upY"));
        k = {b, [b] { return b->state(); }, [b](const QString& p) { return b->setBtnImage(p); }};
    } else {
        auto* b = new QVESliderCtrlBtn(host);
        QObject::connect(b, &QVESliderCtrlBtn::mouseDown, record("down"));
        QObject::connect(b, &QVESliderCtrlBtn::mouseDownY, record("downY"));
        QObject::connect(b, &QVESliderCtrlBtn::mouseMove, record("move"));
        QObject::connect(b, &QVESliderCtrlBtn::mouseMoveY, record("moveY"));
        QObject::connect(b, &QVESliderCtrlBtn::mouseUp, record("up"));
        QObject::connect(b, &QVESliderCtrlBtn::mouseUpY, record("upY"));
        k = {b, [b] { return b->state(); }, [b](const QString& p) { return b->setBtnImage(p); }};
    }
    QObject::connect(k.button, &QAbstractButton::clicked, [log] { *log << "clicked"; });
    return k;
}

// A 10 x 24 knob: four frames of 20 x 48 pixels at pixel ratio 2, in four colours.
const QColor kFrames[4] = {Qt::red, Qt::green, Qt::blue, Qt::gray};

QString spriteFile()
{
    QImage image(80, 48, QImage::Format_ARGB32);
    for (int n = 0; n < 4; ++n)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 20; ++x)
                image.setPixel(n * 20 + x, y, kFrames[n].rgb());
    const QString path = TestMedia::scratchDir("knob") + "/knob.png";
    image.save(path);
    return path;
}

// Runs one step of a script on the knob; returns whether the knob accepted the event (true
// for steps that send no mouse event). Steps: "enter", "leave", "disable", "enable",
// "press x,y", "rpress x,y", "move x,y" (left held), "release x,y".
bool runStep(QPushButton* knob, const QString& step)
{
    const QStringList words = step.split(' ');
    const QString verb = words.at(0);
    if (verb == "enter" || verb == "leave") {
        QEvent e(verb == "enter" ? QEvent::Enter : QEvent::Leave);
        QCoreApplication::sendEvent(knob, &e);
        return true;
    }
    if (verb == "disable" || verb == "enable") {
        knob->setEnabled(verb == "enable");
        return true;
    }
    const QStringList xy = words.at(1).split(',');
    const QPoint local(xy.at(0).toInt(), xy.at(1).toInt());
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons held = Qt::NoButton;
    if (verb == "press") {
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        held = button;
    } else if (verb == "rpress") {
        type = QEvent::MouseButtonPress;
        button = Qt::RightButton;
        held = button;
    } else if (verb == "move") {
        held = Qt::LeftButton;
    } else if (verb == "release") {
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
    }
    QMouseEvent e(type, QPointF(local), QPointF(local), QPointF(knob->mapToGlobal(local)), button,
                  held, Qt::NoModifier);
    QCoreApplication::sendEvent(knob, &e);
    return e.isAccepted();
}

} // namespace

class TestKnob : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { TestMedia::pinLoadedLibraries(); }
    void mouseScript_data();
    void mouseScript();
    void spriteFrames_data();
    void spriteFrames();
    void unreadableSprite();
};

void TestKnob::mouseScript_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("script");
    // What the last step did: the signals it sent, whether the knob kept the event, the
    // knob's state and whether the button looks pushed down afterwards.
    QTest::addColumn<QString>("reports");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("down");

    struct Row {
        const char* name;
        const char* script;
        const char* reports;
        bool accepted[2]; // first set, trim slider
        int state;
        bool down[2];
    };
    const Row rows[] = {
        {"hover", "enter", "", {true, true}, 1, {false, false}},
        {"hover out", "enter;leave", "", {true, true}, 0, {false, false}},
        // A move with the button held but not pressed on the knob (a drag that began
        // elsewhere) stops at the first set's knob only.
        {"move unpressed", "enter;move 4,4", "", {true, false}, 1, {false, false}},
        // The grab offset is the press position inside the knob.
        {"press", "enter;press 3,5", "down 3|downY 5", {true, true}, 2, {true, true}},
        {"drag inside", "press 3,5;move 6,9", "move 3|moveY 5", {true, true}, 2, {true, true}},
        // Dragged past the knob: the trim slider's knob lets the button's look follow.
        {"drag outside", "press 3,5;move 40,9", "move 3|moveY 5", {true, true}, 2, {true, false}},
        {"leave while pressed", "enter;press 3,5;leave", "", {true, true}, 2, {true, true}},
        // Released away from the knob: the first set's knob lets the release go on to the
        // slider, the trim slider's knob keeps it; neither counts a click.
        {"release outside",
         "press 3,5;move 40,9;release 40,9",
         "up 40|upY 9",
         {false, true},
         0,
         {false, false}},
        {"click", "press 3,5;release 4,6", "up 4|upY 6|clicked", {true, true}, 0, {false, false}},
        {"right press", "enter;rpress 3,5", "", {false, false}, 1, {false, false}},
        {"release unpressed", "release 3,5", "up 3|upY 5", {false, true}, 0, {false, false}},
        {"disabled", "enter;disable", "", {true, true}, 3, {false, false}},
        {"disabled hover", "disable;enter", "", {true, true}, 3, {false, false}},
        {"disabled press", "disable;press 3,5", "", {true, true}, 3, {false, false}},
        {"enabled again", "disable;enable", "", {true, true}, 0, {false, false}},
        {"disabled while pressed",
         "press 3,5;disable;release 3,5",
         "",
         {true, true},
         3,
         {false, false}},
    };
    const char* kinds[2] = {"first set", "trim slider"};
    for (int k = 0; k < 2; ++k)
        for (const Row& r : rows)
            QTest::addRow("%s: %s", kinds[k], r.name)
                << QString(kinds[k]) << QString(r.script) << QString(r.reports) << r.accepted[k]
                << r.state << r.down[k];
}

void TestKnob::mouseScript()
{
    QFETCH(QString, kind);
    QFETCH(QString, script);
    QFETCH(QString, reports);
    QFETCH(bool, accepted);
    QFETCH(int, state);
    QFETCH(bool, down);

    QWidget host;
    host.resize(200, 100);
    QStringList log;
    Knob knob = makeKnob(kind, &host, &log);
    QVERIFY(knob.load(spriteFile()));
    knob.button->move(50, 30);
    const QStringList steps = script.split(';');
    bool kept = true;
    for (const QString& step : steps) {
        log.clear();
        kept = runStep(knob.button, step);
    }
    QCOMPARE(log.join('|'), reports);
    QCOMPARE(kept, accepted);
    QCOMPARE(knob.state(), state);
    QCOMPARE(knob.button->isDown(), down);
}

void TestKnob::spriteFrames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("first set") << "first set";
    QTest::newRow("trim slider") << "trim slider";
}

// The sprite gives the knob a quarter of its logical width and half its height, and each
// state paints its own frame.
void TestKnob::spriteFrames()
{
    QFETCH(QString, kind);
    QWidget host;
    QStringList log;
    Knob knob = makeKnob(kind, &host, &log);
    QVERIFY(knob.load(spriteFile()));
    QCOMPARE(knob.button->size(), QSize(10, 24));
    const char* toState[4] = {"leave", "enter", "press 3,5", "disable"};
    for (int n = 0; n < 4; ++n) {
        runStep(knob.button, toState[n]);
        QCOMPARE(knob.state(), n);
        const QImage shot = knob.button->grab().toImage();
        QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() / 2), kFrames[n]);
    }
}

// An unreadable file is reported and changes nothing; the trim slider then shrinks the knob
// to nothing instead of leaving an invisible button over its track.
void TestKnob::unreadableSprite()
{
    const QString missing = TestMedia::scratchDir("knob") + "/missing.png";
    for (const char* kind : {"first set", "trim slider"}) {
        QWidget host;
        QStringList log;
        Knob knob = makeKnob(kind, &host, &log);
        QVERIFY(knob.load(spriteFile()));
        QVERIFY2(!knob.load(missing), kind);
        QCOMPARE(knob.button->size(), QSize(10, 24));
        const QImage shot = knob.button->grab().toImage();
        QCOMPARE(shot.pixelColor(5, 12), kFrames[0]);
    }
    QVEDualSlider slider;
    slider.setStartBtnImage(missing, 2);
    QCOMPARE(slider.startBtn()->size(), QSize(0, 0));
    slider.setStartBtnImage(spriteFile(), 2);
    QCOMPARE(slider.startBtn()->size(), QSize(10, 24));
}

QTEST_MAIN(TestKnob)
#include "tst_knob.moc"

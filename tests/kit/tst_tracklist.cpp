/*
 * Checks how track lists are filled into a combo box and how their entries react to clicks.
 * Made-up track records go through the audio or subtitle fill, and the resulting texts, current
 * entry and ticks are compared as one state. A role ties an entry to a track's position or to a
 * special entry such as none, all or captions, so tests speak of roles where entry numbers shift.
 * The later tests set ticks by hand on a filled list and check the summary and the cascade that
 * follow from them.
 */
#include "KitTestImages.h"
#include "QCheckboxCombobox.h"
#include "TrackEntry.h"
#include "TrackListFill.h"
#include "TrackListState.h"

#include <QtTest>

#include <memory>
#include <string>

namespace
{

// The shape of the engine's track records, as the fill reads them.
struct Track {
    // The tick the fill reads in the lossless mode. The single-choice tests leave it false and
    // choose by role alone.
    bool m_selected = false;
    struct {
        std::string m_label;
        std::string m_title;
    } m_track;
};

// Titles count from 1 while positions count from 0, so "Track 1" has role 0. A tick list shorter
// than the count is fine, as value() gives false past its end.
QList<Track> tracks(int count, QList<bool> ticks = {})
{
    QList<Track> out;
    for (int i = 0; i < count; ++i) {
        Track t;
        t.m_track.m_title = "Track " + std::to_string(i + 1);
        t.m_selected = ticks.value(i);
        out << t;
    }
    return out;
}

// A list with its row view, so that its rows carry check boxes.
std::unique_ptr<QCheckboxCombobox> makeList()
{
    auto list = std::make_unique<QCheckboxCombobox>();
    list->setBackgroundImage(KitTestImages::face("tracklist.png", 40, 11));
    return list;
}

} // namespace

class TestTrackList : public QObject
{
    Q_OBJECT
private slots:
    // Outside the lossless mode: one choice; the closed captions stand ahead of the first
    // added file.
    void single_data()
    {
        QTest::addColumn<bool>("subtitle");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstFile");
        QTest::addColumn<int>("role");
        // A state holds the entry texts, the current entry and the ticked entries, in that order.
        // With a single choice the one tick is on the current entry.
        QTest::addColumn<ListState>("shown");
        const QString none = "No Subtitle", cc = "Video Internet CC";
        // A test column accepts only its exact type, so the special roles are passed as plain int.
        const int captions = TrackEntry::Captions;
        QTest::newRow("audio, no tracks")
            << false << 0 << 0 << 0 << ListState{{"No Audio"}, 0, {0}};
        // Role 1 is the second track, and "No Audio" takes entry 0, so the current entry is 1 + 1
        // = 2.
        QTest::newRow("audio, second track")
            << false << 2 << 0 << 1 << ListState{{"No Audio", "Track 1", "Track 2"}, 2, {2}};
        QTest::newRow("audio, none chosen")
            << false << 2 << 0 << int(TrackEntry::None)
            << ListState{{"No Audio", "Track 1", "Track 2"}, 0, {0}};
        QTest::newRow("audio, a position past the tracks")
            << false << 2 << 0 << 5 << ListState{{"No Audio", "Track 1", "Track 2"}, 0, {0}};
        // With firstFile 2, tracks 0 and 1 come first, then the captions at entry 3, then the
        // added file.
        QTest::newRow("captions ahead of the files")
            << true << 3 << 2 << captions
            << ListState{{none, "Track 1", "Track 2", cc, "Track 3"}, 3, {3}};
        // A track at or after firstFile is shifted by both "No Subtitle" and the captions, so role
        // 2 is entry 4.
        QTest::newRow("a file behind the captions")
            << true << 3 << 2 << 2
            << ListState{{none, "Track 1", "Track 2", cc, "Track 3"}, 4, {4}};
        // firstFile equal to the track count means no added files, which puts the captions at the
        // end.
        QTest::newRow("captions last without files")
            << true << 2 << 2 << 0 << ListState{{none, "Track 1", "Track 2", cc}, 1, {1}};
        QTest::newRow("only a file")
            << true << 1 << 0 << 0 << ListState{{none, cc, "Track 1"}, 2, {2}};
        QTest::newRow("captions alone")
            << true << 0 << 0 << captions << ListState{{none, cc}, 1, {1}};
    }
    // The third argument from the end of each fill is the track list's mode switch only in effect:
    // false here has to leave the list without check mode.
    void single()
    {
        QFETCH(bool, subtitle);
        QFETCH(int, count);
        QFETCH(int, firstFile);
        QFETCH(int, role);
        auto list = makeList();
        if (subtitle)
            TrackListFill::fillSubtitle(list.get(), tracks(count), firstFile, false, role);
        else
            TrackListFill::fillAudio(list.get(), tracks(count), false, role);
        QTEST(stateOf(list.get()), "shown");
        QVERIFY(!list->checkMode());
    }

    // The lossless mode: every audio track, the subtitle tracks ahead of the first file.
    void multiCheck_data()
    {
        QTest::addColumn<bool>("subtitle");
        QTest::addColumn<QList<bool>>("ticks");
        QTest::addColumn<int>("firstFile");
        QTest::addColumn<int>("role");
        QTest::addColumn<ListState>("state");
        const QString none = "No Audio", all = "All Audio";
        const int noTrack = TrackEntry::None;
        // Two special entries come first, so a track's entry is its role plus 2. With both tracks
        // ticked, "All Audio" is ticked as well.
        QTest::newRow("all ticked") << false << QList<bool>{true, true} << 0 << 0
                                    << ListState{{none, all, "Track 1", "Track 2"}, 2, {1, 2, 3}};
        // One track of two is ticked, so neither summary entry is.
        QTest::newRow("the second ticked, current")
            << false << QList<bool>{false, true} << 0 << 1
            << ListState{{none, all, "Track 1", "Track 2"}, 3, {3}};
        QTest::newRow("no track chosen") << false << QList<bool>{false, false} << 0 << noTrack
                                         << ListState{{none, all, "Track 1", "Track 2"}, 0, {0}};
        // A choice whose tracks are all unticked reads as "No".
        QTest::newRow("nothing ticked") << false << QList<bool>{false, false} << 0 << 0
                                        << ListState{{none, all, "Track 1", "Track 2"}, 2, {0}};
        QTest::newRow("no tracks") << false << QList<bool>{} << 0 << 0 << ListState{{none}, 0, {0}};
        // Only tracks before firstFile are listed, here the first. The ticked third track is left
        // out, and "All Subtitle" is ticked because every listed track is.
        QTest::newRow("subtitles ahead of a file")
            << true << QList<bool>{true, false, true} << 1 << 0
            << ListState{{"No Subtitle", "All Subtitle", "Track 1"}, 2, {1, 2}};
        // Tracks but only added files: no "All" over an empty list.
        QTest::newRow("only a subtitle file")
            << true << QList<bool>{true} << 0 << 0 << ListState{{"No Subtitle"}, 0, {0}};
    }
    void multiCheck()
    {
        QFETCH(bool, subtitle);
        QFETCH(QList<bool>, ticks);
        QFETCH(int, firstFile);
        QFETCH(int, role);
        auto list = makeList();
        // The track count comes from the tick list, so each row describes its tracks through the
        // ticks alone.
        const QList<Track> t = tracks(ticks.size(), ticks);
        if (subtitle)
            TrackListFill::fillSubtitle(list.get(), t, firstFile, true, role);
        else
            TrackListFill::fillAudio(list.get(), t, true, role);
        QTEST(stateOf(list.get()), "state");
        QVERIFY(list->checkMode());
        // The face lists the ticked entries.
        QCOMPARE(list->drawText(), list->getSelectItemText());
    }

    // A track's entry keeps its position whatever its name, also one that reads like a
    // special entry.
    void rolesNotTexts()
    {
        QList<Track> t = tracks(2);
        // The label now equals the text of the real "All Audio" entry, so a lookup by text would
        // confuse entries 1 and 2.
        t[0].m_track.m_label = "All Audio";
        auto list = makeList();
        TrackListFill::fillAudio(list.get(), t, true, 1);
        QCOMPARE(TrackEntry::roleOf(list.get(), 1), int(TrackEntry::All));
        QCOMPARE(TrackEntry::roleOf(list.get(), 2), 0);
        // entryOf is the inverse of roleOf: role 1 is entry 1 + 2 = 3, and a role without an entry
        // gives -1.
        QCOMPARE(TrackEntry::entryOf(list.get(), 1), 3);
        QCOMPARE(TrackEntry::entryOf(list.get(), 7), -1);
    }

    // 0 when no track is ticked, 1 when all are, 2 when some are; the special entries do
    // not count.
    void selectState()
    {
        auto list = makeList();
        TrackListFill::fillAudio(list.get(), tracks(2), true, TrackEntry::None);
        QCOMPARE(TrackEntry::selectState(list.get()), 0);
        list->setCheckState(2, true);
        QCOMPARE(TrackEntry::selectState(list.get()), 2);
        list->setCheckState(3, true);
        QCOMPARE(TrackEntry::selectState(list.get()), 1);
        // Both special entries now contradict the tracks, yet the answer stays 1 because only
        // entries 2 and 3 are counted.
        list->setCheckState(0, true);
        list->setCheckState(1, false);
        QCOMPARE(TrackEntry::selectState(list.get()), 1);
    }

    // A click on "No" unticks every track, on "All" ticks them, on a track sets the two
    // summary entries to match.
    void cascade()
    {
        auto list = makeList();
        TrackListFill::fillAudio(list.get(), tracks(2, {true, true}), true, 0);
        // The tick is set before the cascade runs, since the cascade works from the state the
        // click has left. It returns the role of the clicked entry.
        const auto click = [&](int entry, bool ticked) {
            list->setCheckState(entry, ticked);
            return TrackEntry::cascadeClick(list.get(), entry);
        };
        QCOMPARE(click(0, true), int(TrackEntry::None));
        QCOMPARE(stateOf(list.get()).ticks, QList<int>{0});
        // Ticking one track clears "No Audio" but leaves "All Audio" off, as the other track is
        // still unticked.
        QCOMPARE(click(3, true), 1);
        QCOMPARE(stateOf(list.get()).ticks, QList<int>{3});
        // The second track completes the set, so "All Audio" joins in.
        click(2, true);
        QCOMPARE(stateOf(list.get()).ticks, (QList<int>{1, 2, 3}));
        // Once the last track is unticked, "No Audio" is ticked again by itself.
        click(2, false);
        click(3, false);
        QCOMPARE(stateOf(list.get()).ticks, QList<int>{0});
        QCOMPARE(click(1, true), int(TrackEntry::All));
        QCOMPARE(stateOf(list.get()).ticks, (QList<int>{1, 2, 3}));
    }
};

QTEST_MAIN(TestTrackList)
#include "tst_tracklist.moc"

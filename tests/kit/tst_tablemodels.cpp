/*
 * Pins down the table data layer, from the property bag and the row record up to the source model
 * and the sorting proxy. The model tests fill a Rows fixture, hand the source a pointer to its
 * vector, often stack the proxy on top, and then read roles and captured signals. Because the
 * source reads through that pointer, rows pushed to the vector must be announced before they are
 * counted. Check states travel the other way: an edit lands in the row record, and a summary is
 * signalled as 0 for none, 1 for some or 2 for all.
 */
#include "IBaseChunk.h"
#include "QChunkControl.h"
#include "QZQBaseSortModel.h"
#include "TableFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

using namespace TableFixture;

// Qt Test runs initTestCase first and calls a slot ending in _data to fill the table for the test
// of the same name, so the two names must stay in step.
class TestTableModels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void bagReadsOnlyWhatWasStored_data();
    void bagReadsOnlyWhatWasStored();
    void bagKeyTakesItsLastType();
    void recordDefaultsAndColumnMask();
    void resetClearsOnlyIdentity();
    void mutexAndChunkControl();

    void modelsPassTesterOverChangingVector();
    void sourceCheckSummary_data();
    void sourceCheckSummary();
    void sourceFlagsRolesAndHeader();
    void rowColoursAndParity();
    void proxyColoursFollowVisibleRows();
    void sortIsByText();
    void filterIds_data();
    void filterIds();
    void deleteFilterModes_data();
    void deleteFilterModes();
    void proxyCheckAllAndSummary();
    void filterHidingEveryRowEmitsNoSummary();
};

// QSignalSpy stores signal arguments by their metatype, so enum types have to be registered before
// a spy records them; headerDataChanged, for one, carries a Qt::Orientation.
void TestTableModels::initTestCase()
{
    qRegisterMetaType<Qt::Orientation>();
    qRegisterMetaType<Qt::SortOrder>();
}

// ---- property bag and row record ------------------------------------------------

void TestTableModels::bagReadsOnlyWhatWasStored_data()
{
    // kind chooses the setter that fills the bag, getter the accessor that reads it back, and
    // expected the result. Keeping the two apart lets a row read a value as a type other than the
    // one stored.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("missing int") << "none"
                                 << "int" << QVariant(0);
    QTest::newRow("missing int64") << "none"
                                   << "int64" << QVariant(0LL);
    QTest::newRow("missing bool") << "none"
                                  << "bool" << QVariant(false);
    QTest::newRow("missing double") << "none"
                                    << "double" << QVariant(0.0);
    QTest::newRow("missing string") << "none"
                                    << "string" << QVariant(QString());
    QTest::newRow("int") << "int"
                         << "int" << QVariant(-123456);
    // Only bit 40 is set, so a full read gives 1099511627776 while the four lowest bytes are zero.
    // That is why reading it as an int further down expects 0 on a little-endian machine.
    QTest::newRow("int64") << "int64"
                           << "int64" << QVariant(1LL << 40);
    QTest::newRow("bool") << "bool"
                          << "bool" << QVariant(true);
    QTest::newRow("double") << "double"
                            << "double" << QVariant(2.5);
    // Shorter than the getter's type: the default, never bytes past the value.
    QTest::newRow("2-char string as int") << "short"
                                          << "int" << QVariant(0);
    // Four stored bytes cannot fill an eight-byte value, and the bag does not widen them: the
    // answer is the default 0, not -123456.
    QTest::newRow("int as int64") << "int"
                                  << "int64" << QVariant(0LL);
    QTest::newRow("bool as double") << "bool"
                                    << "double" << QVariant(0.0);
    QTest::newRow("empty string as bool") << "empty"
                                          << "bool" << QVariant(false);
    // Long enough: the leading bytes, as documented.
    QTest::newRow("int64 as int") << "int64"
                                  << "int" << QVariant(0);
    // -123456 is 0xFFFE1DC0, so the first byte on a little-endian machine is 0xC0, which is not
    // zero and reads as true.
    QTest::newRow("int as bool") << "int"
                                 << "bool" << QVariant(true);
}

void TestTableModels::bagReadsOnlyWhatWasStored()
{
    QFETCH(QString, kind);
    QFETCH(QString, getter);
    QFETCH(QVariant, expected);
    QDataStorage bag;
    const std::string key = "k";
    // The kind "none" matches no branch, which leaves the key missing.
    if (kind == "int")
        bag.setIntValue(key, -123456);
    else if (kind == "int64")
        bag.setInt64Value(key, 1LL << 40);
    else if (kind == "bool")
        bag.setBoolValue(key, true);
    else if (kind == "double")
        bag.setDoubleValue(key, 2.5);
    else if (kind == "short")
        bag.setStringValue(key, "ab");
    else if (kind == "empty")
        bag.setStringValue(key, "");
    if (getter == "int")
        QCOMPARE(bag.getIntValue(key), expected.toInt());
    else if (getter == "int64")
        QCOMPARE(bag.getInt64Value(key), expected.toLongLong());
    else if (getter == "bool")
        QCOMPARE(bag.getBoolValue(key), expected.toBool());
    else if (getter == "double")
        QCOMPARE(bag.getDoubleValue(key), expected.toDouble());
    else
        QCOMPARE(QString::fromStdString(bag.getStringValue(key)), expected.toString());
}

void TestTableModels::bagKeyTakesItsLastType()
{
    QDataStorage bag;
    bag.setIntValue("k", 7);
    bag.setStringValue("k", "seven");
    QCOMPARE(bag.getStringValue("k"), std::string("seven"));
    bag.setDoubleValue("k", 1.25);
    QCOMPARE(bag.getDoubleValue("k"), 1.25);
    // A key has one slot whatever the type, and a new value replaces the old length too: the five
    // bytes of "seven" are gone and the string getter now returns the raw bytes of the double.
    QCOMPARE(bag.getStringValue("k").size(), sizeof(double));
    // Keys are ordered and compared as bytes: "K" is another key.
    QCOMPARE(bag.getIntValue("K"), 0);
}

void TestTableModels::recordDefaultsAndColumnMask()
{
    Row row("a");
    QCOMPARE(row.GetCheck(), 0);
    QCOMPARE(row.getIntValue(IBaseChunk::kCheckKey), 0);
    QVERIFY(row.getCheckEnable());
    QVERIFY(row.getEnable());
    QVERIFY(row.getControlShow());
    QVERIFY(!row.isDeleted());
    QCOMPARE(row.getSortValue(), 0.0);
    // The mask covers columns 0 to 31. Outside that range a column reads as enabled and an attempt
    // to disable it is ignored, as 40 and -1 show.
    QVERIFY(row.getColumnEnable(5));
    QVERIFY(row.getColumnEnable(40));
    row.setColumnEnable(40, false);
    QVERIFY(row.getColumnEnable(40));
    row.setColumnEnable(-1, false);
    QVERIFY(row.getColumnEnable(-1));
    row.setColumnEnable(5, false);
    // Column 31 is the last one the mask can hold. The neighbours 4 and 30 are read afterwards to
    // prove that disabling one column leaves the next untouched.
    row.setColumnEnable(31, false);
    QVERIFY(!row.getColumnEnable(5));
    QVERIFY(!row.getColumnEnable(31));
    QVERIFY(row.getColumnEnable(4));
    QVERIFY(row.getColumnEnable(30));
    row.setColumnEnable(5, true);
    QVERIFY(row.getColumnEnable(5));
    row.SetCheck(2);
    // The check state lives in the property bag under this key, so SetCheck and the generic int
    // getter see the same value. The date below is kept in the same way.
    QCOMPARE(row.getIntValue("Item_check_key"), 2);
    row.setDate("2026-12-14 12:00");
    QCOMPARE(row.getStringValue("CHUNK_DATE_KEY"), std::string("2026-12-14 12:00"));
    QVERIFY(row.remove());
}

void TestTableModels::resetClearsOnlyIdentity()
{
    Row row("a");
    int owner = 0;
    row.SetID(9);
    row.SetOwner(&owner);
    row.SetTitle("title");
    row.setImage("img");
    row.setHash("hash");
    row.setEnable(false);
    row.setIsDeleted(true);
    row.setSortValue(3.5);
    row.SetCheck(2);
    // Reset takes back the id, the owner and the title. Code that reuses a record must itself
    // restore the image, hash, enabled and deleted flags, sort value and check state, since these
    // survive.
    row.Reset();
    QCOMPARE(row.GetID(), 0);
    QCOMPARE(row.GetOwner(), nullptr);
    QCOMPARE(row.GetTitle(), std::string());
    QCOMPARE(row.GetImage(), std::string("img"));
    QCOMPARE(row.getHash(), std::string("hash"));
    QVERIFY(!row.getEnable());
    QVERIFY(row.isDeleted());
    QCOMPARE(row.getSortValue(), 3.5);
    QCOMPARE(row.GetCheck(), 2);
}

void TestTableModels::mutexAndChunkControl()
{
    IBaseChunk locked(true);
    locked.Lock();
    locked.UnLock();
    IBaseChunk plain(false);
    plain.Lock(); // no mutex: nothing to do, no crash
    plain.UnLock();

    QChunkControl* control = plain.getChunkControl();
    QVERIFY(control);
    QCOMPARE(plain.getChunkControl(), control);
    QWidget a, b;
    control->addControl(nullptr, controlType(3));
    // A null widget is not registered, so looking it up finds nothing.
    QCOMPARE(control->getControlAttribute(nullptr), nullptr);
    control->addControl(&a, controlType(3));
    // This pointer is good only until the same widget is added again below, which is why the
    // attribute is fetched anew after that call.
    QControlAttribute* first = control->getControlAttribute(&a);
    QVERIFY(first);
    QCOMPARE(int(first->m_type), 3);
    QVERIFY(!first->m_bFlag);
    QCOMPARE(first->m_value, 0LL);
    QVERIFY(!first->m_bState);
    QVERIFY(first->m_bVisible);
    control->addControl(&a, controlType(4)); // replaces the entry (the old one is freed)
    QCOMPARE(int(control->getControlAttribute(&a)->m_type), 4);
    QCOMPARE(control->getControlAttribute(&b), nullptr);
}

// ---- models -----------------------------------------------------------------------

void TestTableModels::modelsPassTesterOverChangingVector()
{
    Rows data;
    for (const char* name : {"b", "a", "c"})
        data.add(name, name);
    Model source;
    source.setDatas(&data.rows);
    QZQBaseSortModel proxy;
    proxy.setSourceModel(&source);
    proxy.setFilterKeyColumn(0);
    // The testers listen to the models' signals and fail the test when an announcement does not
    // fit the model's contents. They are attached before the changes below so that each step is
    // checked as it happens.
    QAbstractItemModelTester sourceTester(&source,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(&proxy,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.sort(0, Qt::AscendingOrder);
    QCOMPARE(proxy.index(0, 0).data().toString(), QStringLiteral("a"));

    // Rows pushed, then announced: the count moves only with the announcement.
    data.add("d", "d");
    // The row count is the smaller of the announced count and the vector's size. Here 3 rows are
    // announced and 4 stored, giving 3.
    QCOMPARE(source.rowCount(), 3);
    source.insertRefeshLastRow();
    QCOMPARE(source.rowCount(), 4);
    QCOMPARE(proxy.rowCount(), 4);
    data.add("e");
    data.add("f");
    // One call announces whatever was pushed since the last one, so two new rows take the count
    // from 4 to 6.
    source.insertRefeshLastRow();
    QCOMPARE(source.rowCount(), 6);
    source.insertRefeshLastRow(); // nothing new: no announcement
    QCOMPARE(source.rowCount(), 6);

    // A row taken out before the refresh is never read past the vector's end.
    data.rows.erase(data.rows.begin());
    // With 6 rows announced and 5 stored, the vector's size now sets the limit, even before
    // refresh brings the two back in line.
    QCOMPARE(source.rowCount(), 5);
    source.refresh();
    QCOMPARE(source.rowCount(), 5);
    source.refeshRow(1);
    source.refreshData(2, 1);
    // Row 99 lies far beyond the five rows, and the call must still leave both testers content.
    source.refreshData(99, 0);

    proxy.setFilterRegExp(QRegExp("^[a-d]$"));
    // The erased first row was "b", so a, c, d, e and f remain, and the expression keeps a, c and
    // d.
    QCOMPARE(proxy.rowCount(), 3);
    // Each filter is switched on and off again with the proxy tester attached; no counts are
    // compared, only the consistency of the signals is at stake.
    proxy.setFilterIdSet("x");
    proxy.setDeleteFilter(HideDeletedRows);
    proxy.setDeleteFilter(ShowAllRows);
    proxy.setFilterIdSet(QString());
    proxy.setFilterRegExp(QRegExp());

    Rows other;
    other.add("z");
    source.setDatas(&other.rows);
    QCOMPARE(proxy.rowCount(), 1);
    // Detaching empties both models. It also matters for lifetime: other is declared after source
    // and so is destroyed first, and the source must not keep a pointer to its vector.
    source.setDatas(nullptr);
    QCOMPARE(source.rowCount(), 0);
    QCOMPARE(proxy.rowCount(), 0);
    QVERIFY(!source.index(0, 0).isValid());
}

// Each row gives the check states before the edit, whether the edited row may be checked, the row
// and value to set, then the expected summary and stored state. For example, {2, 2} with row 0 set
// to 0 becomes {0, 2}, one of two checked, so the summary is 1.
void TestTableModels::sourceCheckSummary_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("summary");
    QTest::addColumn<int>("after");
    QTest::newRow("check the other of two") << QList<int>{2, 0} << true << 1 << 2 << 2 << 2;
    QTest::newRow("uncheck one of two") << QList<int>{2, 2} << true << 0 << 0 << 1 << 0;
    QTest::newRow("uncheck the last") << QList<int>{0, 2} << true << 1 << 0 << 0 << 0;
    // A row whose check is disabled keeps its state; the summary is still sent.
    QTest::newRow("disabled check") << QList<int>{0, 2} << false << 0 << 2 << 1 << 0;
    QTest::newRow("one row") << QList<int>{0} << true << 0 << 2 << 2 << 2;
}

void TestTableModels::sourceCheckSummary()
{
    QFETCH(QList<int>, before);
    QFETCH(bool, enabled);
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(int, summary);
    QFETCH(int, after);
    Rows data;
    for (int state : before)
        data.add("r")->SetCheck(state);
    data.owned[size_t(row)]->setCheckEnable(enabled);
    Model model;
    model.setDatas(&data.rows);
    QSignalSpy checks(&model, &Model::itemCheckChange);
    QSignalSpy changed(&model, &Model::dataChanged);
    // The edit is reported as accepted even if the row's check is disabled; only the stored state
    // and the missing dataChanged tell the difference.
    QVERIFY(model.setData(model.index(row, 0), value, Qt::CheckStateRole));
    QCOMPARE(checks.count(), 1);
    QCOMPARE(checks.at(0).at(0).toInt(), summary);
    QCOMPARE(data.owned[size_t(row)]->GetCheck(), after);
    QCOMPARE(changed.count(), enabled ? 1 : 0);
    QCOMPARE(model.index(row, 0).data(Qt::CheckStateRole).toInt(), after ? 2 : 0);
    // The user role sets the check too, without a summary.
    QVERIFY(model.setData(model.index(row, 0), 0, Qt::UserRole));
    QCOMPARE(checks.count(), 1);
    // Outside the check column it is an ordinary, refused edit.
    QVERIFY(!model.setData(model.index(row, 1), 2, Qt::CheckStateRole));
}

void TestTableModels::sourceFlagsRolesAndHeader()
{
    Model model;
    QSignalSpy checks(&model, &Model::itemCheckChange);
    // Having no vector and having an empty one are different cases: the first sends nothing, the
    // second sends 2.
    model.OnItemStateChange(); // no vector: nothing to summarise
    QCOMPARE(checks.count(), 0);
    Rows data;
    model.setDatas(&data.rows);
    model.refreshCheckState(); // an empty vector counts as all checked
    QCOMPARE(checks.count(), 1);
    QCOMPARE(checks.at(0).at(0).toInt(), 2);

    Row* row = data.add("x");
    row->setColumnEnable(1, false);
    row->setIsDeleted(true);
    model.refresh();
    // 57 is enabled 32, user-checkable 16, drop-enabled 8 and selectable 1. Column 1 gives 41
    // because it lacks the 16 of the check column; an invalid index has no flags.
    QCOMPARE(int(model.flags(model.index(0, 0))), 57);
    QCOMPARE(int(model.flags(model.index(0, 1))), 41);
    QCOMPARE(int(model.flags(QModelIndex())), 0);
    // Disabling column 1 in the row record shows in the edit role, not in the flags: the 41 above
    // still contains the enabled bit.
    QCOMPARE(model.index(0, 0).data(Qt::EditRole).toBool(), true);
    QCOMPARE(model.index(0, 1).data(Qt::EditRole).toBool(), false);
    QCOMPARE(model.index(0, 1).data(Qt::CheckStateRole), QVariant());
    // This role hands out the row record itself as an untyped pointer, and chunkOf gives the same
    // record as an IBaseChunk. Both work from a column other than the check column.
    QCOMPARE(model.index(0, 2).data(Qt::UserRole + 3).value<void*>(), static_cast<void*>(row));
    QCOMPARE(QBaseDetailsModel::chunkOf(model.index(0, 2)), static_cast<IBaseChunk*>(row));
    QCOMPARE(model.index(0, 2).data(Qt::UserRole + 4).toBool(), true);
    QCOMPARE(model.index(0, 0).data(Qt::FontRole).value<QFont>().pixelSize(), 12);
    QCOMPARE(model.index(0, 0).data(Qt::FontRole).value<QFont>().family(),
             QStringLiteral("Tahoma"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size"));
    QCOMPARE(model.headerData(3, Qt::Horizontal), QVariant());
    QCOMPARE(model.headerData(1, Qt::Vertical), QVariant());
    QSignalSpy header(&model, &Model::headerDataChanged);
    model.refreshColumn(2);
    QCOMPARE(header.count(), 1);
    QCOMPARE(header.at(0).at(1).toInt(), 2);

    // Check-all through the model's slot, the disabled row left alone.
    Row* second = data.add("y");
    Row* locked = data.add("z");
    locked->setCheckEnable(false);
    model.refresh();
    // Earlier summaries are dropped so that the last one read below belongs to the check-all.
    checks.clear();
    model.OnStateChanged(true);
    QCOMPARE(row->GetCheck(), 2);
    QCOMPARE(second->GetCheck(), 2);
    QCOMPARE(locked->GetCheck(), 0);
    // The locked row keeps 0 but still counts, so the states {2, 2, 0} add up to "some" and not to
    // "all".
    QCOMPARE(checks.last().at(0).toInt(), 1);
    // The checkable flag moves with the check column, so column 1 goes from 41 to 57 although it
    // is still disabled in the row record.
    model.setCheckInColumn(1);
    QCOMPARE(model.checkInColum(), 1);
    QCOMPARE(int(model.flags(model.index(0, 1))), 57);
}

void TestTableModels::rowColoursAndParity()
{
    Rows data;
    for (int i = 0; i < 4; ++i)
        data.add("r");
    data.owned[3]->setIsDeleted(true);
    Model model;
    model.setDatas(&data.rows);
    auto bg = [&](int row) {
        return model.index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    auto fg = [&](int row) {
        return model.index(row, 0).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    // The defaults: every row alike.
    QCOMPARE(bg(0), bg(1));
    QCOMPARE(fg(0), fg(2));
    QCOMPARE(bg(0), QColor(35, 35, 35));
    QCOMPARE(fg(0), QColor(205, 196, 180));
    QCOMPARE(fg(3), QColor(255, 140, 71));

    const QColor a(10, 20, 30), b(40, 50, 60), hoverBg(1, 2, 3), hoverText(4, 5, 6),
        deleted(7, 8, 9);
    model.setItemBgColor(a, b);
    // The two setters take their colours in opposite order: the first background colour goes to
    // even rows, but the first text colour goes to odd ones. With the same pair in both, row 0 is
    // a with text b and row 1 is b with text a.
    model.setItemTextColor(a, b);
    model.setHoverBgColor(hoverBg, hoverText);
    model.setItemDeleteTextColor(deleted);
    struct Case {
        int row;
        QColor background;
        QColor text;
    };
    const Case cases[] = {{0, a, b}, {1, b, a}, {2, a, b}, {3, b, deleted}};
    for (const Case& c : cases) {
        QCOMPARE(bg(c.row), c.background);
        QCOMPARE(fg(c.row), c.text);
    }
    // Hover replaces both colours of the row, regardless of its parity.
    model.setHoverRow(2);
    QCOMPARE(bg(2), hoverBg);
    QCOMPARE(fg(2), hoverText);
    model.setHoverRow(3);
    QCOMPARE(bg(3), hoverBg);
    QCOMPARE(fg(3), deleted); // deleted wins over hover
    model.setItemSize(QSize(10, 20));
    QCOMPARE(model.itemSize(), QSize(10, 20));
    QFont font("Serif");
    model.setTextFont(font);
    QCOMPARE(model.textFont().family(), QStringLiteral("Serif"));
}

void TestTableModels::proxyColoursFollowVisibleRows()
{
    Rows data;
    for (const char* name : {"c", "a", "b"})
        data.add(name);
    data.owned[0]->setIsDeleted(true);
    Model source;
    source.setDatas(&data.rows);
    QZQBaseSortModel proxy;
    proxy.setSourceModel(&source);
    const QColor a(10, 20, 30), b(40, 50, 60);
    proxy.setItemBgColor(a, b);
    proxy.setItemTextColor(a, b);
    // Sorting turns the source order c, a, b into a, b, c. So "a", source row 1, becomes proxy row
    // 0 and must take the even colours, and "b", source row 2, the odd ones.
    proxy.sort(0, Qt::AscendingOrder);
    auto bg = [&](int row) {
        return proxy.index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    auto fg = [&](int row) {
        return proxy.index(row, 0).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    // By position after sorting, not by source row; "c" (deleted) is now last.
    QCOMPARE(bg(0), a);
    QCOMPARE(bg(1), b);
    QCOMPARE(bg(2), a);
    QCOMPARE(fg(0), b);
    QCOMPARE(fg(1), a);
    QCOMPARE(fg(2), QColor(255, 140, 71));
    // No hover colours were set on the proxy, so the default background is expected.
    proxy.setHoverRow(1);
    QCOMPARE(bg(1), QColor(51, 51, 51));
    QCOMPARE(proxy.data(QModelIndex(), Qt::BackgroundRole), QVariant());
    // Other roles come from the source.
    QCOMPARE(proxy.index(0, 0).data().toString(), QStringLiteral("a"));
}

void TestTableModels::sortIsByText()
{
    Rows data;
    for (const char* size : {"9", "a", "10"})
        data.add(size, size);
    Model source;
    source.setDatas(&data.rows);
    QZQBaseSortModel proxy;
    proxy.setSourceModel(&source);
    QSignalSpy sorted(&proxy, &QZQBaseSortModel::emitSort);
    proxy.sort(1, Qt::AscendingOrder);
    QStringList order;
    for (int row = 0; row < proxy.rowCount(); ++row)
        order << proxy.index(row, 1).data().toString();
    // Text is compared character by character, '1' before '9' before 'a', so "10" precedes "9"; a
    // numeric sort would put 9 first.
    QCOMPARE(order, (QStringList{"10", "9", "a"}));
    QCOMPARE(sorted.count(), 1);
    QCOMPARE(sorted.at(0).at(0).toInt(), 1);
    proxy.sort(1, Qt::DescendingOrder);
    QCOMPARE(proxy.index(0, 1).data().toString(), QStringLiteral("a"));
}

// A row is hidden when its id occurs anywhere in the text of the set, not only as a whole list
// element. With "12,13" this also hides "1" and "2,1", while "14" does not occur and stays.
void TestTableModels::filterIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("shown");
    QTest::newRow("12") << "12" << false;
    QTest::newRow("13") << "13" << false;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("2,1") << "2,1" << false;
    QTest::newRow("14") << "14" << true;
    QTest::newRow("empty") << "" << true;
}

void TestTableModels::filterIds()
{
    QFETCH(QString, id);
    QFETCH(bool, shown);
    Rows data;
    data.add("row")->SetFilterId(id.toStdString());
    // This row's id is not in the set, so it stays visible and the count is 2 or 1 depending on
    // the row under test.
    data.add("other")->SetFilterId("99");
    Model source;
    source.setDatas(&data.rows);
    QZQBaseSortModel proxy;
    proxy.setSourceModel(&source);
    QSignalSpy reset(&proxy, &QZQBaseSortModel::modelReset);
    proxy.setFilterIdSet("12,13");
    QCOMPARE(reset.count(), 1);
    proxy.setFilterIdSet("12,13"); // unchanged: no reset
    QCOMPARE(reset.count(), 1);
    QCOMPARE(proxy.rowCount(), shown ? 2 : 1);
    proxy.setFilterIdSet(QString());
    QCOMPARE(proxy.rowCount(), 2);
}

// The mode travels through the table as an int and is cast back in the test. The visible names are
// in source order, because the proxy is not sorted.
void TestTableModels::deleteFilterModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("all") << int(ShowAllRows) << QStringList{"kept", "gone", "also kept"};
    QTest::newRow("deleted only") << int(ShowDeletedRows) << QStringList{"gone"};
    QTest::newRow("hide deleted") << int(HideDeletedRows) << QStringList{"kept", "also kept"};
}

void TestTableModels::deleteFilterModes()
{
    QFETCH(int, mode);
    QFETCH(QStringList, visible);
    Rows data;
    data.add("kept");
    data.add("gone")->setIsDeleted(true);
    data.add("also kept");
    Model source;
    source.setDatas(&data.rows);
    QZQBaseSortModel proxy;
    proxy.setSourceModel(&source);
    proxy.setDeleteFilter(FilterDeleteMode(mode));
    QCOMPARE(int(proxy.deleteFilter()), mode);
    QStringList shown;
    for (int row = 0; row < proxy.rowCount(); ++row)
        shown << proxy.index(row, 0).data().toString();
    QCOMPARE(shown, visible);
    // The regular expression still applies on top of the delete filter.
    proxy.setFilterRegExp(QRegExp("also"));
    // Only "also kept" matches the expression, and the mode that shows deleted rows alone has
    // already removed it, so nothing is left there.
    QCOMPARE(proxy.rowCount(), mode == ShowDeletedRows ? 0 : 1);
}

void TestTableModels::proxyCheckAllAndSummary()
{
    Rows data;
    data.add("a");
    data.add("b");
    data.add("c")->setCheckEnable(false);
    data.add("hidden")->SetFilterId("h");
    Model source;
    source.setDatas(&data.rows);
    QZQBaseSortModel proxy;
    proxy.setSourceModel(&source);
    // This hides the fourth row, so that the test can tell visible rows from stored ones.
    proxy.setFilterIdSet("h");
    QSignalSpy checks(&proxy, &QZQBaseSortModel::itemCheckChange);
    QCOMPARE(proxy.getItemChangeState(), 0);
    proxy.setAllItemCheck(true);
    QCOMPARE(checks.count(), 0); // check-all sends no summary itself
    QCOMPARE(data.owned[0]->GetCheck(), 2);
    QCOMPARE(data.owned[1]->GetCheck(), 2);
    QCOMPARE(data.owned[2]->GetCheck(), 0); // check disabled
    QCOMPARE(data.owned[3]->GetCheck(), 0); // not visible
    // The visible states are {2, 2, 0}, hence 1. The query computes the summary without sending
    // it.
    QCOMPARE(proxy.getItemChangeState(), 1);
    // A single change does send a summary: {0, 2, 0} still has one checked row, so it is 1 again.
    proxy.itemCheckStateChanged(proxy.index(0, 0), 0);
    QCOMPARE(data.owned[0]->GetCheck(), 0);
    QCOMPARE(checks.count(), 1);
    QCOMPARE(checks.at(0).at(0).toInt(), 1);
    // An invalid index changes nothing and sends no summary.
    proxy.itemCheckStateChanged(QModelIndex(), 2);
    QCOMPARE(checks.count(), 1);
    data.owned[2]->setCheckEnable(true);
    proxy.setAllItemCheck(int(Qt::Checked));
    proxy.OnItemStateChange();
    // The three visible rows are now checked and the summary is 2, though the hidden row is still
    // unchecked: rows filtered out do not count.
    QCOMPARE(checks.last().at(0).toInt(), 2);
    proxy.setAllItemCheck(false);
    proxy.refreshCheckState();
    QCOMPARE(checks.last().at(0).toInt(), 0);
    // Other columns and roles are plain proxy edits.
    QVERIFY(!proxy.setData(proxy.index(0, 1), 2, Qt::CheckStateRole));
}

void TestTableModels::filterHidingEveryRowEmitsNoSummary()
{
    Rows data;
    data.add("a")->SetCheck(2);
    data.add("b");
    Model source;
    source.setDatas(&data.rows);
    QZQBaseSortModel proxy;
    proxy.setSourceModel(&source);
    QSignalSpy checks(&proxy, &QZQBaseSortModel::itemCheckChange);
    proxy.setFilterRegExp(QRegExp("^zzz$"));
    QCOMPARE(proxy.rowCount(), 0);
    QCOMPARE(checks.count(), 0);
    // With no visible row the proxy's state is 0, whereas the source model calls an empty vector
    // all checked.
    QCOMPARE(proxy.getItemChangeState(), 0);
    proxy.setFilterRegExp(QRegExp("^a$"));
    // Changing the filter sends a summary by itself once a row is visible again. Only "a" passes
    // and it is checked, so the value is 2, not the 1 that both rows would give.
    QCOMPARE(checks.count(), 1);
    QCOMPARE(checks.at(0).at(0).toInt(), 2);
}

// The tests create widgets and fonts, so they need the application object that this macro sets up.
QTEST_MAIN(TestTableModels)
#include "tst_tablemodels.moc"

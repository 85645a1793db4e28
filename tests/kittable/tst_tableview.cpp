/*
 * Builds a Qt Test program whose test class declares no test functions.
 */
#include <QtTest>
class TestTableView : public QObject { Q_OBJECT };
QTEST_MAIN(TestTableView)
#include "tst_tableview.moc"

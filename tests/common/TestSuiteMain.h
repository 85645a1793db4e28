// Forced into each suite's source of a batched test program (-include, cmake/Project.cmake,
// vc_add_test): the suite's QTEST_MAIN, QTEST_GUILESS_MAIN or QTEST_APPLESS_MAIN registers a
// function that runs Qt's own start-up code for that kind of suite, instead of defining main().
// The program's one main() (TestSuites.cpp) runs the suite named by the program's file name:
// bin/<suite> is a link to the batched program.
#pragma once
#include <QtTest/qtest.h>

namespace vc_testsuites
{
using RunSuite = int (*)(int argc, char** argv);

// Registers the suite defined in `sourceFile` (its __FILE__).
struct Registrar {
    Registrar(const char* sourceFile, RunSuite run);
};

// The program's suites, written by the build: { suite, file name of its source without the
// extension }, ended by a pair of nulls.
struct Suite {
    const char* name;
    const char* source;
};
extern const Suite programSuites[];
} // namespace vc_testsuites

#define VC_SUITE_CONCAT2(a, b) a##b
#define VC_SUITE_CONCAT(a, b) VC_SUITE_CONCAT2(a, b)
#define VC_SUITE_REGISTER(...)                                                                     \
    static const ::vc_testsuites::Registrar VC_SUITE_CONCAT(vcSuiteRegistrar, __COUNTER__)(        \
        __FILE__, [](int argc, char** argv) -> int { __VA_ARGS__ });

// Qt's own bodies of the three macros, without main() around them.
#define VC_SUITE_GUILESS_BODY(TestObject)                                                          \
    TESTLIB_SELFCOVERAGE_START(#TestObject)                                                        \
    QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                             \
    QCoreApplication app(argc, argv);                                                              \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                                       \
    TestObject tc;                                                                                 \
    QTEST_SET_MAIN_SOURCE_PATH                                                                     \
    return QTest::qExec(&tc, argc, argv);
#define VC_SUITE_APPLESS_BODY(TestObject)                                                          \
    TESTLIB_SELFCOVERAGE_START(TestObject)                                                         \
    TestObject tc;                                                                                 \
    QTEST_SET_MAIN_SOURCE_PATH                                                                     \
    return QTest::qExec(&tc, argc, argv);

#undef QTEST_MAIN
#define QTEST_MAIN(TestObject) VC_SUITE_REGISTER(QTEST_MAIN_IMPL(TestObject))
#undef QTEST_GUILESS_MAIN
#define QTEST_GUILESS_MAIN(TestObject) VC_SUITE_REGISTER(VC_SUITE_GUILESS_BODY(TestObject))
#undef QTEST_APPLESS_MAIN
#define QTEST_APPLESS_MAIN(TestObject) VC_SUITE_REGISTER(VC_SUITE_APPLESS_BODY(TestObject))

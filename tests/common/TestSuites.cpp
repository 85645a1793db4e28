// The main() of a batched test program (cmake/Project.cmake, vc_add_test): several suites of
// one test folder compiled into one program, each registered by its source (TestSuiteMain.h).
// bin/<suite> is a link to the program; the suite run is the one named by the file name the
// program was started under. A suite that starts its own program again (through
// QCoreApplication::applicationFilePath(), the link resolved) is found through the
// environment its first run leaves to its children.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestSuiteMain.h"

namespace
{
struct Registered {
    std::string source;
    vc_testsuites::RunSuite run;
};

std::vector<Registered>& registered()
{
    static std::vector<Registered> all;
    return all;
}

std::string fileStem(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    const std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

vc_testsuites::RunSuite suiteNamed(const char* name)
{
    for (const vc_testsuites::Suite* s = vc_testsuites::programSuites; s->name; ++s) {
        if (std::strcmp(s->name, name) != 0)
            continue;
        for (const Registered& r : registered()) {
            if (r.source == s->source)
                return r.run;
        }
    }
    return nullptr;
}

const char* const suiteEnv = "VC_TEST_SUITE_PROGRAM";
} // namespace

vc_testsuites::Registrar::Registrar(const char* sourceFile, RunSuite run)
{
    registered().push_back({fileStem(sourceFile), run});
}

int main(int argc, char** argv)
{
    vc_testsuites::RunSuite run = argc > 0 ? suiteNamed(baseName(argv[0])) : nullptr;
    if (!run && argc > 0) {
        // Started again by a suite under the program's own name: run as the parent did.
        if (const char* parent = std::getenv(suiteEnv)) {
            run = suiteNamed(baseName(parent));
            if (run)
                argv[0] = const_cast<char*>(parent);
        }
    }
    if (!run) {
        std::fprintf(stderr, "%s: no suite of this name; start it as one of:\n",
                     argc > 0 ? argv[0] : "?");
        for (const vc_testsuites::Suite* s = vc_testsuites::programSuites; s->name; ++s)
            std::fprintf(stderr, "  %s\n", s->name);
        return 2;
    }
    setenv(suiteEnv, argv[0], 1);
    return run(argc, argv);
}

#include "AppStartup.h"
#include "WycLazy.h"

// Command-line arguments go to Qt only; the program reads none of its own. The codec library,
// loaded on its first call, is given the program's temporary folder as it loads.
int main(int argc, char** argv)
{
    return AppStartup::run(argc, argv, wycLazySetTempDir);
}

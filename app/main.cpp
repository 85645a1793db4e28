#include "AppStartup.h"
#include "WycLazy.h"

// Command-line arguments go to Qt only; the program reads none of its own.
int main(int argc, char** argv)
{
    // The codec library loads beside the start-up; the window's first call waits for it.
    wycLoadInBackground();
    return AppStartup::run(argc, argv);
}

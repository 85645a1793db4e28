#include "AppStartup.h"

// Command-line arguments go to Qt only; the program reads none of its own.
int main(int argc, char** argv)
{
    return AppStartup::run(argc, argv);
}

// wycodec-disc-probe <path> [<first title>]: reads a DVD's or Blu-ray's structure in a process of
// its own and reports it on standard output, so that a disc library that crashes or hangs on a
// damaged disc takes down this process only. Started by libWYCodec, installed beside it.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "disc_probe.h"

extern "C" {
#include <libavutil/log.h>
}

// The disc modules' log without FFmpeg's library, whose loading would be most of the
// probe's start: its warnings and errors on standard error (closed when the library
// starts the probe), for a run by hand.
void wyc::disc::discLog(int level, const char* format, ...)
{
    if (level > AV_LOG_WARNING)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

std::string wyc::disc::discTempDir()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

int main(int argc, char** argv)
{
    char* end = nullptr;
    const unsigned long first = argc == 3 ? std::strtoul(argv[2], &end, 10) : 0;
    if (argc < 2 || argc > 3 || (argc == 3 && (!*argv[2] || *end || first > 100000))) {
        std::fprintf(stderr,
                     "usage: wycodec-disc-probe <disc folder, image or drive> [<first title>]\n");
        return 2;
    }
    // The report is out: no destructors or exit handlers of the disc libraries' state,
    // whatever the damaged disc left in it.
    _exit(wyc::disc::probeMain(argv[1], size_t(first), stdout));
}

// The disc libraries do not promise safety on damaged input (a truncated IFO frees
// twice, a damaged clip file makes a seek crash), so a DVD or Blu-ray structure is read
// first by a short-lived probe program (wycodec-disc-probe, installed beside the
// library). Only the titles whose probe survives are opened in the library's own process.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "disc.h"

namespace wyc
{
namespace disc
{

struct ProbeTitle {
    int64_t durationUs = 0;
    bool readable = false;
    std::string problem; // why the title cannot be read
};

struct ProbeReport {
    DiscKind kind = DiscKind::None;
    unsigned scramble = 0; // also what the titles' files showed as they were read (DVD)
    std::string error;     // the title tables cannot be read (a refusal, not a crash)
    int listed = -1;       // the titles the disc lists, once its tables were read
    std::vector<ProbeTitle> titles;
    // The probe died after writing these lines: what it found before is still so.
    bool partial = false;
};

// The probe's verdict on a path that may hold a DVD or a Blu-ray, once per disc (kept
// while the disc's files are unchanged): a title whose reading killed or hung the probe is left
// out with that reason (probeTitles). False with *error when the probe died or hung before it
// listed the titles, or answered what cannot be read; the program then treats the disc as
// unreadable, of the kind the probe told before it died (report.partial), if it did.
bool guardDisc(const std::string& path, const std::atomic<int>* abort, ProbeReport* report,
               std::string* error);

// How long the probe may take over each step: the disc's open, then each title. A drive may
// need to spin up; a probe silent for longer is taken as hung.
const int kProbeStepMs = 30000;

// Runs `program` with `args` and reads its report from standard output, allowing `limitMs`
// for each line (a line that takes longer: the probe hung, and is killed). Separate from
// guardDisc so the failure modes can be exercised with any program. A probe that died (a
// signal or a failing exit) or hung leaves in *report the whole lines it wrote before,
// marked partial. The program's TMPDIR is a folder of its own, removed when it ends, so that
// a probe that dies or is killed leaves nothing behind.
bool runProbe(const std::string& program, const std::vector<std::string>& args, int limitMs,
              const std::atomic<int>* abort, ProbeReport* report, std::string* error);

// Runs the probe `program` on `path`, and again after each title whose reading killed or hung
// it, from the title after it: such a title is left out with the death or hang as its reason,
// the others are read (`limitMs` for each, as runProbe). A run after one that fails before it
// lists the titles again leaves the titles not yet read out, with that reason; a death or hang
// after the last title (the disc's close) leaves every title as reported. False (with
// *error) when the probe died or hung before it listed the titles.
bool probeTitles(const std::string& program, const std::string& path, const std::atomic<int>* abort,
                 ProbeReport* report, std::string* error, int limitMs = kProbeStepMs);

// Reads a report; false for anything but a complete, well-formed one.
bool parseReport(const std::string& text, ProbeReport* report);

// The probe program's work: checks and opens the disc as the library does, reads into
// each title from title `first` (0-based) on, and writes the report to `out` line by line,
// so that a crash in one title leaves what was found before it. Returns the exit status.
int probeMain(const char* path, size_t first, FILE* out);

} // namespace disc
} // namespace wyc

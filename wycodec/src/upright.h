// Turning decoded pictures upright by their stream's display matrix (a phone's video is
// stored sideways), before any edit, so that what is shown and what is written agree.
#pragma once
#include <string>

#include "media_io.h"

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

namespace wyc
{

class Upright
{
public:
    // threads: the graph's slice threads, 0 = one per core.
    explicit Upright(int threads = 0) : threads_(threads) {}
    ~Upright();
    Upright(const Upright&) = delete;
    Upright& operator=(const Upright&) = delete;

    // The picture shown as `o` says (turned clockwise, then mirrored) in *out, a new
    // reference. A negative AVERROR on failure, with the reason in *error when given.
    int apply(const DisplayOrientation& o, AVFrame* frame, AVFrame* out,
              std::string* error = nullptr);

private:
    int build(const DisplayOrientation& o, const AVFrame* f, std::string* error);

    int threads_ = 0;
    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* src_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    int w_ = 0, h_ = 0, fmt_ = -1, turn_ = 0;
    bool mirror_ = false;
};

} // namespace wyc

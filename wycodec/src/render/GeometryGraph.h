#pragma once
// The geometry and colour of the picture as one libavfilter graph: crop, quarter
// turn, mirror, brightness/contrast/saturation, hue, fit with padding or stretch,
// then planar YUV 4:2:0 at the output size.
#include <string>

#include "EditSettings.h"
#include "PictureGeometry.h"

struct AVFilterGraph;
struct AVFilterContext;
struct AVFrame;

namespace wyc
{
namespace render
{

class GeometryGraph
{
public:
    GeometryGraph() = default;
    ~GeometryGraph();
    GeometryGraph(const GeometryGraph&) = delete;
    GeometryGraph& operator=(const GeometryGraph&) = delete;

    // Source frames of this size and pixel format; pts in µs.
    bool open(const EditSettings& edits, const PictureGeometry& geometry, int srcPixFmt,
              std::string& error, int threads = 0);
    void close();
    bool isOpen() const { return m_graph != nullptr; }
    // The filter chain text, numbers only (kept for diagnostics and tests).
    const std::string& description() const { return m_description; }

    // The colour values of `edits` sent to the running graph, whose geometry `g` is;
    // false when the graph needs building again for them (a colour filter to add or drop).
    bool setColour(const EditSettings& edits, const PictureGeometry& g);

    int push(AVFrame* frame); // frame may be null to flush
    int pull(AVFrame* out);   // AVERROR(EAGAIN) when none is ready

    static std::string chain(const EditSettings& edits, const PictureGeometry& g);

private:
    AVFilterGraph* m_graph = nullptr;
    AVFilterContext* m_src = nullptr;
    AVFilterContext* m_sink = nullptr;
    std::string m_description;
    bool m_hasEq = false, m_hasHue = false; // colour filters in the graph
};

} // namespace render
} // namespace wyc

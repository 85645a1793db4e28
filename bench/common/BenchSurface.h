// For the benchmarks whose reference side draws the codec library's pictures into a bare
// video surface: the hand-over the players make. Header only; the kit and the codec library.
#pragma once
#include "QZQVideoShowWidget.h"
#include "wycodec.h"

#include <QElapsedTimer>

#include <atomic>
#include <memory>

namespace bench
{

// Queues a frame callback's picture on the surface, BGRA or planar YUV as it came.
inline void handOver(QZQVideoShowWidget* surface, void* frame)
{
    const int w = wyc_frame_get_video_width(frame), h = wyc_frame_get_video_height(frame);
    if (wyc_frame_get_video_format(frame) == WYC_PIXFMT_BGRA) {
        surface->showImage(wyc_frame_get_video_data(frame, 0), unsigned(w), unsigned(h),
                           unsigned(wyc_frame_get_video_stride(frame, 0)));
        return;
    }
    unsigned char* planes[3];
    int strides[3];
    for (unsigned i = 0; i < 3; ++i) {
        planes[i] = wyc_frame_get_video_data(frame, i);
        strides[i] = wyc_frame_get_video_stride(frame, i);
    }
    surface->showYUVImage(planes, w, h, strides);
}

// When a surface last put a new picture on the screen: a picture handed over (from any
// thread) is uploaded by the surface on the user-interface thread, which asks for a paint;
// the first frame swap after that upload is the picture drawn. `clock` is the caller's and
// outlives the surface.
class DrawClock
{
public:
    DrawClock(QZQVideoShowWidget* surface, const QElapsedTimer* clock)
        : m_state(std::make_shared<State>())
    {
        const std::shared_ptr<State> state = m_state;
        // Queued after the surface's own upload slot, which was connected first.
        auto uploaded = [state] { state->uploaded = true; };
        QObject::connect(surface, &QZQVideoShowWidget::emitDrawImageData, surface, uploaded,
                         Qt::QueuedConnection);
        QObject::connect(surface, &QZQVideoShowWidget::emitDrawYUVImageData, surface, uploaded,
                         Qt::QueuedConnection);
        QObject::connect(surface, &QOpenGLWidget::frameSwapped, surface, [state, clock] {
            if (!state->uploaded)
                return;
            state->uploaded = false;
            state->lastNs.store(clock->nsecsElapsed());
            state->count.fetch_add(1);
        });
    }
    qint64 lastNs() const { return m_state->lastNs.load(); }
    int count() const { return m_state->count.load(); }

private:
    struct State {
        bool uploaded = false;
        std::atomic<qint64> lastNs{0};
        std::atomic<int> count{0};
    };
    std::shared_ptr<State> m_state;
};

} // namespace bench

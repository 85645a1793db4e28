#include "QZQVideoShowWidget.h"
#include "KitLog.h"

#include "QZQVideoFrame.h"

#include <QHash>
#include <QList>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_0>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace
{

const int kMaxPending = 8;

const char* const kVertexShader = "attribute vec4 vPosition;\n"
                                  "attribute vec2 a_texCoord;\n"
                                  "varying vec2 tc;\n"
                                  "void main(void)\n"
                                  "{\n"
                                  "    gl_Position = vPosition;\n"
                                  "    tc = a_texCoord;\n"
                                  "}\n";

const char* const kFragmentShader =
    "varying vec2 tc;\n"
    "uniform sampler2D SamplerY;\n"
    "uniform sampler2D SamplerU;\n"
    "uniform sampler2D SamplerV;\n"
    "void main(void)\n"
    "{\n"
    "    vec3 yuv;\n"
    "    vec3 rgb;\n"
    "    yuv.x = texture2D(SamplerY, tc).r - 0.0625;\n"
    "    yuv.y = texture2D(SamplerU, tc).r - 0.5;\n"
    "    yuv.z = texture2D(SamplerV, tc).r - 0.5;\n"
    "    rgb = mat3(1.164, 1.164, 1.164, 0, -0.392, 2.017, 1.596, -0.813, 0) * yuv;\n"
    "    gl_FragColor = vec4(rgb, 1);\n"
    "}\n";

// A reset may zero the count while a producer is between counting and queuing.
void decrementPending(std::atomic<int>& count)
{
    int n = count.load();
    while (n > 0 && !count.compare_exchange_weak(n, n - 1)) {
    }
}

// Planes of drawn frames kept for the next frames: copying into memory already mapped saves
// the page faults of fresh blocks on every picture. Enough for a frame or two in flight.
const int kSpareBlocks = 6;
const size_t kSpareBytes = size_t(48) << 20;

} // namespace

// Not the anonymous namespace: QZQVideoShowWidgetPrivate, which has linkage, holds them.
namespace video_show_detail
{
struct Block {
    unsigned char* data;
    size_t size;
};

} // namespace video_show_detail

namespace
{
using video_show_detail::Block;

// The planar program, linked once for all the surfaces whose contexts share objects: a
// player that replaces its video window would otherwise compile and link it again before
// the first picture in every new window. It goes with the last context of the group.
// User-interface thread only.
QHash<QOpenGLContextGroup*, GLuint>& sharedYuvPrograms()
{
    static QHash<QOpenGLContextGroup*, GLuint> programs;
    return programs;
}

// The linked program, or 0. Its shaders are flagged for deletion with it.
GLuint linkYuvProgram(QOpenGLFunctions_2_0* gl)
{
    auto compile = [gl](GLenum type, const char* source) -> GLuint {
        GLuint shader = gl->glCreateShader(type);
        if (!shader)
            return 0;
        gl->glShaderSource(shader, 1, &source, nullptr);
        gl->glCompileShader(shader);
        GLint ok = 0;
        gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            gl->glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentShader) : 0;
    GLuint program = fs ? gl->glCreateProgram() : 0;
    GLint linked = 0;
    if (program) {
        gl->glAttachShader(program, vs);
        gl->glAttachShader(program, fs);
        gl->glBindAttribLocation(program, 0, "vPosition");
        gl->glBindAttribLocation(program, 1, "a_texCoord");
        gl->glLinkProgram(program);
        gl->glGetProgramiv(program, GL_LINK_STATUS, &linked);
    }
    if (fs)
        gl->glDeleteShader(fs);
    if (vs)
        gl->glDeleteShader(vs);
    if (!linked && program) {
        gl->glDeleteProgram(program);
        program = 0;
    }
    return program;
}

} // namespace

void QZQVideoFrame::freePlanes()
{
    std::free(m_pPlane0);
    std::free(m_pPlane1);
    std::free(m_pPlane2);
    m_pPlane0 = m_pPlane1 = m_pPlane2 = nullptr;
}

struct QZQVideoShowWidgetPrivate {
    GLuint m_rgbTexture = 0;
    GLuint m_yTexture = 0;
    GLuint m_uTexture = 0;
    GLuint m_vTexture = 0;
    GLuint m_program = 0; // shared by the context group: never deleted here
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    float m_texScaleX = 1.0f;
    float m_texScaleY = 1.0f;
    std::atomic<int> m_pendingFrames{0};
    // Guards m_frames and m_spare. A standard mutex, not QMutex: Qt is not built with
    // ThreadSanitizer, which then cannot see QMutex's locking and reports the queue as raced.
    std::mutex m_mutex;
    // m_mutex: frames queued by producers on any thread, drawn on the UI thread.
    QList<QZQVideoFrame*> m_frames;
    QColor m_bgColor{0, 0, 0};
    // Kind of the frame whose pixels are in the textures now; it decides what a
    // paint draws and forces a reallocation when the kind changes.
    bool m_bLastYUV = false;
    QOpenGLFunctions_2_0* gl = nullptr;
    // m_mutex: plane blocks of drawn frames, taken again by producers on any thread.
    std::vector<Block> m_spare;

    // A block of at least n bytes (not much more), or null when memory is out.
    unsigned char* take(size_t n)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (size_t i = 0; i < m_spare.size(); ++i) {
                if (m_spare[i].size >= n && m_spare[i].size <= n + n / 4) {
                    unsigned char* data = m_spare[i].data;
                    m_spare.erase(m_spare.begin() + long(i));
                    return data;
                }
            }
        }
        return static_cast<unsigned char*>(std::malloc(n ? n : 1));
    }
    // Copies n bytes into a block of the pool; its size goes to `size`.
    unsigned char* copy(const unsigned char* src, size_t n, size_t& size)
    {
        unsigned char* dst = take(n);
        size = dst ? n : 0;
        if (dst && n)
            std::memcpy(dst, src, n);
        return dst;
    }
    void give(unsigned char* data, size_t size)
    {
        if (!data)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            size_t held = 0;
            for (const Block& b : m_spare)
                held += b.size;
            if (int(m_spare.size()) < kSpareBlocks && held + size <= kSpareBytes) {
                m_spare.push_back({data, size});
                return;
            }
        }
        std::free(data);
    }
    // The frame's planes go back to the pool and the frame is deleted.
    void recycle(QZQVideoFrame* frame)
    {
        give(frame->m_pPlane0, frame->m_size0);
        give(frame->m_pPlane1, frame->m_size1);
        give(frame->m_pPlane2, frame->m_size2);
        frame->m_pPlane0 = frame->m_pPlane1 = frame->m_pPlane2 = nullptr;
        delete frame;
    }
    void dropSpare() // m_mutex held
    {
        for (const Block& b : m_spare)
            std::free(b.data);
        m_spare.clear();
    }
};

QZQVideoShowWidget::QZQVideoShowWidget(QWidget* parent)
    : QOpenGLWidget(parent), d(new QZQVideoShowWidgetPrivate)
{
    setMouseTracking(true);
    connect(this, &QZQVideoShowWidget::emitDrawImageData, this, &QZQVideoShowWidget::drawImageData);
    connect(this, &QZQVideoShowWidget::emitDrawYUVImageData, this,
            &QZQVideoShowWidget::drawYUVImageData);
}

QZQVideoShowWidget::~QZQVideoShowWidget()
{
    reset();
    delete d;
}

int QZQVideoShowWidget::textureDimension(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p < 128 ? 128 : p;
}

void QZQVideoShowWidget::showImage(unsigned char* data, unsigned int width, unsigned int height,
                                   unsigned int stride)
{
    if (data && d->m_pendingFrames.load() > kMaxPending) {
        qCDebug(lcKit, "showImage too slow...");
        return;
    }
    auto* frame = new (std::nothrow) QZQVideoFrame;
    if (!frame)
        return;
    frame->m_width = int(width);
    frame->m_height = int(height);
    frame->m_lineSize0 = int(stride);
    if (data) {
        frame->m_pPlane0 = d->copy(data, size_t(height) * stride, frame->m_size0);
        if (!frame->m_pPlane0) {
            qCWarning(lcKit, "showImage: no memory for a picture");
            delete frame;
            return;
        }
    }
    ++d->m_pendingFrames;
    {
        std::lock_guard<std::mutex> lock(d->m_mutex);
        d->m_frames.append(frame);
    }
    emit emitDrawImageData();
}

void QZQVideoShowWidget::showYUVImage(unsigned char** planes, int width, int height, int* lineSizes)
{
    if (planes && d->m_pendingFrames.load() > kMaxPending) {
        qCDebug(lcKit, "showYUVImage too slow...");
        return;
    }
    auto* frame = new (std::nothrow) QZQVideoFrame;
    if (!frame)
        return;
    frame->m_bYUV = true;
    frame->m_width = width;
    frame->m_height = height;
    if (planes && lineSizes && width > 0 && height > 0) {
        const int h2 = (height + 1) & ~1;
        const int c = h2 / 2;
        const size_t ls0 = size_t(lineSizes[0]), ls1 = size_t(lineSizes[1]),
                     ls2 = size_t(lineSizes[2]);
        auto* y = d->take(ls0 * size_t(h2) + 1);
        frame->m_pPlane0 = y;
        frame->m_size0 = y ? ls0 * size_t(h2) + 1 : 0;
        frame->m_pPlane1 = d->copy(planes[1], ls1 * c, frame->m_size1);
        frame->m_pPlane2 = d->copy(planes[2], ls2 * c, frame->m_size2);
        if (!frame->m_pPlane0 || !frame->m_pPlane1 || !frame->m_pPlane2) {
            qCWarning(lcKit, "showYUVImage: no memory for a picture");
            d->recycle(frame);
            return;
        }
        std::memcpy(y, planes[0], ls0 * height);
        if (h2 != height) // odd height: repeat the last row into the extra one
            std::memcpy(y + ls0 * height, planes[0] + ls0 * (height - 1), ls0);
        if (h2 >= 2) {
            const size_t cw = size_t((width + 1) / 2);
            for (int row = 0; row < c; ++row) {
                if (ls1 > cw)
                    std::memset(frame->m_pPlane1 + ls1 * row + cw, 128, ls1 - cw);
                if (ls2 > cw)
                    std::memset(frame->m_pPlane2 + ls2 * row + cw, 128, ls2 - cw);
            }
        }
        frame->m_lineSize0 = lineSizes[0];
        frame->m_lineSize1 = lineSizes[1];
        frame->m_lineSize2 = lineSizes[2];
    }
    ++d->m_pendingFrames;
    {
        std::lock_guard<std::mutex> lock(d->m_mutex);
        d->m_frames.append(frame);
    }
    emit emitDrawYUVImageData();
}

void QZQVideoShowWidget::drawImageData()
{
    drawNewestFrame();
}

void QZQVideoShowWidget::drawYUVImageData()
{
    drawNewestFrame();
}

// Both slots take the newest frame whatever its kind, and each frame is uploaded
// the way its own kind needs.
void QZQVideoShowWidget::drawNewestFrame()
{
    QZQVideoFrame* frame = nullptr;
    QList<QZQVideoFrame*> passed;
    {
        std::lock_guard<std::mutex> lock(d->m_mutex);
        if (d->m_frames.isEmpty())
            return;
        // Only the newest picture is uploaded: the repaint comes after all the queued ones,
        // so an older one would be uploaded for nothing (a 1080p upload takes milliseconds).
        frame = d->m_frames.takeLast();
        passed.swap(d->m_frames);
    }
    for (QZQVideoFrame* old : passed) {
        d->recycle(old);
        decrementPending(d->m_pendingFrames);
    }
    if (!context() || !d->gl) {
        d->recycle(frame);
        decrementPending(d->m_pendingFrames);
        return;
    }
    makeCurrent();
    if (!frame->m_pPlane0) {
        d->m_frameWidth = d->m_frameHeight = 0;
        d->m_textureWidth = d->m_textureHeight = 0;
    } else {
        d->gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (frame->m_bYUV)
            uploadYUV(frame);
        else
            uploadRGB(frame);
    }
    d->recycle(frame);
    decrementPending(d->m_pendingFrames);
    update();
}

void QZQVideoShowWidget::uploadRGB(QZQVideoFrame* frame)
{
    QOpenGLFunctions_2_0* gl = d->gl;
    const int stride = frame->m_lineSize0;
    const int width = frame->m_width, height = frame->m_height;
    if (d->m_rgbTexture == 0) {
        gl->glEnable(GL_TEXTURE_2D);
        gl->glUseProgram(0);
        gl->glGenTextures(1, &d->m_rgbTexture);
    }
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, d->m_rgbTexture);
    if (width != d->m_frameWidth || height != d->m_frameHeight || 4 * d->m_textureWidth < stride ||
        d->m_bLastYUV) {
        d->m_textureWidth = textureDimension(stride / 4);
        d->m_textureHeight = textureDimension(height);
        d->m_frameWidth = width;
        d->m_frameHeight = height;
        d->m_texScaleX = float(width) / float(d->m_textureWidth);
        d->m_texScaleY = float(height) / float(d->m_textureHeight);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, d->m_textureWidth, d->m_textureHeight, 0,
                         GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, stride / 4, height, GL_BGRA, GL_UNSIGNED_BYTE,
                        frame->m_pPlane0);
    d->m_bLastYUV = false;
}

bool QZQVideoShowWidget::buildProgram()
{
    QOpenGLFunctions_2_0* gl = d->gl;
    QOpenGLContextGroup* group = context()->shareGroup();
    QHash<QOpenGLContextGroup*, GLuint>& programs = sharedYuvPrograms();
    GLuint program = programs.value(group, 0);
    if (!program) {
        program = linkYuvProgram(gl);
        if (!program)
            return false;
        programs.insert(group, program);
        QObject::connect(group, &QObject::destroyed,
                         [group] { sharedYuvPrograms().remove(group); });
    }
    d->m_program = program;
    gl->glEnable(GL_TEXTURE_2D);
    gl->glUseProgram(program);
    gl->glGenTextures(1, &d->m_yTexture);
    gl->glGenTextures(1, &d->m_uTexture);
    gl->glGenTextures(1, &d->m_vTexture);
    return true;
}

// The three planes' textures at tw x th (chroma at half of each), black throughout.
void QZQVideoShowWidget::allocateYUV(int tw, int th)
{
    QOpenGLFunctions_2_0* gl = d->gl;
    // Outside the picture the textures hold black: Y 16, chroma 128.
    std::vector<unsigned char> scratch(size_t(tw) * th, 16);
    const GLuint textures[3] = {d->m_yTexture, d->m_uTexture, d->m_vTexture};
    for (int unit = 0; unit < 3; ++unit) {
        if (unit == 1)
            std::memset(scratch.data(), 128, scratch.size() / 4);
        gl->glActiveTexture(GL_TEXTURE0 + unit);
        gl->glBindTexture(GL_TEXTURE_2D, textures[unit]);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const int w = unit ? tw / 2 : tw, h = unit ? th / 2 : th;
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, w, h, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                         scratch.data());
    }
}

void QZQVideoShowWidget::uploadYUV(QZQVideoFrame* frame)
{
    QOpenGLFunctions_2_0* gl = d->gl;
    if (d->m_program == 0 && !buildProgram())
        return;
    const int width = frame->m_width, height = frame->m_height;
    const int h2 = (height + 1) & ~1;
    const int ls0 = frame->m_lineSize0, ls1 = frame->m_lineSize1, ls2 = frame->m_lineSize2;
    if (width != d->m_frameWidth || height != d->m_frameHeight || d->m_textureWidth < ls0 ||
        d->m_textureWidth / 2 < ls1 || d->m_textureWidth / 2 < ls2 || !d->m_bLastYUV) {
        d->m_textureWidth = textureDimension(qMax(ls0, 2 * qMax(ls1, ls2)));
        d->m_textureHeight = textureDimension(height);
        d->m_frameWidth = width;
        d->m_frameHeight = height;
        d->m_texScaleX = float(width) / float(d->m_textureWidth);
        d->m_texScaleY = float(height) / float(d->m_textureHeight);
        allocateYUV(d->m_textureWidth, d->m_textureHeight);
    }
    const GLuint textures[3] = {d->m_yTexture, d->m_uTexture, d->m_vTexture};
    const int lines[3] = {ls0, ls1, ls2};
    unsigned char* planes[3] = {frame->m_pPlane0, frame->m_pPlane1, frame->m_pPlane2};
    for (int unit = 0; unit < 3; ++unit) {
        gl->glActiveTexture(GL_TEXTURE0 + unit);
        gl->glBindTexture(GL_TEXTURE_2D, textures[unit]);
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, lines[unit], unit ? h2 / 2 : h2, GL_LUMINANCE,
                            GL_UNSIGNED_BYTE, planes[unit]);
    }
    gl->glActiveTexture(GL_TEXTURE0);
    d->m_bLastYUV = true;
}

void QZQVideoShowWidget::deleteGLObjects()
{
    QOpenGLFunctions_2_0* gl = d->gl;
    if (!gl)
        return;
    GLuint textures[4] = {d->m_rgbTexture, d->m_yTexture, d->m_uTexture, d->m_vTexture};
    for (GLuint t : textures)
        if (t)
            gl->glDeleteTextures(1, &t);
    // The program belongs to the context group (buildProgram).
}

void QZQVideoShowWidget::reset()
{
    // The names belong to this widget's context: it must be current to free them.
    if (context() && d->gl) {
        makeCurrent();
        deleteGLObjects();
        doneCurrent();
    }
    d->m_rgbTexture = d->m_yTexture = d->m_uTexture = d->m_vTexture = 0;
    d->m_program = 0;
    d->m_frameWidth = d->m_frameHeight = 0;
    d->m_textureWidth = d->m_textureHeight = 0;
    d->m_texScaleX = d->m_texScaleY = 1.0f;
    d->m_bLastYUV = false;
    std::lock_guard<std::mutex> lock(d->m_mutex);
    d->m_pendingFrames = 0;
    for (QZQVideoFrame* frame : d->m_frames) {
        frame->freePlanes();
        delete frame;
    }
    d->m_frames.clear();
    d->dropSpare();
}

void QZQVideoShowWidget::setBackgroundColor(QColor colour)
{
    d->m_bgColor = colour;
}

void QZQVideoShowWidget::setUpdatesEnabled(bool) {}

QSize QZQVideoShowWidget::frameSize() const
{
    return QSize(d->m_frameWidth, d->m_frameHeight);
}

QSize QZQVideoShowWidget::textureSize() const
{
    return QSize(d->m_textureWidth, d->m_textureHeight);
}

QSizeF QZQVideoShowWidget::textureScale() const
{
    return QSizeF(d->m_texScaleX, d->m_texScaleY);
}

int QZQVideoShowWidget::pendingFrames() const
{
    return d->m_pendingFrames.load();
}

bool QZQVideoShowWidget::hasYUVProgram() const
{
    return d->m_program != 0;
}

void QZQVideoShowWidget::initializeGL()
{
    makeCurrent();
    d->gl = context()->versionFunctions<QOpenGLFunctions_2_0>();
    if (d->gl && !d->gl->initializeOpenGLFunctions())
        d->gl = nullptr;
}

void QZQVideoShowWidget::resizeGL(int w, int h)
{
    makeCurrent();
    if (d->gl)
        d->gl->glViewport(0, 0, w, h);
}

void QZQVideoShowWidget::drawYUV(float sx, float sy)
{
    QOpenGLFunctions_2_0* gl = d->gl;
    static const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLfloat coords[] = {0, sy, sx, sy, 0, 0, sx, 0};
    gl->glUseProgram(d->m_program);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, coords);
    gl->glEnableVertexAttribArray(1);
    const GLuint textures[3] = {d->m_yTexture, d->m_uTexture, d->m_vTexture};
    const char* samplers[3] = {"SamplerY", "SamplerU", "SamplerV"};
    for (int unit = 0; unit < 3; ++unit) {
        gl->glActiveTexture(GL_TEXTURE0 + unit);
        gl->glBindTexture(GL_TEXTURE_2D, textures[unit]);
        gl->glUniform1i(gl->glGetUniformLocation(d->m_program, samplers[unit]), unit);
    }
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl->glDisableVertexAttribArray(0);
    gl->glDisableVertexAttribArray(1);
    gl->glUseProgram(0);
    gl->glActiveTexture(GL_TEXTURE0);
}

void QZQVideoShowWidget::prepareYUV()
{
    // Only before the first picture: after it the program exists or RGB pictures are shown.
    if (!context() || !d->gl || d->m_program || d->m_frameWidth)
        return;
    makeCurrent();
    if (!buildProgram())
        return;
    // Textures set up as an upload sets them, at the smallest size, so that the throwaway draw
    // needs what the first picture's draw will. The first picture allocates its own size.
    const int smallest = textureDimension(0);
    allocateYUV(smallest, smallest);
    drawYUV(1, 1);
    paintGL(); // the framebuffer holds the background again, as before
}

void QZQVideoShowWidget::paintGL()
{
    makeCurrent();
    QOpenGLFunctions_2_0* gl = d->gl;
    if (!gl)
        return;
    gl->glClearColor(d->m_bgColor.redF(), d->m_bgColor.greenF(), d->m_bgColor.blueF(), 1.0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    if (d->m_frameWidth && d->m_frameHeight) {
        const float sx = d->m_texScaleX, sy = d->m_texScaleY;
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (!d->m_bLastYUV && d->m_rgbTexture) {
            gl->glUseProgram(0);
            for (int unit = 2; unit >= 0; --unit) {
                gl->glActiveTexture(GL_TEXTURE0 + unit);
                if (unit)
                    gl->glDisable(GL_TEXTURE_2D);
            }
            gl->glEnable(GL_TEXTURE_2D);
            gl->glBindTexture(GL_TEXTURE_2D, d->m_rgbTexture);
            gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            gl->glColor4f(1, 1, 1, 1);
            gl->glBegin(GL_QUADS);
            gl->glTexCoord2f(0, 0);
            gl->glVertex2f(-1, 1);
            gl->glTexCoord2f(0, sy);
            gl->glVertex2f(-1, -1);
            gl->glTexCoord2f(sx, sy);
            gl->glVertex2f(1, -1);
            gl->glTexCoord2f(sx, 0);
            gl->glVertex2f(1, 1);
            gl->glEnd();
        } else if (d->m_bLastYUV && d->m_program) {
            drawYUV(sx, sy);
        }
    }
    gl->glFlush();
}

#pragma once
// An image watermark or overlay: decoded once (every frame of an animation),
// then cropped, masked, mirrored, sized, turned and faded for the picture size.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EditSettings.h"
#include "TextLayer.h"
#include "YuvBlend.h"

namespace wyc
{
namespace render
{

struct DecodedPicture {
    RgbaBitmap bitmap;
    int64_t durationUs = 100000;
    int fullW = 0, fullH = 0; // the file's own size; the bitmap may be smaller
};

// Largest side of a decoded picture: no output shows more of a watermark (a bigger picture
// is scaled down as it is decoded, and keeps its own size for the layout).
constexpr int kDecodedSide = 4096;

// Every picture of an image file (an animation gives several). False with a reason
// when the file holds no decodable picture.
// bytes: the file's content when it comes from memory (path is then unused).
bool decodePictures(const std::string& path, std::vector<DecodedPicture>& out, std::string& error,
                    int maxPictures = 300, const std::vector<uint8_t>* bytes = nullptr);

using PictureSet = std::vector<DecodedPicture>;
// The same, decoded once and shared by every layer that shows that picture (the preview
// and the conversion alike) while the file is unchanged. Null with a reason on failure.
std::shared_ptr<const PictureSet>
sharedPictures(const std::string& path, const std::shared_ptr<const std::vector<uint8_t>>& data,
               int maxPictures, std::string& error);

class ImageLayer
{
public:
    // Loads the picture and mask when their paths change; false when they cannot be decoded.
    bool load(const WatermarkImage& edits, std::string& error);
    // True when `edits` name the picture and mask this layer was loaded from (read or not).
    bool holds(const WatermarkImage& edits) const
    {
        return edits.file == m_file && edits.data == m_data && edits.maskFile == m_maskFile;
    }
    // Lays the layer out for the picture size (kept while nothing changes).
    void update(const WatermarkImage& edits, int picW, int picH);
    bool present() const { return m_pictures && m_w > 0; }
    bool visibleAt(uint64_t t) const;
    void draw(AVFrame* frame, uint64_t t);
    LayerBox box() const { return m_box; }

private:
    struct Prepared {
        RgbaBitmap rgba; // blend modes
        YuvaLayer yuva;  // alpha over
        int w = 0, h = 0;
    };
    void place(const Prepared& p, int& x, int& y) const;
    size_t pictureAt(uint64_t t) const;
    const Prepared& prepared(size_t index);

    std::string m_file, m_maskFile;
    std::shared_ptr<const std::vector<uint8_t>> m_data;
    std::shared_ptr<const PictureSet> m_pictures; // null or not empty
    std::shared_ptr<const PictureSet> m_mask;     // its first picture
    WatermarkImage m_edits;
    int m_w = 0, m_h = 0;
    std::map<size_t, Prepared> m_cache;
    LayerBox m_box;
};

} // namespace render
} // namespace wyc

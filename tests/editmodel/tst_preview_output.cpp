// The preview shows what the file gets: for every combination of aspect mode, crop mode,
// padding and rotation, the last value the editing player gave each renderer setting equals
// what the converter's settings writer leaves on a conversion-settings object for the
// configuration the edit model ends up holding.
#include <QtTest>

#include "EditFixture.h"
#include "QVideoEditingSettings.h"
#include "ZQConfigManager.h"

using namespace EditFixture;

namespace
{

// Renderer settings present on both sides: player call, converter call.
const std::pair<const char*, const char*> kSettings[] = {
    {"wyc_player_set_video_crop", "wyc_cfg_set_video_crop"},
    {"wyc_player_set_video_pad_and_color", "wyc_cfg_set_video_pad_and_color"},
    {"wyc_player_set_video_aspect_ratio", "wyc_cfg_set_video_aspect_ratio"},
    {"wyc_player_set_video_rotate", "wyc_cfg_set_video_rotate"},
    {"wyc_player_set_video_mirror", "wyc_cfg_set_video_mirror"},
    {"wyc_player_set_video_saturation", "wyc_cfg_set_video_saturation"},
    {"wyc_player_set_video_contrast", "wyc_cfg_set_video_contrast"},
    {"wyc_player_set_video_hue", "wyc_cfg_set_video_hue"},
    {"wyc_player_set_subtitle_text_font", "wyc_cfg_set_subtitle_text_font"},
    {"wyc_player_set_subtitle_text_size", "wyc_cfg_set_subtitle_text_size"},
    {"wyc_player_set_subtitle_text_margin_v", "wyc_cfg_set_subtitle_text_margin_v"},
    {"wyc_player_set_watermark_text_font", "wyc_cfg_set_watermark_text_font"},
    {"wyc_player_set_watermark_text_position", "wyc_cfg_set_watermark_text_position"},
    {"wyc_player_set_watermark_text_scale", "wyc_cfg_set_watermark_text_scale"},
};

} // namespace

// Qt Test runs settingsMatch once for each row that settingsMatch_data adds. Every run builds its
// own player and model, so neither carries settings into the next row.
class TestPreviewOutput : public QObject
{
    Q_OBJECT

private slots:
    void settingsMatch_data();
    void settingsMatch();
};

void TestPreviewOutput::settingsMatch_data()
{
    // The column types must be the ones QFETCH names in settingsMatch, unsigned for three and int
    // for the rotation, and each row streams its values in this column order.
    QTest::addColumn<unsigned>("aspectMode");
    QTest::addColumn<unsigned>("cropMode");
    QTest::addColumn<unsigned>("pad");
    QTest::addColumn<int>("rotation");
    // 5 aspect modes x 2 crop modes x 2 pad values x 2 rotations give 40 rows, with names such as
    // "aspect 3 crop 1 pad 0 rot 90".
    for (unsigned aspect = 0; aspect <= 4; ++aspect)
        for (unsigned crop = 0; crop <= 1; ++crop)
            for (unsigned pad = 0; pad <= 1; ++pad)
                for (int rotation : {0, 90})
                    QTest::addRow("aspect %u crop %u pad %u rot %d", aspect, crop, pad, rotation)
                        << aspect << crop << pad << rotation;
}

void TestPreviewOutput::settingsMatch()
{
    QFETCH(unsigned, aspectMode);
    QFETCH(unsigned, cropMode);
    QFETCH(unsigned, pad);
    QFETCH(int, rotation);
    Source src;
    src.width = 640;
    src.height = 480;
    src.aspectX = 4;
    src.aspectY = 3;
    describe(src);
    ZQPlayerManager player;
    QVideoEditingSettings model;
    model.setPlayerManager(&player);
    QVERIFY(open(player, 720, 576));

    VEEditConfig config;
    config.m_outputWidth = 720;
    config.m_outputHeight = 576;
    VECropSettings& c = config.m_cropSettings;
    c.m_aspectMode = aspectMode;
    c.m_cropMode = cropMode;
    c.m_pad = pad;
    c.m_rotation = rotation;
    c.m_mirror = 1;
    // The ratio follows the aspect mode: mode 2 takes the output size 720:576, mode 3 takes 16:9,
    // mode 4 takes 4:3, and modes 0 and 1 leave it at 0:0.
    c.m_ratioX = aspectMode == 3 ? 16 : aspectMode == 4 ? 4 : aspectMode == 2 ? 720 : 0;
    c.m_ratioY = aspectMode == 3 ? 9 : aspectMode == 4 ? 3 : aspectMode == 2 ? 576 : 0;
    // Four different bytes, so a channel swapped on one side only changes the value and fails the
    // comparison.
    c.m_padColor = 0xFF102030u;
    // Four different fractions show up a mixed-up field, and the rectangle stays inside the
    // picture: 0.1 + 0.7 = 0.8 across and 0.05 + 0.8 = 0.85 down.
    c.m_cropX = 0.1;
    c.m_cropY = 0.05;
    c.m_cropW = 0.7;
    c.m_cropH = 0.8;
    config.m_videoEffect.saturation = 140;
    config.m_videoEffect.contrast = 90;
    config.m_videoEffect.hue = 20;
    config.m_subtitleSettings.m_font = "@Vertical Sans";
    config.m_subtitleSettings.m_size = 24;
    config.m_watermark.m_textPart.m_text = "Mark";
    config.m_watermark.m_textPart.m_font = "@Mark Font";
    config.m_watermark.m_textPart.m_posX = 0.3;
    config.m_watermark.m_textPart.m_posY = 0.4;
    // The same position as in the configuration above, so code that asks the player for it gets
    // matching numbers.
    FakeReal::set("wyc_player_get_watermark_text_pos_x", 0.3);
    FakeReal::set("wyc_player_get_watermark_text_pos_y", 0.4);

    Log playerLog;
    model.setEditConfig(config);
    Log converterLog;
    VEEditConfig held;
    // The converter side gets what the model holds, not the local config, so a value the model
    // adjusts on the way in reaches both sides of the comparison.
    model.getEditConfig(held);
    // No object lives at this address; it is only a non-null handle to pass along and must not be
    // dereferenced.
    void* settings = reinterpret_cast<void*>(0x100);
    ZQConfigManager::setEditConfig(settings, held);

    for (const auto& pair : kSettings) {
        const QString shown = playerLog.last(pair.first);
        const QString written = converterLog.last(pair.second);
        // Without this check, a setting that neither side wrote would compare as two empty strings
        // and pass.
        QVERIFY2(!written.isEmpty(), pair.second);
        // A failed check returns from the function, so a row reports its first differing setting
        // and leaves the later ones unchecked.
        QVERIFY2(shown == written,
                 qPrintable(QString("%1: preview %2, output %3").arg(pair.first, shown, written)));
    }
}

QTEST_MAIN(TestPreviewOutput)
#include "tst_preview_output.moc"

#pragma once
#include <QImage>
#include <QString>

// Clips for the History player tests, made by ffmpeg once and cached in the build tree.
namespace PlayerFixtures
{

// 10 s at 10 fps, 320x180 (16:9), with a tone. Left half grey level 20 + 20 x second,
// right half 20 + 20 x (frame within the second).
QString secondsClip();
// A 2 s clip of another size, for opening in turn with secondsClip.
QString otherClip();
// A folder holding clip.mkv (one French dvd_subtitle track, an English and a Japanese
// "Commentary" audio track), clip.ass and clip.srt beside it.
QString subtitleFolder();
// A video with an .srt beside it but no embedded subtitle track.
QString noSubtitleClip();
// Audio only with two tracks: a very quiet one first, a loud one second.
QString twoTrackAudio();
// The first kilobytes of secondsClip: a file that cannot be opened.
QString truncatedClip();

// The second or frame index that a grey level of the picture stands for.
int indexForGrey(int grey);
// Second (left half) and frame within the second (right half) shown in a picture.
int secondIn(const QImage& picture);
int frameIn(const QImage& picture);

} // namespace PlayerFixtures

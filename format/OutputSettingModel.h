#pragma once
#include "QualitySet.h"
#include "VideoQuality.h"

#include <QString>
#include <QVector>

class QPlistRead;
struct FormatAllInfo;

// The output-parameter panel without its widgets: the eight option lists of the chosen
// profile with their current entries, the quality preset and how both follow from the
// catalogue and the stored values. The format dialog's panel shows one; start-up derives
// the program-wide output setting through one without building the dialog, so the two
// cannot disagree. User-interface thread only, like every field below.
class OutputSettingModel
{
public:
    // In the panel's signature order.
    enum List {
        VideoCodec,
        Resolution,
        FrameRate,
        VideoBitRate,
        AudioCodec,
        Channel,
        SampleRate,
        AudioBitRate,
        ListCount
    };
    struct Entry {
        QString text; // as shown
        QString raw;  // the catalogue's value for codecs and channels, empty otherwise
        bool operator==(const Entry& o) const { return text == o.text && raw == o.raw; }
    };
    struct Options {
        QVector<Entry> entries;
        int current = -1; // -1 only while empty

        QString text() const { return valid(current) ? entries[current].text : QString(); }
        QString raw() const { return valid(current) ? entries[current].raw : QString(); }
        bool valid(int i) const { return i >= 0 && i < entries.size(); }
        void select(int i)
        {
            if (valid(i))
                current = i;
        }
    };

    const Options& options(int list) const { return m_lists[list]; }
    // The user's pick in one list; an index out of range is ignored.
    void select(int list, int index) { m_lists[list].select(index); }

    // Loads the lists of a profile record (nothing for null), each at the profile's choice.
    void fill(const FormatAllInfo* info, QPlistRead* names);
    // Applies a quality preset: the stored custom values for Customized when there are
    // some, else the profile's lists for the current picks at the preset's bit rate.
    void setVideoQuality(VideoQuality quality);
    // Shows the stored custom values of a format; false when there are none (or lossless).
    bool setDefaultValue(const QString& formatId);
    // Selects each stored value its list holds; answers whether every one was found.
    bool applyStored(const QualitySet& set);
    void resetValue();
    // After the user picked `list`: the quality the picks now amount to, and the lists
    // reloaded when a codec, the resolution or the channel changed. Answers whether the
    // quality is to be reported (the preset is not Customized).
    bool picked(int list);

    QualitySet currentPicks() const;
    int signature() const;
    void rememberPicks() { m_lastSet = currentPicks(); }
    // A remembered pick the new lists no longer hold moves to the nearest one they do.
    void keepRemembered();

    bool onlyAudio() const { return m_onlyAudio; }
    QString category() const { return m_category; }
    QString formatId() const { return m_formatId; }
    VideoQuality videoQuality() const { return m_videoQuality; }
    VideoQuality changeQuality() const { return m_changeQuality; }
    int presetSignature() const { return m_presetSignature; }

    // The category and id the catalogue holds: the given ones, or the mode's default
    // format when the catalogue has no such profile (an older catalogue, an edited file).
    static void heldFormat(bool lossless, QString& category, QString& formatId);
    // Builds the program-wide output setting from the stored format, mode and quality,
    // with what the format dialog stores on the way, as the dialog's own first fill does.
    static void buildStoredSetting();

private:
    FormatAllInfo* queryNormal(const QString& videoCodec, const QString& resolution,
                               const QString& audioCodec, const QString& channel) const;
    FormatAllInfo* queryStored(const QualitySet& set) const;

    Options m_lists[ListCount];
    bool m_onlyAudio = false;
    QString m_category;
    QString m_formatId;
    QualitySet m_lastSet;
    // The shown text of the two codecs, the resolution and the channel after the last
    // fill that held them: a pick of the same text reloads nothing.
    QString m_filledText[ListCount];
    VideoQuality m_videoQuality = HighQuality;
    VideoQuality m_changeQuality = HighQuality;
    int m_presetSignature = 0;
};

#pragma once
// Helpers shared by the suites that run the editing player on the recording stand-in.
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "FakeCodec.h"
#include "FakeReal.h"
#include "VEEditConfig.h"
#include "ZQPlayerManager.h"

namespace EditFixture
{

// A source the stand-in describes: picture size, display aspect, duration, tracks.
struct Source {
    long long width = 1920, height = 1080;
    long long aspectX = 16, aspectY = 9;
    long long duration = 100000000; // 100 s
    bool video = true, audio = true;
};

inline void describe(const Source& s)
{
    FakeCodec::reset();
    FakeReal::reset();
    FakeCodec::hook("wyc_player_get_video_width", [=] { return s.width; });
    FakeCodec::hook("wyc_player_get_video_height", [=] { return s.height; });
    FakeCodec::hook("wyc_player_get_video_aspect_x", [=] { return s.aspectX; });
    FakeCodec::hook("wyc_player_get_video_aspect_y", [=] { return s.aspectY; });
    FakeCodec::hook("wyc_player_get_duration", [=] { return s.duration; });
    FakeCodec::hook("wyc_player_has_video", [=] { return (long long)s.video; });
    FakeCodec::hook("wyc_player_has_audio", [=] { return (long long)s.audio; });
}

// As describe(), with the stand-in's file reader describing the same picture (the editing
// dialog reads the file's size, length and video track before it opens the player).
inline void describeWithReader(const Source& s)
{
    describe(s);
    FakeCodec::hook("wyc_info_get_video_width", [=] { return s.width; });
    FakeCodec::hook("wyc_info_get_video_height", [=] { return s.height; });
    FakeCodec::hook("wyc_info_get_duration", [=] { return s.duration; });
    FakeCodec::hook("wyc_info_has_video", [=] { return (long long)s.video; });
    FakeCodec::hook("wyc_info_get_video_count", [=] { return s.video ? 1LL : 0LL; });
}

inline bool open(ZQPlayerManager& player, int outW = 0, int outH = 0)
{
    VEEditConfig config;
    config.m_outputWidth = outW;
    config.m_outputHeight = outH;
    return player.setPlayFile(QStringLiteral("/media/source.mp4"), config, 3, 0);
}

// The log from a point on: the stand-in keeps one log for the whole test.
struct Log {
    size_t mark = FakeCodec::calls().size();

    void restart() { mark = FakeCodec::calls().size(); }

    std::vector<std::string> all(const std::string& prefix = std::string()) const
    {
        const std::vector<std::string> every = FakeCodec::calls();
        std::vector<std::string> out;
        for (size_t i = mark; i < every.size(); ++i)
            if (every[i].compare(0, prefix.size(), prefix) == 0)
                out.push_back(every[i]);
        return out;
    }

    // Arguments (without the handle) of each call of one function.
    QStringList args(const std::string& function) const
    {
        QStringList out;
        for (const std::string& c : all(function + "(")) {
            QString a = QString::fromStdString(c.substr(function.size() + 1));
            a.chop(1);
            const int comma = a.indexOf(", ");
            out << (comma >= 0 ? a.mid(comma + 2) : QString());
        }
        return out;
    }

    QString last(const std::string& function) const
    {
        const QStringList every = args(function);
        return every.isEmpty() ? QString() : every.last();
    }

    int count(const std::string& function) const { return int(all(function + "(").size()); }

    // Whether each name first appears after the one before it.
    bool inOrder(const QStringList& expected, QString* missing) const
    {
        const QStringList calls = names();
        int at = -1;
        for (const QString& name : expected) {
            const int found = calls.indexOf(name, at + 1);
            if (found <= at) {
                *missing = name;
                return false;
            }
            at = found;
        }
        return true;
    }

    // Names of the calls in order, without their arguments.
    QStringList names(const std::string& prefix = "wyc_player_") const
    {
        QStringList out;
        for (const std::string& c : all(prefix))
            out << QString::fromStdString(c.substr(0, c.find('(')));
        return out;
    }
};

} // namespace EditFixture

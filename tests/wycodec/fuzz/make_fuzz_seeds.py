#!/usr/bin/env python3
"""Writes the seeds of the disc, merge and player fuzzers (run by hand; the seeds are kept
in the tree):
  disc_seeds/dvd.bin, bluray.bin: a one-title DVD and a one-playlist Blu-ray, packed as
    DiscFuzzOne reads them (a kind byte, then [file number][16-bit length][bytes] records); the
    Blu-ray's title (3 s) is longer than the library's read buffer, so that reading it seeks;
    bluray-clip-cut.bin: a 1 s Blu-ray with its clip information file cut in half
  merge_seeds/*.bin: two short clips, packed as MergeFuzzOne reads them
  player_seeds/*: short clips in a few containers"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common"))
import make_disc_fixtures as fx  # noqa: E402

DVD_FILES = ["VIDEO_TS/VIDEO_TS.IFO", "VIDEO_TS/VIDEO_TS.BUP", "VIDEO_TS/VTS_01_0.IFO",
             "VIDEO_TS/VTS_01_0.BUP", "VIDEO_TS/VTS_01_1.VOB", "VIDEO_TS/VTS_02_0.IFO",
             "VIDEO_TS/VTS_02_1.VOB"]
BD_FILES = ["BDMV/index.bdmv", "BDMV/MovieObject.bdmv", "BDMV/PLAYLIST/00001.mpls",
            "BDMV/PLAYLIST/00002.mpls", "BDMV/CLIPINF/00001.clpi", "BDMV/STREAM/00001.m2ts",
            "BDMV/CLIPINF/00002.clpi", "BDMV/STREAM/00002.m2ts"]


def pack(kind, root, names):
    out = bytes([kind])
    for number, name in enumerate(names):
        path = os.path.join(root, name)
        if not os.path.exists(path):
            continue
        data = open(path, "rb").read()
        for at in range(0, max(len(data), 1), 0xFFFF):
            part = data[at:at + 0xFFFF]
            out += bytes([number]) + struct.pack("<H", len(part)) + part
    return out


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y"] + list(args), check=True)


def dvd_seed(work):
    mpg = os.path.join(work, "t.mpg")
    ffmpeg("-f", "lavfi", "-i", "testsrc=size=720x576:rate=25:duration=1", "-f", "lavfi", "-i",
           "sine=frequency=440:sample_rate=48000:duration=1", "-target", "pal-dvd", "-b:v", "300k",
           "-maxrate", "600k", "-bufsize", "224k", "-b:a", "64k", "-ac", "2", mpg)
    folder = os.path.join(work, "DVD")
    xml = os.path.join(work, "dvd.xml")
    with open(xml, "w") as f:
        f.write('<dvdauthor dest="%s"><vmgm /><titleset><titles><video format="pal" />'
                '<audio lang="en" /><pgc><vob file="%s" chapters="0,0.5" /></pgc></titles>'
                '</titleset></dvdauthor>\n' % (folder, mpg))
    subprocess.run(["dvdauthor", "-x", xml], check=True, env=dict(os.environ, VIDEO_FORMAT="PAL"),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return pack(0, folder, DVD_FILES)


def bluray_seed(work, cut_clip=False, seconds=1):
    bdmv = os.path.join(work, "BD", "BDMV")
    for sub in ("STREAM", "CLIPINF", "PLAYLIST"):
        os.makedirs(os.path.join(bdmv, sub), exist_ok=True)
    m2ts = os.path.join(bdmv, "STREAM", "00001.m2ts")
    ffmpeg("-f", "lavfi", "-i", "testsrc2=size=160x90:rate=25:duration=%d" % seconds, "-f", "lavfi",
           "-i", "sine=frequency=440:sample_rate=48000:duration=%d" % seconds,
           "-metadata:s:a:0", "language=eng",
           "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "0", "-pix_fmt", "yuv420p",
           "-c:a", "ac3", "-b:a", "64k", "-ac", "2", "-f", "mpegts", "-mpegts_m2ts_mode", "1", m2ts)
    streams, keys, first = fx.bd_probe(m2ts)
    clpi = fx.bd_clpi(m2ts, streams, keys, first, seconds)
    with open(os.path.join(bdmv, "CLIPINF", "00001.clpi"), "wb") as f:
        f.write(clpi[:len(clpi) // 2] if cut_clip else clpi)
    with open(os.path.join(bdmv, "PLAYLIST", "00001.mpls"), "wb") as f:
        f.write(fx.bd_mpls("00001", streams, first, seconds, [0, 0.5]))
    with open(os.path.join(bdmv, "index.bdmv"), "wb") as f:
        f.write(fx.bd_index(1))
    with open(os.path.join(bdmv, "MovieObject.bdmv"), "wb") as f:
        f.write(fx.bd_movie_objects(1))
    return pack(1, os.path.dirname(bdmv), BD_FILES)


def clip(work, name, extra, seconds=1, size="96x64", tone=440):
    path = os.path.join(work, name)
    ffmpeg("-f", "lavfi", "-i", "testsrc2=size=%s:rate=25:duration=%d" % (size, seconds), "-f", "lavfi",
           "-i", "sine=frequency=%d:sample_rate=22050:duration=%d" % (tone, seconds), *extra, path)
    return open(path, "rb").read()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    work = tempfile.mkdtemp()
    try:
        seeds = {
            "disc_seeds/dvd.bin": dvd_seed(work),
            "disc_seeds/bluray.bin": bluray_seed(work, seconds=3),
            "disc_seeds/bluray-clip-cut.bin": bluray_seed(os.path.join(work, "cut"), cut_clip=True),
        }
        h264 = ["-c:v", "libx264", "-preset", "ultrafast", "-g", "10", "-pix_fmt", "yuv420p", "-c:a", "aac",
                "-b:a", "32k"]
        a = clip(work, "a.mp4", h264)
        b = clip(work, "b.mp4", h264, tone=880)
        c = clip(work, "c.mkv", ["-c:v", "mpeg4", "-c:a", "mp2"])
        seeds["merge_seeds/same.bin"] = struct.pack("<I", len(a)) + a + b
        seeds["merge_seeds/mixed.bin"] = struct.pack("<I", len(a)) + a + c
        seeds["player_seeds/s.mp4"] = clip(work, "p.mp4", h264, seconds=2)
        seeds["player_seeds/s.mkv"] = clip(work, "p.mkv", ["-c:v", "mpeg4", "-c:a", "mp2"], seconds=2)
        seeds["player_seeds/s.ts"] = clip(work, "p.ts", ["-c:v", "mpeg2video", "-c:a", "mp2"], seconds=2)
        for name, data in seeds.items():
            path = os.path.join(here, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            open(path, "wb").write(data)
            print(name, len(data))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()

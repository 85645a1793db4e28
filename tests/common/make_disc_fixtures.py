#!/usr/bin/env python3
"""Builds the disc fixtures of the codec library's tests into one folder.
dvd-long and bluray-long <dir> <seconds> make one long title for the benchmarks.

bluray <dir>: a Blu-ray folder written from scratch (Debian has no authoring tool),
  its UDF image, and copies marked as AACS and BD+ protected.
  00001.m2ts: 3 s, audio "eng" (440 Hz) and "fre" (880 Hz); playlist 00012, marks 0 and 1.5 s
  00002.m2ts: 2 s, audio "ger"; playlists 00003 and 00004 (a duplicate)

dvd <dir>: a DVD folder, its image and a copy whose second title is marked scrambled.
  titleset 1: title 1, 2 s, audio "en" (440 Hz) and "fr" (880 Hz), chapters at 0 and 1 s
  titleset 2: title 2, 5 s
  titleset 3: title 3, 5 s; title 4, two cells whose timestamps both start at 0

cd-images <dir>: cue sheets naming BINARY, WAVE and MP3 files (see cd_images).

dvd-late <dir>: LATEAUDIODVD, one title of two cells: 8 s of video alone (more than the
  demuxer's probe reads), then 3 s with audio "en" (550 Hz).
"""
import os
import shutil
import subprocess
import sys


def run(*args):
    subprocess.run(list(args), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def clip(path, seconds, tones, colour):
    args = ["ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
            "testsrc=size=720x576:rate=25:duration=%d" % seconds]
    for t in tones:
        args += ["-f", "lavfi", "-i", "sine=frequency=%d:sample_rate=48000:duration=%d" % (t, seconds)]
    args += ["-map", "0:v"]
    for n in range(len(tones)):
        args += ["-map", "%d:a" % (n + 1)]
    args += ["-vf", "drawbox=c=%s:t=40" % colour, "-target", "pal-dvd", "-b:v", "1500k",
             "-maxrate", "4000k", "-bufsize", "1835k", "-b:a", "128k", "-ac", "2", path]
    run(*args)


def scramble(path):
    """Sets the PES scrambling-control bits of every audio and video packet of a VOB."""
    data = bytearray(open(path, "rb").read())
    for base in range(0, len(data) - 2047, 2048):
        if data[base:base + 4] != b"\x00\x00\x01\xba":
            continue
        pos = base + 14 + (data[base + 13] & 7)
        end = base + 2048
        while pos + 6 <= end and data[pos:pos + 3] == b"\x00\x00\x01":
            sid = data[pos + 3]
            length = (data[pos + 4] << 8) | data[pos + 5]
            if sid == 0xE0 or 0xC0 <= sid <= 0xDF or sid == 0xBD:
                data[pos + 6] = (data[pos + 6] & 0xCF) | 0x10
            pos += 6 + length
    open(path, "wb").write(data)


def dvd(out):
    work = os.path.join(out, "dvd-src")
    os.makedirs(work, exist_ok=True)
    clip(os.path.join(work, "t1.mpg"), 2, [440, 880], "red")
    clip(os.path.join(work, "t2.mpg"), 5, [440], "green")
    clip(os.path.join(work, "t3.mpg"), 5, [660], "blue")
    clip(os.path.join(work, "c1.mpg"), 2, [550], "yellow")
    clip(os.path.join(work, "c2.mpg"), 3, [550], "white")
    xml = os.path.join(work, "dvd.xml")
    folder = os.path.join(out, "MYFOLDERDVD")
    shutil.rmtree(folder, ignore_errors=True)
    with open(xml, "w") as f:
        f.write("""<dvdauthor dest="%s">
 <vmgm />
 <titleset><titles>
  <video format="pal" /><audio lang="en" /><audio lang="fr" />
  <pgc><vob file="%s/t1.mpg" chapters="0,1.0" /></pgc>
 </titles></titleset>
 <titleset><titles>
  <video format="pal" /><audio lang="de" />
  <pgc><vob file="%s/t2.mpg" chapters="0,2.0,4.0" /></pgc>
 </titles></titleset>
 <titleset><titles>
  <video format="pal" /><audio lang="it" />
  <pgc><vob file="%s/t3.mpg" /></pgc>
  <pgc><vob file="%s/c1.mpg" /><vob file="%s/c2.mpg" /></pgc>
 </titles></titleset>
</dvdauthor>
""" % (folder, work, work, work, work, work))
    env = dict(os.environ, VIDEO_FORMAT="PAL")
    subprocess.run(["dvdauthor", "-x", xml], check=True, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    run("genisoimage", "-quiet", "-dvd-video", "-V", "TESTDVD", "-o", os.path.join(out, "testdvd.iso"), folder)
    prot = os.path.join(out, "PROTECTEDDVD")
    shutil.rmtree(prot, ignore_errors=True)
    shutil.copytree(folder, prot)
    scramble(os.path.join(prot, "VIDEO_TS", "VTS_02_1.VOB"))
    shutil.rmtree(work)


def dvd_late(out):
    work = os.path.join(out, "dvd-late-src")
    os.makedirs(work, exist_ok=True)
    silent = os.path.join(work, "silent.mpg")
    # Noise keeps the picture from compressing, so the first cell outgrows the probe.
    run("ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=720x576:rate=25:duration=8",
        "-vf", "noise=alls=80:allf=t+u", "-target", "pal-dvd", "-an", "-b:v", "8000k",
        "-maxrate", "9000k", silent)
    clip(os.path.join(work, "sound.mpg"), 3, [550], "white")
    folder = os.path.join(out, "LATEAUDIODVD")
    shutil.rmtree(folder, ignore_errors=True)
    xml = os.path.join(work, "late.xml")
    with open(xml, "w") as f:
        f.write('<dvdauthor dest="%s"><vmgm /><titleset><titles><video format="pal" />'
                '<audio lang="en" /><pgc><vob file="%s" /><vob file="%s/sound.mpg" /></pgc>'
                '</titles></titleset></dvdauthor>\n' % (folder, silent, work))
    subprocess.run(["dvdauthor", "-x", xml], check=True, env=dict(os.environ, VIDEO_FORMAT="PAL"),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(work)


def be(value, size):
    return int(value).to_bytes(size, "big")


def bd_clip(path, seconds, tones, langs):
    args = ["ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
            "testsrc2=size=640x360:rate=25:duration=%d" % seconds]
    for t in tones:
        args += ["-f", "lavfi", "-i", "sine=frequency=%d:sample_rate=48000:duration=%d" % (t, seconds)]
    args += ["-map", "0:v"]
    for n in range(len(tones)):
        args += ["-map", "%d:a" % (n + 1)]
    for n, lang in enumerate(langs):
        args += ["-metadata:s:a:%d" % n, "language=" + lang]
    args += ["-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "0", "-pix_fmt", "yuv420p",
             "-c:a", "ac3", "-b:a", "128k", "-ac", "2", "-f", "mpegts", "-mpegts_m2ts_mode", "1", path]
    run(*args)


def bd_probe(path):
    """PIDs and languages of the streams, the key frames (source packet, PTS) and the
    first video PTS, as ffprobe reads them."""
    import json
    out = subprocess.run(["ffprobe", "-v", "error", "-show_streams", "-show_packets", "-of", "json", path],
                         check=True, stdout=subprocess.PIPE).stdout
    info = json.loads(out)
    streams = []
    for st in info["streams"]:
        streams.append((st["codec_type"], int(st["id"], 16), st.get("tags", {}).get("language", "und")))
    video = [s for s in info["streams"] if s["codec_type"] == "video"][0]["index"]
    keys = []
    first = None
    for p in info["packets"]:
        if p["stream_index"] != video or "pts" not in p:
            continue
        pts = int(p["pts"])
        first = pts if first is None else min(first, pts)
        if "K" in p.get("flags", ""):
            keys.append((int(p["pos"]) // 192, pts))
    return streams, keys, first


def bd_attr(kind, lang):
    if kind == "video":
        return bytes([5, 0x1B, 0x53, 0x30, 0, 0])           # H.264, 720p, 25 Hz
    return bytes([5, 0x81, 0x31]) + lang.encode()[:3]       # AC-3, stereo, 48 kHz


def bd_clpi(m2ts, streams, keys, first, seconds):
    packets = os.path.getsize(m2ts) // 192
    start45 = first // 2
    clipinfo = (be(0, 2) + bytes([1, 1]) + be(0, 4) + be(48000000, 4) + be(packets, 4) + bytes(128) +
                be(30, 2) + bytes([0x80]) + b"HDMV" + bytes(25))
    clipinfo = be(len(clipinfo), 4) + clipinfo
    video_pid = [pid for kind, pid, _ in streams if kind == "video"][0]
    seq = (bytes([0, 1]) + be(0, 4) + bytes([1, 0]) + be(video_pid, 2) + be(0, 4) + be(start45, 4) +
           be(start45 + seconds * 45000, 4))
    seq = be(len(seq), 4) + seq
    prog = bytes([0, 1]) + be(0, 4) + be(0x100, 2) + bytes([len(streams), 0])
    for kind, pid, lang in streams:
        prog += be(pid, 2) + bd_attr(kind, lang)
    prog = be(len(prog), 4) + prog
    # EP map of the key frames: a coarse entry wherever the high bits change.
    coarse, fine = [], []
    for n, (spn, pts) in enumerate(keys):
        if not coarse or coarse[-1][1] != (pts >> 19) or (coarse[-1][2] >> 17) != (spn >> 17):
            coarse.append((n, pts >> 19, spn))
        fine.append(((pts >> 9) & 0x7FF, spn & 0x1FFFF))
    stream_map = be(4 + 8 * len(coarse), 4)
    for ref, pts, spn in coarse:
        stream_map += be((ref << 14) | (pts & 0x3FFF), 4) + be(spn, 4)
    for pts, spn in fine:
        stream_map += be((pts << 17) | spn, 4)
    ep_map = bytes([0, 1]) + be(video_pid, 2) + be((1 << 34) | (len(coarse) << 18) | len(fine), 6) + be(14, 4)
    ep_map += stream_map
    cpi = be(1, 2) + ep_map
    cpi = be(len(cpi), 4) + cpi
    marks = be(0, 4)
    seq_at = 40 + len(clipinfo)
    prog_at = seq_at + len(seq)
    cpi_at = prog_at + len(prog)
    mark_at = cpi_at + len(cpi)
    head = b"HDMV0200" + be(seq_at, 4) + be(prog_at, 4) + be(cpi_at, 4) + be(mark_at, 4) + be(0, 4)
    return head + bytes(40 - len(head)) + clipinfo + seq + prog + cpi + marks


def bd_mpls(clip, streams, first, seconds, marks):
    in45 = first // 2
    out45 = in45 + seconds * 45000
    stn = bytes(2) + bytes([sum(1 for s in streams if s[0] == "video"),
                            sum(1 for s in streams if s[0] == "audio"), 0, 0, 0, 0, 0]) + bytes(5)
    for want in ("video", "audio"):
        for kind, pid, lang in streams:
            if kind == want:
                stn += bytes([9, 1]) + be(pid, 2) + bytes(6) + bd_attr(kind, lang)
    stn = be(len(stn), 2) + stn
    item = clip.encode() + b"M2TS" + be(1, 2) + bytes([0]) + be(in45, 4) + be(out45, 4) + bytes(8) + bytes(4) + stn
    item = be(len(item), 2) + item
    playlist = bytes(2) + be(1, 2) + be(0, 2) + item
    playlist = be(len(playlist), 4) + playlist
    mark = be(len(marks), 2)
    for t in marks:
        mark += bytes([0, 1]) + be(0, 2) + be(in45 + int(t * 45000), 4) + be(0xFFFF, 2) + be(0, 4)
    mark = be(len(mark), 4) + mark
    appinfo = bytes([0, 1]) + bytes(2) + bytes(8) + bytes(2)
    appinfo = be(len(appinfo), 4) + appinfo
    list_at = 40 + len(appinfo)
    head = b"MPLS0200" + be(list_at, 4) + be(list_at + len(playlist), 4) + be(0, 4) + bytes(20)
    return head + appinfo + playlist + mark


def bd_index(titles):
    appinfo = be(34, 4) + bytes(2) + bytes(32)
    obj = lambda ref: be(1 << 30, 4) + be(0, 2) + be(ref, 2) + be(0, 4)
    index = obj(0) + obj(0) + be(titles, 2)
    for n in range(titles):
        index += be(1 << 30, 4) + be(0, 2) + be(n, 2) + be(0, 4)
    index = be(len(index), 4) + index
    head = b"INDX0200" + be(40 + len(appinfo), 4) + be(0, 4) + bytes(24)
    return head + appinfo + index


def bd_movie_objects(count):
    objects = be(count, 2) + b"".join(be(0, 2) + be(0, 2) for _ in range(count))
    return b"MOBJ0200" + be(0, 4) + bytes(28) + be(len(objects) + 4, 4) + be(0, 4) + objects


def bluray(out):
    root = os.path.join(out, "TESTBDFOLDER")
    shutil.rmtree(root, ignore_errors=True)
    bdmv = os.path.join(root, "BDMV")
    for sub in ("STREAM", "CLIPINF", "PLAYLIST", "META/DL", "BACKUP", "AUXDATA", "BDJO", "JAR"):
        os.makedirs(os.path.join(bdmv, sub), exist_ok=True)
    clips = {"00001": (3, [440, 880], ["eng", "fre"]), "00002": (2, [660], ["ger"])}
    playlists = {"00012": ("00001", [0, 1.5]), "00003": ("00002", [0]), "00004": ("00002", [0])}
    probed = {}
    for clip, (seconds, tones, langs) in clips.items():
        m2ts = os.path.join(bdmv, "STREAM", clip + ".m2ts")
        bd_clip(m2ts, seconds, tones, langs)
        streams, keys, first = bd_probe(m2ts)
        probed[clip] = (streams, first, seconds)
        with open(os.path.join(bdmv, "CLIPINF", clip + ".clpi"), "wb") as f:
            f.write(bd_clpi(m2ts, streams, keys, first, seconds))
    for name, (clip, marks) in playlists.items():
        streams, first, seconds = probed[clip]
        with open(os.path.join(bdmv, "PLAYLIST", name + ".mpls"), "wb") as f:
            f.write(bd_mpls(clip, streams, first, seconds, marks))
    with open(os.path.join(bdmv, "index.bdmv"), "wb") as f:
        f.write(bd_index(2))
    with open(os.path.join(bdmv, "MovieObject.bdmv"), "wb") as f:
        f.write(bd_movie_objects(2))
    with open(os.path.join(bdmv, "META", "DL", "bdmt_eng.xml"), "w") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n'
                '<disclib xmlns="urn:BDA:bdmv;disclib" xmlns:di="urn:BDA:bdmv;discinfo">'
                '<di:discinfo><di:title><di:name>TESTBD</di:name></di:title>'
                '<di:language>eng</di:language></di:discinfo></disclib>\n')
    for name in ("index.bdmv", "MovieObject.bdmv"):
        shutil.copy(os.path.join(bdmv, name), os.path.join(bdmv, "BACKUP", name))
    run("genisoimage", "-quiet", "-udf", "-V", "TESTBD", "-o", os.path.join(out, "testbd.iso"), root)
    # The bare folder keeps no disc name of its own: its name is the folder's.
    bare = os.path.join(out, "MYBDFOLDER")
    shutil.rmtree(bare, ignore_errors=True)
    shutil.copytree(root, bare)
    shutil.rmtree(os.path.join(bare, "BDMV", "META"))
    # BD+ comes with AACS: libbluray looks for BD+ only on an AACS disc.
    for name, markers in {"AACSBD": ["AACS/Unit_Key_RO.inf"], "BDPLUSBD": ["AACS/Unit_Key_RO.inf", "BDSVM/00000.svm"]}.items():
        copy = os.path.join(out, name)
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(root, copy)
        for marker in markers:
            os.makedirs(os.path.dirname(os.path.join(copy, marker)), exist_ok=True)
            with open(os.path.join(copy, marker), "wb") as f:
                f.write(bytes(64))


def cd_tracks():
    """Three tracks of 2 s at 440, 660 and 880 Hz as CD audio (s16le stereo 44.1 kHz)."""
    return [subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                            "sine=frequency=%d:sample_rate=44100:duration=2" % tone, "-ac", "2",
                            "-f", "s16le", "-"], check=True, stdout=subprocess.PIPE).stdout
            for tone in (440, 660, 880)]


def cd(out):
    """An audio CD as .bin/.cue: three tracks of 2 s at 440, 660 and 880 Hz, and cue
    sheets that name data files outside their folder."""
    folder = os.path.join(out, "MYAUDIOCD")
    os.makedirs(folder, exist_ok=True)
    pcm = b"".join(cd_tracks())
    with open(os.path.join(folder, "disc.bin"), "wb") as f:
        f.write(pcm)
    tracks = "".join("  TRACK %02d AUDIO\n    INDEX 01 00:%02d:00\n" % (n + 1, 2 * n) for n in range(3))
    with open(os.path.join(folder, "disc.cue"), "w") as f:
        f.write('FILE "disc.bin" BINARY\n' + tracks)
    with open(os.path.join(folder, "up.cue"), "w") as f:
        f.write('FILE "../MYAUDIOCD/disc.bin" BINARY\n' + tracks)
    with open(os.path.join(folder, "absolute.cue"), "w") as f:
        f.write('FILE "%s" BINARY\n' % os.path.join(folder, "disc.bin") + tracks)


def cd_images(out):
    """IMAGES: the tracks of `cd` behind cue sheets of each kind of data file.
    disc.bin is the disc's samples, the reference.
    other.cue: disc.bin (BINARY), a name other than the sheet's.
    whole.cue: whole.wav (WAVE), beside a silent whole.bin of the same name.
    tracks.cue: t1.wav, t2.wav, t3.wav, one WAVE file per track.
    mp3.cue: whole.mp3 (MP3).
    link.cue: link.bin, a symbolic link to disc.bin; data.cue: a data track."""
    folder = os.path.join(out, "IMAGES")
    os.makedirs(folder, exist_ok=True)
    parts = cd_tracks()
    pcm = b"".join(parts)

    def write(name, data, mode="wb"):
        with open(os.path.join(folder, name), mode) as f:
            f.write(data)

    def encode(data, name, *codec):
        subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "s16le", "-ar", "44100",
                        "-ac", "2", "-i", "-"] + list(codec) + [os.path.join(folder, name)],
                       input=data, check=True)

    one_file = "".join("  TRACK %02d AUDIO\n    INDEX 01 00:%02d:00\n" % (n + 1, 2 * n)
                       for n in range(3))
    write("disc.bin", pcm)
    write("other.cue", 'FILE "disc.bin" BINARY\n' + one_file, "w")
    encode(pcm, "whole.wav")
    write("whole.bin", bytes(len(pcm)))
    write("whole.cue", 'FILE "whole.wav" WAVE\n' + one_file, "w")
    for n, part in enumerate(parts):
        encode(part, "t%d.wav" % (n + 1))
    write("tracks.cue", "".join('FILE "t%d.wav" WAVE\n  TRACK %02d AUDIO\n    INDEX 01 00:00:00\n'
                                % (n + 1, n + 1) for n in range(3)), "w")
    encode(pcm, "whole.mp3", "-c:a", "libmp3lame", "-b:a", "192k")
    write("mp3.cue", 'FILE "whole.mp3" MP3\n' + one_file, "w")
    if os.path.lexists(os.path.join(folder, "link.bin")):
        os.remove(os.path.join(folder, "link.bin"))
    os.symlink("disc.bin", os.path.join(folder, "link.bin"))
    write("link.cue", 'FILE "link.bin" BINARY\n' + one_file, "w")
    write("data.cue", 'FILE "disc.bin" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n', "w")


def dvd_long(out, seconds):
    """For benchmarks: LONGDVD, one title of `seconds`."""
    work = os.path.join(out, "dvd-long-src")
    os.makedirs(work, exist_ok=True)
    clip(os.path.join(work, "long.mpg"), seconds, [440], "red")
    folder = os.path.join(out, "LONGDVD")
    shutil.rmtree(folder, ignore_errors=True)
    xml = os.path.join(work, "dvd.xml")
    with open(xml, "w") as f:
        f.write('<dvdauthor dest="%s"><vmgm /><titleset><titles><video format="pal" />'
                '<pgc><vob file="%s/long.mpg" /></pgc></titles></titleset></dvdauthor>\n' % (folder, work))
    subprocess.run(["dvdauthor", "-x", xml], check=True, env=dict(os.environ, VIDEO_FORMAT="PAL"),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(work)


def bluray_long(out, seconds):
    """For benchmarks: LONGBD, playlist 00001 of one clip of `seconds`."""
    bdmv = os.path.join(out, "LONGBD", "BDMV")
    shutil.rmtree(os.path.dirname(bdmv), ignore_errors=True)
    for sub in ("STREAM", "CLIPINF", "PLAYLIST"):
        os.makedirs(os.path.join(bdmv, sub), exist_ok=True)
    m2ts = os.path.join(bdmv, "STREAM", "00001.m2ts")
    bd_clip(m2ts, seconds, [440], ["eng"])
    streams, keys, first = bd_probe(m2ts)
    with open(os.path.join(bdmv, "CLIPINF", "00001.clpi"), "wb") as f:
        f.write(bd_clpi(m2ts, streams, keys, first, seconds))
    with open(os.path.join(bdmv, "PLAYLIST", "00001.mpls"), "wb") as f:
        f.write(bd_mpls("00001", streams, first, seconds, [0]))
    with open(os.path.join(bdmv, "index.bdmv"), "wb") as f:
        f.write(bd_index(1))
    with open(os.path.join(bdmv, "MovieObject.bdmv"), "wb") as f:
        f.write(bd_movie_objects(1))


def main():
    what, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    if what in ("dvd-long", "bluray-long"):
        (dvd_long if what == "dvd-long" else bluray_long)(out, int(sys.argv[3]))
        return
    {"dvd": dvd, "dvd-late": dvd_late, "bluray": bluray, "cd": cd, "cd-images": cd_images}[what](out)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Builds the disc fixtures of the codec library's tests into one folder.

dvd <dir>: a DVD folder, its image and a copy whose second title is marked scrambled.
  titleset 1: title 1, 2 s, audio "en" (440 Hz) and "fr" (880 Hz), chapters at 0 and 1 s
  titleset 2: title 2, 5 s
  titleset 3: title 3, 5 s; title 4, two cells whose timestamps both start at 0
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


def main():
    what, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    {"dvd": dvd}[what](out)


if __name__ == "__main__":
    main()

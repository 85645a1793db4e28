"""Loads both profile catalogues with plistlib, checks the rules the program relies on,
and prints them as one JSON document for the encoding tests. Exit status 1 on a fault."""
import json
import plistlib
import sys

VIDEO = {"H264", "H265", "MP4V", "Xvid", "DIVX", "mp43", "WMV1", "WMV2", "flv1", "H263", "MJPG",
         "mpg1", "mp2v", "VP8", "VP9", "OGV"}
AUDIO = {"AAC", "MP3", "AC3", "OGG", "flac", "alac", "PCM", "pcmb", "in24", "wma1", "wma2", "MP2A"}
errors = []


def fail(where, what):
    errors.append(f"{where}: {what}")


def entries(text):
    return [e.strip() for e in text.split(",") if e.strip()]


def codec_key(code):
    return code + " " if len(code) == 3 else code


def check_strings(node, where):
    if isinstance(node, dict):
        for k, v in node.items():
            check_strings(v, f"{where}/{k}")
    elif isinstance(node, list):
        for i, v in enumerate(node):
            check_strings(v, f"{where}[{i}]")
    elif not isinstance(node, str):
        fail(where, f"value is {type(node).__name__}, not a string")


def check_list(where, text, offer_auto):
    items = entries(text)
    if len(items) + (1 if offer_auto else 0) > 16:
        fail(where, f"{len(items)} entries; a preset index has 4 bits")
    return items


def check_profile(cat, p, codecs, lossless):
    base = p.get("baseinfo", {})
    where = f"{cat}/{base.get('id', '?')}"
    for key in ("title", "id", "ext", "icon", "auto"):
        if key not in base:
            fail(where, f"baseinfo lacks {key}")
    if len(base.get("title", "")) > 15:
        fail(where, "title longer than 15 characters")
    auto = base.get("auto") == "1"
    ve = p.get("videoencoders")
    allowed_v = {"Original"} if lossless else VIDEO
    allowed_a = {"Original"} if lossless else AUDIO
    audio_codecs = entries(p.get("audioencoders", {}).get("supports", ""))
    if cat == "General Audio" and ve is not None:
        fail(where, "audio-only profile has videoencoders")
    if ve:
        vcodecs = check_list(where + " video codecs", ve.get("supports", ""), auto)
        if ve.get("default", "").strip() not in vcodecs:
            fail(where, "default video codec not offered")
        flt = ve.get("filter", "")
        groups = {}
        for group in filter(None, flt.split("|")):
            groups[group[:group.index(":")] if ":" in group else group] = entries(group.split(":", 1)[-1])
        if not lossless:
            for v in vcodecs:
                if v not in groups:
                    fail(where, f"filter has no group for {v}")
                    continue
                # the reader takes the first occurrence of the code anywhere in the text
                start = flt.find(v)
                if not (start == 0 or flt[start - 1] == "|") or flt[start + len(v)] != ":":
                    fail(where, f"{v} occurs inside another code of the filter")
            for v, auds in groups.items():
                audio_codecs += [a for a in auds if a not in audio_codecs]
        params = p.get("videoparams", [])
        for v in vcodecs:
            if v not in allowed_v:
                fail(where, f"video codec {v} cannot be encoded")
            if codec_key(v) not in codecs:
                fail(where, f"no display name for {v}")
            rows = [e for e in params if e.get("fourcc", "").strip() == v]
            if not rows:
                fail(where, f"no videoparams for {v}")
            check_list(where + f" {v} resolutions", ",".join(e.get("resolution", "") for e in rows), auto)
        default_rows = [e for e in params if e.get("fourcc", "").strip() == ve.get("default", "").strip()]
        if p.get("resolution", {}).get("default") not in [e.get("resolution") for e in default_rows]:
            fail(where, "default resolution has no entry for the default codec")
        for e in params:
            w = f"{where} {e.get('fourcc')} {e.get('resolution')}"
            res = e.get("resolution", "")
            if res not in ("Original",) and not (res.count("*") == 1 and all(x.isdigit() for x in res.split("*"))):
                fail(w, "resolution is neither Original nor W*H")
            fr = e.get("framerate", {})
            rates = check_list(w + " frame rates", fr.get("supports", ""), auto)
            if fr.get("default", "") not in rates:
                fail(w, "default frame rate not offered")
            vb = e.get("videobitrate", {})
            rates = check_list(w + " bit rates", vb.get("supports", ""), auto)
            for k in ("default", "low", "high"):
                if vb.get(k, "") not in rates:
                    fail(w, f"video bit rate {k} not offered")
            if not lossless and len({vb.get('low'), vb.get('default'), vb.get('high')}) != 3:
                fail(w, "low, default and high bit rates are not distinct")
    elif cat != "General Audio":
        fail(where, "video category profile without videoencoders")
    check_list(where + " audio codecs", ",".join(audio_codecs), auto)
    aparams = p.get("audioparams", [])
    for a in audio_codecs:
        if a not in allowed_a:
            fail(where, f"audio codec {a} cannot be encoded")
        if codec_key(a) not in codecs:
            fail(where, f"no display name for {a}")
        rows = [e for e in aparams if e.get("fourcc", "").strip() == a]
        if not rows:
            fail(where, f"no audioparams for {a}")
        channels = [e.get("channel") for e in rows]
        check_list(where + f" {a} channels", ",".join(channels), auto)
    default_audio = p.get("audioencoders", {}).get("default", "").strip()
    if ve and ve.get("filter"):
        flt = ve["filter"]
        v = ve.get("default", "").strip()
        group = flt[flt.find(v) + len(v) + 1:].split("|")[0]
        default_audio = entries(group)[0] if entries(group) else ""
    if p.get("channels", {}).get("default") not in [e.get("channel") for e in aparams if e.get("fourcc", "").strip() == default_audio]:
        fail(where, f"default channel has no entry for {default_audio}")
    for e in aparams:
        w = f"{where} {e.get('fourcc')} {e.get('channel')}"
        sr = e.get("samplerate", {})
        if sr.get("default", "") not in check_list(w + " sample rates", sr.get("supports", ""), auto):
            fail(w, "default sample rate not offered")
        ab = e.get("audiobitrate", {})
        rates = check_list(w + " bit rates", ab.get("supports", ""), auto)
        for k in ("default", "high", "low"):
            if ab.get(k, "") not in rates:
                fail(w, f"audio bit rate {k} not offered")


def check(path, lossless, ids):
    raw = open(path, "rb").read()
    if any(b > 127 for b in raw):
        fail(path, "not plain ASCII")
    cat = plistlib.loads(raw)
    check_strings(cat, path)
    cats = cat.get("Categories", [])
    if len(cats) > (2 if lossless else 6):
        fail(path, f"{len(cats)} categories do not fit the tab strip")
    codecs = cat.get("Codecs", {})
    for c in cats:
        for p in cat.get(c, []):
            pid = p.get("baseinfo", {}).get("id")
            if pid in ids:
                fail(path, f"id {pid} used twice")
            ids.add(pid)
            check_profile(c, p, codecs, lossless)
    return cat


def has(cat, category, pid):
    return any(p["baseinfo"]["id"] == pid for p in cat.get(category, []))


ids = set()
normal = check(sys.argv[1], False, ids)
lossless = check(sys.argv[2], True, ids)
for cat, category, pid in ((normal, "General Video", "4000"), (normal, "Devices", "1136"),
                           (lossless, "General Video", "3000")):
    if not has(cat, category, pid):
        fail(category, f"default profile {pid} missing")
original = [p for p in lossless.get("General Video", []) if p["baseinfo"].get("title") == "Original"]
if not original or original[0]["baseinfo"].get("ext") != "":
    fail("lossless", "no Original profile with an empty ext")
if errors:
    sys.stderr.write("\n".join(errors) + "\n")
    sys.exit(1)
json.dump({"normal": normal, "lossless": lossless}, sys.stdout)

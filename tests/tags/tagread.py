#!/usr/bin/env python3
"""Prints the tags of one file as JSON, read by mutagen (an independent reader)."""
import base64
import hashlib
import json
import sys

import mutagen
from mutagen.apev2 import APEv2, APENoHeaderError
from mutagen.id3 import ID3, ID3NoHeaderError


def text(v):
    return v if isinstance(v, str) else str(v)


def pictures(path):
    """Every picture of the file in file order: type, MIME type, description, data."""
    from mutagen.flac import Picture
    f = mutagen.File(path)
    found = []
    name = type(f).__name__
    if name == "MP3":
        tag = ID3(path, translate=False)
        for frame in tag.getall("APIC"):
            found.append((int(frame.type), frame.mime, frame.desc, bytes(frame.data)))
    elif name == "FLAC":
        for p in f.pictures:
            found.append((p.type, p.mime, p.desc, p.data, [p.width, p.height, p.depth]))
    elif name == "MP4":
        for c in (f.tags or {}).get("covr", []):
            found.append((int(c.imageformat), "", "", bytes(c)))
    elif name == "OggVorbis":
        for v in (f.tags or {}).get("metadata_block_picture", []):
            p = Picture(base64.b64decode(v))
            found.append((p.type, p.mime, p.desc, p.data, [p.width, p.height, p.depth]))
    elif name == "ASF":
        for a in (f.tags or {}).get("WM/Picture", []):
            v = bytes(a.value)
            kind, size = v[0], int.from_bytes(v[1:5], "little")
            texts, at = [], 5
            for _ in range(2):
                end = at
                while v[end:end + 2] != b"\0\0":
                    end += 2
                texts.append(v[at:end].decode("utf-16-le"))
                at = end + 2
            found.append((kind, texts[0], texts[1], v[at:at + size]))
    out = []
    for p in found:
        one = {"type": p[0], "mime": p[1], "desc": p[2], "len": len(p[3]),
               "sha1": hashlib.sha1(p[3]).hexdigest()}
        if len(p) > 4:
            one["size"] = p[4]
        out.append(one)
    return out


def main(path, kind):
    out = {}
    if kind == "pictures":
        print(json.dumps(pictures(path)))
        return
    if kind == "id3":
        try:
            tag = ID3(path, translate=False)
        except ID3NoHeaderError:
            print(json.dumps(None))
            return
        out["version"] = list(tag.version)
        frames = {}
        for key, frame in tag.items():
            fid = frame.FrameID
            if fid == "APIC":
                frames.setdefault(fid, []).append({"mime": frame.mime, "type": int(frame.type),
                                                   "desc": frame.desc, "len": len(frame.data)})
            elif fid in ("COMM", "USLT"):
                frames.setdefault(fid, []).append({"lang": frame.lang, "desc": frame.desc,
                                                   "text": text(frame.text if fid == "USLT" else frame.text[0])})
            elif fid == "CHAP":
                frames.setdefault(fid, []).append({"id": frame.element_id, "start": frame.start_time,
                                                   "end": frame.end_time,
                                                   "sub": [text(f) for f in frame.sub_frames.values()]})
            elif fid == "CTOC":
                frames.setdefault(fid, []).append({"id": frame.element_id,
                                                   "children": list(frame.child_element_ids)})
            elif hasattr(frame, "text"):
                frames.setdefault(fid, []).append(text(frame.text[0]) if frame.text else "")
            else:
                frames.setdefault(fid, []).append(base64.b64encode(bytes(frame._writeData())).decode())
        out["frames"] = frames
    elif kind == "ape":
        try:
            tag = APEv2(path)
        except APENoHeaderError:
            print(json.dumps(None))
            return
        for key, value in tag.items():
            if value.kind == 1:  # binary
                raw = bytes(value.value)
                name, _, data = raw.partition(b"\0")
                out[key] = {"name": name.decode("latin-1"), "len": len(data)}
            else:
                out[key] = text(value.value)
    else:
        f = mutagen.File(path)
        out = {k: [text(x) for x in v] if isinstance(v, list) else text(v) for k, v in (f.tags or {}).items()}
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])

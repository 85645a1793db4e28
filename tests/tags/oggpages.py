#!/usr/bin/env python3
"""Lists the pages of an Ogg file as JSON (offset, serial, sequence, flags, granule,
lacing values, body length, checksum verdict), or moves one page: an independent check
of the page layout the tag library writes."""
import json
import struct
import sys


def crc32(data):
    r = 0
    for x in data:
        r ^= x << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if r & 0x80000000 else (r << 1) & 0xFFFFFFFF
    return r


def pages(d):
    p = 0
    out = []
    while p + 27 <= len(d):
        if d[p:p + 4] != b"OggS":
            raise SystemExit("no page at %d" % p)
        n = d[p + 26]
        lacing = list(d[p + 27:p + 27 + n])
        end = p + 27 + n + sum(lacing)
        page = bytearray(d[p:end])
        stored = struct.unpack("<I", page[22:26])[0]
        page[22:26] = b"\0\0\0\0"
        flags = d[p + 5]
        granule, serial, seq = struct.unpack("<qII", d[p + 6:p + 22])
        out.append({"offset": p, "end": end, "serial": serial, "seq": seq, "flags": flags, "granule": granule,
                    "lacing": len(lacing), "last_lacing": lacing[-1] if lacing else -1, "body": sum(lacing),
                    "crc_ok": crc32(page) == stored})
        p = end
    return out


def main():
    d = open(sys.argv[1], "rb").read()
    if len(sys.argv) > 2 and sys.argv[2] == "move":
        # move page number a to sit in front of page number b
        a, b = int(sys.argv[3]), int(sys.argv[4])
        ps = pages(d)
        blob = [d[x["offset"]:x["end"]] for x in ps]
        page = blob.pop(a)
        blob.insert(b if b < a else b - 1, page)
        open(sys.argv[1], "wb").write(b"".join(blob) + d[ps[-1]["end"]:])
        return
    print(json.dumps(pages(d)))


main()

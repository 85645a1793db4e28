#!/usr/bin/env python3
"""Installs the build into a fresh prefix and checks it as a desktop would use it.

install_check.py <build dir>   (run by tests/run-test.sh: HOME and XDG folders are fresh)

- `cmake --install --strip` places bin/ (stripped), lib/<name>/ (the codec library and its
  disc probe, in the program's run path; nothing in the public lib/),
  share/quorvel-video-converter/ (the
  Resources with their fonts), share/applications/<name>.desktop, share/metainfo and
  share/icons/hicolor/<N>x<N>/apps and scalable/apps;
- desktop-file-validate says nothing about the entry; appstreamcli accepts the metainfo,
  whose release entry carries the build's version;
  every icon is a PNG of its size, the scalable one an SVG drawing;
- the entry's command, run from the prefix's bin/ on PATH with the offscreen platform,
  starts the installed program, which reports that it found the installed Resources.
"""
import os
import select
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import time
import unittest

BUILD = os.path.abspath(sys.argv.pop(1))
NAME = "quorvel-video-converter"
PREFIX = os.path.join(os.environ["HOME"], "prefix")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    values = {}
    group = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif "=" in line and group == "[Desktop Entry]":
                key, value = line.split("=", 1)
                values[key] = value
    return values


def project_version():
    with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("CMAKE_PROJECT_VERSION:"):
                return line.split("=", 1)[1].strip()
    return None


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(PREFIX, ignore_errors=True)
        r = subprocess.run(["cmake", "--install", BUILD, "--prefix", PREFIX, "--strip"],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0:
            raise RuntimeError("cmake --install failed:\n" + r.stdout)

    def test_layout(self):
        for rel in ("bin/QuorvelVideoConverter", "share/%s/profile/profiles_mac.plist" % NAME,
                    "share/%s/image/main_logo.png" % NAME, "share/%s/Language/Language.xml" % NAME):
            self.assertTrue(os.path.isfile(os.path.join(PREFIX, rel)), rel)
        self.assertTrue(os.access(os.path.join(PREFIX, "bin/QuorvelVideoConverter"), os.X_OK))
        # The codec library in the program's own folder, none in the public one.
        public = os.listdir(os.path.join(PREFIX, "lib"))
        self.assertFalse([n for n in public if n.startswith("libWYCodec")], public)
        libs = os.listdir(os.path.join(PREFIX, "lib", NAME))
        self.assertTrue(any(n.startswith("libWYCodec.so") for n in libs), libs)
        # The disc probe program beside it, where the library starts it from.
        probe = os.path.join(PREFIX, "lib", NAME, "wycodec-disc-probe")
        self.assertTrue(os.access(probe, os.X_OK), libs)
        # The fonts the build tree carries come along.
        built = os.path.join(BUILD, "Resources", "fonts")
        for font in (os.listdir(built) if os.path.isdir(built) else []):
            self.assertTrue(os.path.isfile(os.path.join(PREFIX, "share", NAME, "fonts", font)), font)
        # Nothing is left pointing into the build tree.
        r = subprocess.run(["readelf", "-d", os.path.join(PREFIX, "bin/QuorvelVideoConverter")],
                           stdout=subprocess.PIPE, text=True)
        self.assertNotIn(BUILD, r.stdout)
        self.assertIn("[$ORIGIN/../lib/%s]" % NAME, r.stdout)
        # Stripped: no symbol table left in the program or the library.
        for binary in (os.path.join(PREFIX, "bin/QuorvelVideoConverter"),
                       os.path.join(PREFIX, "lib", NAME, "libWYCodec.so"),
                       os.path.join(PREFIX, "lib", NAME, "wycodec-disc-probe")):
            r = subprocess.run(["readelf", "-S", "-W", binary], stdout=subprocess.PIPE, text=True)
            self.assertEqual(r.returncode, 0, binary)
            self.assertNotIn(".symtab", r.stdout, binary)
            self.assertNotIn(".debug_info", r.stdout, binary)

    def test_desktop_entry_and_icons(self):
        entry = os.path.join(PREFIX, "share/applications/%s.desktop" % NAME)
        r = subprocess.run(["desktop-file-validate", entry], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True)
        self.assertEqual((r.returncode, r.stdout), (0, ""))
        values = desktop_entry(entry)
        self.assertEqual(values["Icon"], NAME)
        # The window class the program's windows carry (the program's file name).
        self.assertEqual(values["StartupWMClass"], "QuorvelVideoConverter")
        metainfo = os.path.join(PREFIX, "share/metainfo/%s.metainfo.xml" % NAME)
        r = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual(r.returncode, 0, r.stdout)
        r = subprocess.run(["xmllint", "--xpath", "string(//*[local-name()='launchable'])",
                            metainfo], stdout=subprocess.PIPE, text=True)
        self.assertEqual(r.stdout.strip(), NAME + ".desktop")
        # The release entry names the version the build carries.
        r = subprocess.run(["xmllint", "--xpath", "string(//release[1]/@version)", metainfo],
                           stdout=subprocess.PIPE, text=True)
        self.assertEqual(r.stdout.strip(), project_version())
        sizes = []
        root = os.path.join(PREFIX, "share/icons/hicolor")
        svg = os.path.join(root, "scalable", "apps", NAME + ".svg")
        r = subprocess.run(["xmllint", "--xpath", "concat(local-name(/*), ' ', count(//*))", svg],
                           stdout=subprocess.PIPE, text=True)
        self.assertEqual(r.returncode, 0, svg)
        root_name, elements = r.stdout.split()
        self.assertEqual(root_name, "svg")
        self.assertGreater(int(elements), 5)  # drawn, not an empty page
        for folder in sorted(os.listdir(root)):
            if folder == "scalable":
                continue
            path = os.path.join(root, folder, "apps", NAME + ".png")
            n = int(folder.split("x")[0])
            self.assertEqual(png_size(path), (n, n), path)
            sizes.append(n)
        for needed in (16, 32, 48, 64, 128, 256):
            self.assertIn(needed, sizes)

    def test_starts_from_the_menu_command(self):
        entry = desktop_entry(os.path.join(PREFIX, "share/applications/%s.desktop" % NAME))
        argv = [a for a in shlex.split(entry["Exec"]) if not a.startswith("%")]
        env = dict(os.environ)
        env["PATH"] = os.path.join(PREFIX, "bin") + os.pathsep + env.get("PATH", "")
        env["QT_QPA_PLATFORM"] = "offscreen"
        env["QT_LOGGING_RULES"] = "qt.qpa.*=false;vc.resources.debug=true"
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        # Started away from both the build tree and the prefix.
        proc = subprocess.Popen(argv, cwd=os.environ["HOME"], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
        wanted = "Resources found: %s" % os.path.join(PREFIX, "share", NAME)
        seen = []
        found = None
        try:
            deadline = time.monotonic() + 240
            buf = b""
            while found is None and time.monotonic() < deadline:
                ready, _, _ = select.select([proc.stderr], [], [], deadline - time.monotonic())
                if not ready:
                    break
                chunk = os.read(proc.stderr.fileno(), 4096)
                if not chunk:
                    break
                buf += chunk
                while b"\n" in buf:
                    line, buf = buf.split(b"\n", 1)
                    text = line.decode("utf-8", "replace")
                    seen.append(text)
                    if "Resources " in text:
                        found = text
            alive = proc.poll() is None
        finally:
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
            proc.stderr.close()
        self.assertIsNotNone(found, "\n".join(seen[-30:]))
        self.assertIn(wanted, found)
        self.assertTrue(alive, "the program exited on its own:\n" + "\n".join(seen[-30:]))
        fonts = int(found.rsplit(",", 1)[1].split()[0])
        if os.path.isdir(os.path.join(PREFIX, "share", NAME, "fonts")) and \
                os.listdir(os.path.join(PREFIX, "share", NAME, "fonts")):
            self.assertGreater(fonts, 0, found)


if __name__ == "__main__":
    unittest.main(verbosity=2)

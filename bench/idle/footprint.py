#!/usr/bin/python3
"""Where an idle process's resident memory lies, from /proc/PID/smaps (taken by the caller while
the process runs): the executable, each group of shared libraries, the X server's shared image
buffers, the heap and other private memory. For the notch, every mapped library is listed under
the group that brings it, with why that group stays mapped while the notch sits collapsed.

A library belongs to the first group (in the order below) whose roots link it, directly or through
other libraries (the NEEDED entries of their dynamic sections) that are no other group's roots;
plug-ins opened at run time are roots of the group of their folder. A library no group explains is listed as such: the bench fails to explain it.

Usage: footprint.py VELTO_SMAPS [COPYQ_SMAPS]
"""

import os
import re
import subprocess
import sys

# (group, roots: library names linked by the executable, why it stays at idle)
GROUPS = [
    ("C and C++ runtime", ["libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1", "ld-linux-x86-64.so.2"],
     "every program"),
    ("X11", ["libxcb.so.1", "libxcb-randr.so.0", "libxcb-xinput.so.0", "libxcb-xtest.so.0", "libxcb-keysyms.so.1",
             "libxcb-ewmh.so.2", "libxcb-icccm.so.4", "libxcb-xfixes.so.0", "libxcb-shape.so.0", "libxcb-shm.so.0",
             "libxcb-xkb.so.1", "libxkbcommon-x11.so.0", "libxkbcommon.so.0", "libX11.so.6", "libX11-xcb.so.1",
             # Qt's X11 plug-in opens these at run time: the pointer's shapes
             "libXcursor.so.1", "libXrender.so.1", "libXfixes.so.3"],
     "the notch windows, the hot keys, the pointer and key monitors"),
    ("GLib and GIO", ["libglib-2.0.so.0", "libgobject-2.0.so.0", "libgio-2.0.so.0"],
     "Qt's event dispatcher runs GLib's main loop; the desktop's settings and applications"),
    ("session bus", ["libdbus-1.so.3"], "Qt's D-Bus client: the desktop's services, media players, notifications"),
    # Qt's keychain opens libsecret at run time.
    ("keyring", ["libqt6keychain.so.1", "libsecret-1.so.0", "libgcrypt.so.20"],
     "the data key is read from the login keyring at start-up (libsecret's session uses libgcrypt), "
     "and libgcrypt opens the sealed stores with it (AES-GCM)"),
    ("journal", ["libsystemd.so.0"], "the log goes to the systemd journal"),
    ("sound server", ["libpulse.so.0"],
     "the volume indicator follows the sound server; libpulse's common library links libsndfile and its codecs"),
    ("desktop calendars", ["libecal-2.0.so.2", "libical-glib.so.3", "libedataserver-1.2.so.27"],
     "Evolution Data Server's client: the next day's event alerts are armed from it (on by default, 5 min before)"),
    ("Qt", ["libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Widgets.so.6", "libQt6Svg.so.6", "libQt6Network.so.6",
            "libQt6DBus.so.6", "libicui18n.so.72", "libicuuc.so.72"],
     "the windows, the event loop, text and pictures; ICU reads dates and folds text"),
]
PLUGIN_GROUPS = [("/qt6/plugins/", "Qt"), ("/gio/modules/", "GLib and GIO")]
# Opened on first use elsewhere (OpenSSL with mail's first connection): none of these should be
# mapped by the idle notch.
FIRST_USE = re.compile(r"libcanberra|libwebp|libarchive|libheif|libexiv2|libav|libsw|libqpdf|libQt6Pdf|libssl\.|libcrypto\.|"
                       r"libtesseract|libtracker-sparql|libstemmer|camel-providers/|velto-[a-z-]+\.so")


def mappings(path):
    """RSS in kB by mapping name ('[anon]' for unnamed ones), in the order of the first mappings;
    the first is the executable."""
    rss = {}
    name = None
    with open(path) as f:
        for line in f:
            m = re.match(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$", line)
            if m:
                name = m.group(1) or "[anon]"
            elif line.startswith("Rss:"):
                rss[name] = rss.get(name, 0) + int(line.split()[1])
    return rss


def dynamic(path, cache={}):
    """(SONAME, NEEDED names) of a library."""
    if path not in cache:
        try:
            out = subprocess.run(["objdump", "-p", path], capture_output=True, text=True, check=False).stdout
        except OSError:
            out = ""
        soname = re.search(r"^\s*SONAME\s+(\S+)", out, re.M)
        cache[path] = (soname.group(1) if soname else os.path.basename(path), re.findall(r"^\s*NEEDED\s+(\S+)", out, re.M))
    return cache[path]


def attribute(libraries):
    """Group of each mapped library path."""
    by_soname = {dynamic(p)[0]: p for p in libraries}
    plugins = {g: [p for p in libraries if folder in p] for folder, g in PLUGIN_GROUPS}
    roots = {by_soname[r] for _, rs, _ in GROUPS for r in rs if r in by_soname}
    group_of = {}
    for group, names, _ in GROUPS:
        mine = [by_soname[r] for r in names if r in by_soname] + plugins.get(group, [])
        stack = list(mine)
        while stack:
            path = stack.pop()
            if path in group_of or (path in roots and path not in mine):
                continue
            group_of[path] = group
            stack.extend(by_soname[n] for n in dynamic(path)[1] if n in by_soname)
    for path in libraries:
        if FIRST_USE.search(path):
            group_of[path] = "loaded on first use"
    return group_of


def kinds(rss, executable):
    """RSS by kind of mapping."""
    out = {"executable": 0, "shared libraries": 0, "X shared image buffers": 0, "fonts and other files": 0,
           "heap and other private": 0}
    for name, kb in rss.items():
        if name == executable:
            out["executable"] += kb
        elif re.search(r"\.so(\.|$)", name):
            out["shared libraries"] += kb
        elif name.startswith("/memfd:xorg") or name.startswith("/SYSV"):
            out["X shared image buffers"] += kb
        elif name.startswith("/") and not name.startswith("/memfd:"):
            out["fonts and other files"] += kb
        else:
            out["heap and other private"] += kb
    return out


def main():
    velto = mappings(sys.argv[1])
    executable = next(iter(velto), "")
    copyq = mappings(sys.argv[2]) if len(sys.argv) > 2 else None
    mb = lambda kb: f"{kb / 1024:7.1f}"
    print("resident memory by kind (MB):")
    print(f"  {'':24} {'velto':>7}" + (f" {'copyq':>7}" if copyq else ""))
    vk = kinds(velto, executable)
    ck = kinds(copyq, next(iter(copyq), "")) if copyq else None
    for kind in vk:
        print(f"  {kind:24} {mb(vk[kind])}" + (f" {mb(ck[kind])}" if ck else ""))

    libraries = sorted(n for n in velto if re.search(r"\.so(\.|$)", n))
    group_of = attribute(libraries)
    order = [g for g, _, _ in GROUPS] + ["loaded on first use"]
    why = {g: w for g, _, w in GROUPS}
    why["loaded on first use"] = "should not be mapped by the idle notch"
    unexplained = [p for p in libraries if p not in group_of]
    print(f"shared libraries mapped by the idle notch: {len(libraries)}, by group (resident MB, why it stays):")
    for group in order:
        members = [p for p in libraries if group_of.get(p) == group]
        if not members:
            continue
        total = sum(velto[p] for p in members)
        print(f"  {group}: {len(members)}, {total / 1024:.1f} MB: {why[group]}")
        for p in sorted(members, key=lambda p: -velto[p]):
            print(f"    {velto[p]:6d} kB  {os.path.basename(p)}")
    print(f"  unexplained: {len(unexplained)}")
    for p in unexplained:
        print(f"    {velto[p]:6d} kB  {p}")


if __name__ == "__main__":
    main()

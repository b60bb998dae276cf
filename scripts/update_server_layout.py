#!/usr/bin/env python3
"""Writes the files a plain HTTP server serves as a quendalor update server.

Usage: update_server_layout.py SOURCE TARGET [--manager 2.0.160812] [--engine 2.0.160812]

SOURCE holds patience descriptions (NAME.xml) and, optionally, the players'
overall averages in a file "schnitt" (lines "POINTS<TAB>NAME"). TARGET receives
  quendalor/version.php        both program versions and one item per description
  quendalor/spiele/schnitt     the averages, lines ending in LF
  quendalor/spiele/NAME.xml    the descriptions, unchanged
Serve TARGET on port 80 of the host that the manager's "updateserver" file names,
for example: python3 -m http.server 80 --directory TARGET
"""
import argparse
import os
import re
import shutil
import sys


def version_text(text):
    """major.minor.build with one-digit major and minor and a six-digit build."""
    m = re.fullmatch(r"(\d)\.(\d)\.(\d{1,6})", text)
    if not m:
        sys.exit(f"version {text!r}: expected one-digit major and minor and a build of up to six digits")
    return f"{m.group(1)}.{m.group(2)}.{int(m.group(3)):06d}"


def description_version(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        m = re.search(r"<version>\s*(\d+)\s*</version>", f.read())
    version = int(m.group(1)) if m else 0
    if version > 999999:
        sys.exit(f"{path}: version {version} does not fit in six digits")
    return version


def plain_name(name):
    """The programs' rule: no leading "-" or ".", no "..", "/", "\\" or ":", no control byte."""
    return (name != "" and name[0] not in "-." and ".." not in name and not any(c in name for c in "/\\:")
            and all(32 <= ord(c) != 127 for c in name))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source")
    parser.add_argument("target")
    parser.add_argument("--manager", default="2.0.160812")
    parser.add_argument("--engine", default="2.0.160812")
    args = parser.parse_args()

    spiele = os.path.join(args.target, "quendalor", "spiele")
    os.makedirs(spiele, exist_ok=True)
    items = []
    for file in sorted(os.listdir(args.source)):
        if not file.endswith(".xml"):
            continue
        name = file[:-4]
        if not plain_name(name):
            sys.exit(f"{file}: not a plain file name")
        shutil.copyfile(os.path.join(args.source, file), os.path.join(spiele, file))
        items.append(f"{description_version(os.path.join(args.source, file)):06d} {name}<br>")

    # The manager reads each version text at a fixed distance after its marker:
    # a ten-character version text and five characters before what follows.
    manager_line = "VERSION " + version_text(args.manager) + "<br>\n"
    engine_line = "VERSION " + version_text(args.engine) + "<br>\n"
    with open(os.path.join(args.target, "quendalor", "version.php"), "w", newline="") as f:
        f.write(manager_line + engine_line + "".join(items) + "\n")

    averages = os.path.join(args.source, "schnitt")
    lines = []
    if os.path.exists(averages):
        with open(averages, encoding="utf-8", errors="replace") as f:
            lines = [line.rstrip("\r\n") for line in f if line.strip()]
    with open(os.path.join(spiele, "schnitt"), "w", newline="") as f:
        f.write("".join(line + "\n" for line in lines))


if __name__ == "__main__":
    main()

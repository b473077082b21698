#!/usr/bin/env python3
"""Writes CHANGELOG.md (Keep a Changelog) as a Debian changelog, compressed
as Debian keeps it: the package's changelog.gz.

    debian-changelog.py CHANGELOG.md PACKAGE MAINTAINER OUTPUT.gz

Each released version becomes one entry; each item one line starting with
its kind ("Added: ..."). Dates are the versions' own, at midnight UTC.
"""
import datetime
import gzip
import re
import sys
import textwrap

VERSION = re.compile(r"^## \[(?P<version>[^\]]+)\] - (?P<date>\d{4}-\d{2}-\d{2})\s*$")
KIND = re.compile(r"^### (?P<kind>.+?)\s*$")


def entries(markdown):
    """Yields (version, date, [(kind, item text)]) for each released version."""
    current = None
    kind = None
    for line in markdown.splitlines():
        if line.startswith("## "):
            if current:
                yield current
            match = VERSION.match(line)
            current = (match["version"], match["date"], []) if match else None
        elif current and KIND.match(line):
            kind = KIND.match(line)["kind"]
        elif current and line.startswith("- "):
            current[2].append((kind, line[2:].strip()))
        elif current and line.startswith("  ") and current[2]:
            kind_of_item, text = current[2][-1]
            current[2][-1] = (kind_of_item, text + " " + line.strip())
    if current:
        yield current


def debian_entry(package, maintainer, version, date, items):
    lines = [f"{package} ({version}) unstable; urgency=medium", ""]
    for kind, text in items:
        text = text.replace("`", "")
        lines += textwrap.wrap(f"{kind}: {text}", width=78, initial_indent="  * ", subsequent_indent="    ")
    day = datetime.datetime.strptime(date, "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
    lines += ["", f" -- {maintainer}  {day.strftime('%a, %d %b %Y %H:%M:%S %z')}", ""]
    return "\n".join(lines) + "\n"


def main(source, package, maintainer, output):
    with open(source, encoding="utf-8") as markdown:
        text = "".join(debian_entry(package, maintainer, *entry) for entry in entries(markdown.read()))
    # No file name or time in the gzip header, as gzip -n: the same bytes every build.
    with open(output, "wb") as raw, gzip.GzipFile("", "wb", 9, raw, mtime=0) as compressed:
        compressed.write(text.encode("utf-8"))


if __name__ == "__main__":
    main(*sys.argv[1:])

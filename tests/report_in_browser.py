#!/usr/bin/python3
"""Opens koruvex's study report as a user would, in headless Chromium, and
checks what they would see: the page renders (a screenshot that is not
blank), the browser console holds no error and no request leaves the file;
and that the file keeps the rules of a page handed on: valid HTML5 (tidy,
where it is installed), headings in order, tables with header cells, every
picture inline with a title and a text alternative, nothing referred to
outside the page. Studies of 16, 60 (some cards left unsorted) and 150
objects (piles without names).

  report_in_browser.py KORUVEX

Exits 77 (skipped) when chromium is not installed.
"""
import html.parser
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SKIP = 77
TOPICS = ["fruit", "tools", "animals", "colours", "music", "sport", "weather", "food"]


def write_study(path, objects, people, named, unsorted, seed):
    """A card sort with planted groups: most cards go to their topic's pile."""
    rng = random.Random(seed)
    groups = max(2, min(len(TOPICS), objects // 8))
    with open(path, "w", encoding="utf-8") as f:
        f.write("participant,card,category\n")
        for person in range(people):
            for card in range(objects):
                if rng.random() < unsorted:
                    continue
                g = card % groups if rng.random() < 0.8 else rng.randrange(groups)
                pile = TOPICS[g] if named else str(g + 1)
                if named and rng.random() < 0.3:
                    pile = pile.capitalize() + "s"
                f.write(f"person {person + 1},card {card + 1},{pile}\n")


class PageRules(html.parser.HTMLParser):
    """Collects what the checks of the page's structure need."""

    def __init__(self):
        super().__init__()
        self.faults, self.ids, self.headings, self.stack = [], [], [], []
        self.lang = None
        self.svg_titled = []  # per svg: whether its first child is a <title>
        self.tables = []      # per table: how many <th> it holds
        self.after_svg_open = False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "html":
            self.lang = a.get("lang")
        if "id" in a:
            self.ids.append(a["id"])
        for name in ("href", "src", "xlink:href", "action", "poster", "srcset"):
            value = a.get(name)
            if value is not None and not (value.startswith("#") or value.startswith("data:")):
                self.faults.append(f"<{tag} {name}=\"{value[:60]}\"> refers outside the page")
        if re.match(r"h[1-6]$", tag):
            self.headings.append(int(tag[1]))
        if tag == "table":
            self.tables.append(0)
        if tag == "th" and self.tables:
            self.tables[-1] += 1
        if self.after_svg_open:
            self.svg_titled[-1] = tag == "title"
            self.after_svg_open = False
        if tag == "svg":
            if a.get("role") != "img" or not a.get("aria-label"):
                self.faults.append("an <svg> without role=\"img\" and an aria-label")
            if "xmlns" in a:
                self.faults.append("an <svg> with an xmlns")
            self.svg_titled.append(False)
            self.after_svg_open = True
        if tag in ("script", "link", "iframe", "object", "embed"):
            self.faults.append(f"a <{tag}> element")


def structure_faults(text):
    faults = []
    for pattern in ("http:", "https:", "url(//", "=\"//", "@import"):
        if pattern in text:
            faults.append(f"the page holds {pattern!r}")
    rules = PageRules()
    rules.feed(text)
    faults += rules.faults
    if not text.startswith("<!DOCTYPE html>"):
        faults.append("no HTML5 doctype")
    if not rules.lang:
        faults.append("no lang on <html>")
    dups = sorted({i for i in rules.ids if rules.ids.count(i) > 1})
    if dups:
        faults.append(f"ids used twice: {dups[:5]}")
    if not rules.headings or rules.headings[0] != 1:
        faults.append("the first heading is no <h1>")
    for before, after in zip(rules.headings, rules.headings[1:]):
        if after > before + 1:
            faults.append(f"an <h{after}> after an <h{before}>")
            break
    if any(th == 0 for th in rules.tables):
        faults.append("a table without header cells")
    if not all(rules.svg_titled):
        faults.append("an <svg> whose first child is no <title>")
    return faults


def png_ink(path):
    """The share of the screenshot's pixels that are not white."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is no PNG"
    at, chunks, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "an unexpected PNG form"
            step = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    raw, stride = zlib.decompress(chunks), width * step
    previous, ink, offset = bytearray(stride), 0, 0
    for _ in range(height):
        kind, line = raw[offset], bytearray(raw[offset + 1:offset + 1 + stride])
        offset += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        ink += sum(1 for x in range(0, stride, step) if min(line[x:x + 3]) < 240)
        previous = line
    return ink / (width * height)


def browse(chromium, page, folder):
    """Screenshot, console errors and the requests the page made."""
    profile = tempfile.mkdtemp(dir=folder)
    shot, netlog = os.path.join(folder, "shot.png"), os.path.join(folder, "net.json")
    command = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile, "--enable-logging=stderr", "--v=0", "--log-net-log=" + netlog,
               "--screenshot=" + shot, "--window-size=1280,3000", "file://" + page]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
    run = subprocess.run(command, capture_output=True, text=True, timeout=180, stdin=subprocess.DEVNULL)
    console = [line for line in run.stderr.splitlines() if ":CONSOLE" in line]
    events = json.load(open(netlog, encoding="utf-8"))
    kinds = {v: k for k, v in events["constants"]["logEventTypes"].items()}
    requests = []
    for event in events["events"]:
        params = event.get("params", {})
        if kinds.get(event["type"]) != "URL_REQUEST_START_JOB" or "url" not in params:
            continue
        # The browser's own requests have no origin; the page's come from the file.
        if params.get("initiator") == "null" or params.get("network_isolation_key", "").startswith("file:"):
            requests.append(params["url"])
    ink = png_ink(shot) if os.path.exists(shot) else 0.0
    shutil.rmtree(profile, ignore_errors=True)
    return ink, console, requests


def tidy_faults(page):
    tidy = shutil.which("tidy")
    if not tidy:
        return []
    run = subprocess.run([tidy, "-q", "-e", page], capture_output=True, text=True)
    return [] if run.returncode == 0 else ["tidy: " + line for line in run.stderr.splitlines()[:5]]


def page_faults(chromium, page, folder):
    text = open(page, encoding="utf-8").read()
    faults = structure_faults(text) + tidy_faults(page)
    ink, console, requests = browse(chromium, page, folder)
    if ink < 0.01:
        faults.append(f"the page looks blank ({ink:.2%} of the screenshot inked)")
    faults += ["console: " + line for line in console]
    faults += ["request: " + url for url in requests]
    return faults


def main():
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        print("chromium is not installed: the report is not opened in a browser")
        return SKIP
    koruvex = os.path.abspath(sys.argv[1])
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        # The checks must see what they look for: a page that breaks the rules fails them.
        bad = os.path.join(folder, "bad.html")
        with open(bad, "w", encoding="utf-8") as f:
            f.write("<!DOCTYPE html><html lang=\"en\"><head><title>x</title></head><body><h1>x</h1>"
                    "<img src=\"https://example.invalid/x.png\" alt=\"x\">"
                    "<script>console.error(\"broken\")</script></body></html>\n")
        faults = page_faults(chromium, bad, folder)
        for expected in ("console: ", "request: ", "the page holds 'https:'"):
            if not any(fault.startswith(expected) for fault in faults):
                print(f"the checks missed {expected!r} on a broken page: {faults}")
                failed = True
        for objects, people, named, unsorted in ((16, 20, True, 0.0), (60, 40, True, 0.2), (150, 30, False, 0.0)):
            name = f"study{objects}"
            write_study(os.path.join(folder, name + ".csv"), objects, people, named, unsorted, objects)
            session = f"open {name}.csv\n{name}->report\nexit\nn\n"
            subprocess.run([koruvex], input=session, cwd=folder, text=True, check=True, stdout=subprocess.DEVNULL,
                           timeout=600)
            page = os.path.join(folder, name + ".report.html")
            faults = page_faults(chromium, page, folder) if os.path.exists(page) else ["no page made"]
            for fault in faults:
                print(f"{objects} objects: {fault}")
            failed = failed or bool(faults)
            if os.environ.get("KORUVEX_KEEP_SCREENSHOTS"):
                shutil.copy(os.path.join(folder, "shot.png"),
                            os.path.join(os.environ["KORUVEX_KEEP_SCREENSHOTS"], name + ".png"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

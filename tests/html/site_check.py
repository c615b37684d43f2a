#!/usr/bin/env python3
"""Checks a published site from outside: every href, src, area, iframe and
CSS url() leads to a file inside the site (or an allowed resources folder),
no address is an absolute file: one, no script element holds the text given,
and every page passes tidy with no errors.

usage: site_check.py SITE [--resources DIR] [--script-text TEXT] [--tidy]
"""
import argparse
import json
import os
import re
import subprocess
import sys
import urllib.parse
from html.parser import HTMLParser

URL_IN_CSS = re.compile(r"url\(\s*['\"]?([^'\")]*)['\"]?\s*\)", re.I)
LINK_ATTRS = {"href", "src"}


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.targets = []
        self.scripts = []
        self._in_script = False

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if value is None:
                continue
            if name in LINK_ATTRS:
                self.targets.append(value)
            if name == "style":
                self.targets.extend(URL_IN_CSS.findall(value))
        self._in_script = tag == "script"

    def handle_endtag(self, tag):
        if tag == "script":
            self._in_script = False

    def handle_data(self, data):
        if self._in_script:
            self.scripts.append(data)
        else:
            self.targets.extend(URL_IN_CSS.findall(data))


def inside(path, folders):
    real = os.path.realpath(path)
    return any(real == f or real.startswith(f + os.sep) for f in folders)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--resources")
    parser.add_argument("--script-text")
    parser.add_argument("--tidy", action="store_true")
    args = parser.parse_args()
    site = os.path.realpath(args.site)
    allowed = [site] + ([os.path.realpath(args.resources)] if args.resources else [])
    problems = []
    pages = 0
    for folder, _, files in os.walk(site):
        for name in files:
            path = os.path.join(folder, name)
            base = folder
            page = Page()
            if name.endswith(".js"):
                # A shared part of pages, written into each where its
                # script element stands: its addresses are the pages'.
                with open(path, encoding="utf-8") as handle:
                    code = handle.read()
                if not code.startswith("document.write("):
                    continue
                text, _ = json.JSONDecoder(strict=False).raw_decode(code, len("document.write("))
                page.feed(text)
                base = site
            elif name.endswith(".htm"):
                pages += 1
                with open(path, encoding="utf-8") as handle:
                    page.feed(handle.read())
            else:
                continue
            for target in page.targets:
                parts = urllib.parse.urlsplit(target)
                if parts.scheme in ("http", "https", "mailto", "ftp"):
                    continue
                if parts.scheme == "javascript" and target.startswith("javascript:alert("):
                    continue
                if parts.scheme:
                    problems.append(f"{name}: address {target!r}")
                    continue
                if not parts.path:
                    if not parts.fragment:
                        problems.append(f"{name}: empty address")
                    continue
                file = os.path.join(base, urllib.parse.unquote(parts.path))
                if not inside(file, allowed) or not os.path.isfile(file):
                    problems.append(f"{name}: {target!r} leads to no file of the site")
            if args.script_text and any(args.script_text in s for s in page.scripts):
                problems.append(f"{name}: a script element holds {args.script_text!r}")
            if args.tidy and name.endswith(".htm"):
                run = subprocess.run(["tidy", "-errors", "-q", path], capture_output=True, text=True)
                if run.returncode >= 2:
                    problems.append(f"{name}: tidy {run.returncode}: {run.stderr.strip()[:400]}")
    if pages == 0:
        problems.append("no page")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

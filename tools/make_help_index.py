#!/usr/bin/env python3
"""Writes resources/Help/index.json, the word index the help window searches.

Run by hand after changing a help page:  tools/make_help_index.py
Each word maps to references page + 1000 * weight, where the weight is how
often the word occurs on the page (titles count five times), so that the
search lists the pages that use a word most first.
"""
import html
import json
import os
import re
import sys
from collections import defaultdict

HELP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Help")


def main():
    names = sorted(f[:-5] for f in os.listdir(HELP) if f.endswith(".html"))
    pages, counts = [], defaultdict(lambda: defaultdict(int))
    for index, name in enumerate(names):
        text = open(os.path.join(HELP, name + ".html"), encoding="utf-8").read()
        title = re.search(r"<title>(.*?)</title>", text, re.S)
        title = html.unescape(title.group(1).strip()) if title else name
        pages.append([name, title])
        body = html.unescape(re.sub(r"<[^>]+>", " ", text))
        for word in re.findall(r"[^\W\d_]{3,}", body.lower()):
            counts[word][index] += 1
        for word in re.findall(r"[^\W\d_]{3,}", title.lower()):
            counts[word][index] += 5
    words = []
    for word in sorted(counts):
        refs = sorted((min(n, 999) * 1000 + page for page, n in counts[word].items()), reverse=True)
        words.append([word] + refs)
    with open(os.path.join(HELP, "index.json"), "w", encoding="utf-8") as out:
        json.dump({"version": 1, "pages": pages, "words": words}, out, ensure_ascii=False, indent=0)
        out.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())

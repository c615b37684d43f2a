#!/usr/bin/env python3
"""Writes resources/stylemap.ztdx: the sample map a style file is applied to
when it is opened for editing or previewed (a central topic with six main
topics, no styles of its own)."""
import os
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def branch(number, title, children=""):
    oid = "{5A3C1E00-%04X-4000-8000-000000000001}" % number
    text = "{5A3C1E00-%04X-4000-8000-000000000002}" % number
    sub = f"<subbranches.list>{children}</subbranches.list>" if children else ""
    return (f'<branch OId="{oid}"><branchcontent.list><branchtext OId="{text}"><properties.list>'
            f'<p n="branchtext.text" v="{title}"/></properties.list></branchtext></branchcontent.list>'
            f'{sub}</branch>')


main_topics = "".join(branch(i + 2, f"Main Topic {i + 1}") for i in range(6))
xml = ('<?xml version="1.0" encoding="UTF-8"?>\n<TQDocument3><document '
       'OId="{4FAFB474-61F0-487D-A405-C1724D30EF24}" '
       'documentnode.ref="{5A3C1E00-0000-4000-8000-00000000D0C1}" Packed="0" '
       'origin="org.zentaly.Zentaly" build="1.0.1">'
       '<docnode OId="{5A3C1E00-0000-4000-8000-00000000D0C1}"><subbranches.list>'
       + branch(1, "Central Topic", main_topics)
       + '</subbranches.list></docnode></document></TQDocument3>\n')
with zipfile.ZipFile(os.path.join(ROOT, "resources", "stylemap.ztdx"), "w") as archive:
    archive.writestr(zipfile.ZipInfo("ZentalyData", (2026, 1, 1, 0, 0, 0)), xml,
                     compress_type=zipfile.ZIP_DEFLATED)

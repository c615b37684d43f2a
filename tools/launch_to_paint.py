#!/usr/bin/env python3
"""Launch to first settled paint: the program started on a large map, as a user
starts it, timed until its window shows the map and its event loop is idle.

Usage: launch_to_paint.py PROGRAM [--topics N] [--file MAP] [--runs N]
                          [--shot PNG] [--quiet-ms MS]

Run it on an X display (a virtual one will do):
  xvfb-run -a -s '-screen 0 1600x1000x24' tools/launch_to_paint.py build-bench/zentaly

Without --file it writes a map of N topics (100,000 unless told) in the shape
the benchmarks use: a central topic, main topics of 99 subtopics each.

Each run starts the program with a home folder of its own (nothing restored
from an earlier run) and watches, from outside, the document's window (the one
named after the file; the splash screen does not count) and the CPU time of
the whole program. The run has settled once that window is shown and the
program has used at most two clock ticks in --quiet-ms (500 ms unless told);
its figure is the time from the start to the last tick before that quiet spell
(and the CPU time the program had used by then, which a loaded machine does
not stretch). --shot keeps a screenshot of the first run at its settled
moment, to see that the map is there.
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile
from xml.sax.saxutils import quoteattr


def branch(title, children=""):
    text = ('<branchcontent.list><branchtext><properties.list><p n="branchtext.text" v=%s/>'
            '</properties.list></branchtext></branchcontent.list>') % quoteattr(title)
    sub = "<subbranches.list>%s</subbranches.list>" % children if children else ""
    return "<branch>%s%s</branch>" % (text, sub)


def write_map(path, topics):
    mains = []
    made = 1
    main = 0
    while made < topics:
        made += 1
        subs = []
        for sub in range(99):
            if made >= topics:
                break
            subs.append(branch("Subtopic %d.%d with a few words" % (main, sub)))
            made += 1
        mains.append(branch("Main topic %d" % main, "".join(subs)))
        main += 1
    xml = ('<?xml version="1.0" encoding="UTF-8"?>\n<TQDocument3><document timescale="standard">'
           "<properties.list/><docnode><subbranches.list>%s</subbranches.list></docnode>"
           "</document></TQDocument3>") % branch("Central topic", "".join(mains))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        package.writestr("ZentalyData", xml)


TICKS = os.sysconf("SC_CLK_TCK")


def process_ticks(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime of all threads


def window_shown(pid, name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", name],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return bool(found.stdout.strip())


def one_run(program, path, quiet, shot, limit=120.0):
    home = tempfile.mkdtemp(prefix="zt-launch-home-")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=os.path.join(home, "run"))
    # A program already running for this user would take the file over.
    os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
    env.pop("QT_QPA_PLATFORM", None)
    if os.getuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    start = time.monotonic()
    process = subprocess.Popen([program, path], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        shown_at = None
        last_ticks = -1
        last_change = start
        quiet_since_ticks = 0
        next_window_check = start
        while True:
            now = time.monotonic()
            if now - start > limit:
                raise RuntimeError("not settled after %.0f s" % limit)
            if process.poll() is not None:
                raise RuntimeError("the program ended (status %d)" % process.returncode)
            ticks = process_ticks(process.pid)
            if ticks != last_ticks and (last_ticks < 0 or ticks - quiet_since_ticks > 2):
                last_change = now
                quiet_since_ticks = ticks
            last_ticks = ticks
            if shown_at is None and now >= next_window_check:
                if window_shown(process.pid, re.escape(os.path.splitext(os.path.basename(path))[0])):
                    shown_at = now
                next_window_check = now + 0.05
            if shown_at is not None and now - max(last_change, shown_at) >= quiet:
                if shot:
                    subprocess.run(["import", "-window", "root", shot], check=False)
                return max(last_change, shown_at) - start, shown_at - start, quiet_since_ticks / TICKS
            time.sleep(0.005)
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program")
    parser.add_argument("--topics", type=int, default=100000)
    parser.add_argument("--file")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--shot")
    parser.add_argument("--quiet-ms", type=int, default=500)
    options = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("launch_to_paint: no DISPLAY; run it under xvfb-run.")
    folder = tempfile.mkdtemp(prefix="zt-launch-")
    try:
        path = options.file
        if not path:
            path = os.path.join(folder, "large.ztdx")
            write_map(path, options.topics)
        settled = []
        for run in range(options.runs):
            took, shown, cpu = one_run(os.path.abspath(options.program), os.path.abspath(path),
                                  options.quiet_ms / 1000.0, options.shot if run == 0 else None)
            settled.append(took)
            print("run %d: window shown %.2f s, settled %.2f s, program CPU by then %.2f s"
                  % (run + 1, shown, took, cpu), flush=True)
        print("launch to settled paint, median of %d: %.2f s" % (len(settled), statistics.median(settled)))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()

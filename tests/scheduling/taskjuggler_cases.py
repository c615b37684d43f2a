#!/usr/bin/env python3
"""Regenerates data/taskjuggler_cases.json: small generated projects (summary
tasks, finish-to-start and start-to-start links with working-day lags, a
standard week with holidays) together with the task dates TaskJuggler (tj3)
computes for them. The scheduling tests compare the engine with these dates,
so running them does not need tj3; only this script does.

Usage: tests/scheduling/taskjuggler_cases.py [count]
"""
import csv
import json
import os
import random
import subprocess
import sys
import tempfile

START = "2024-03-04 08:00"  # a Monday
HERE = os.path.dirname(os.path.abspath(__file__))


def generate(seed):
    rnd = random.Random(seed)
    tasks = []  # id, parent index or None, working days (None for a summary)
    for _ in range(rnd.randint(3, 5)):
        root = len(tasks)
        if rnd.random() < 0.5:
            tasks.append({"parent": None, "days": rnd.randint(1, 4)})
            continue
        tasks.append({"parent": None, "days": None})
        for _ in range(rnd.randint(2, 4)):
            tasks.append({"parent": root, "days": rnd.randint(1, 4)})
    for index, task in enumerate(tasks):
        task["id"] = "t%d" % index

    def ancestors(index):
        parent = tasks[index]["parent"]
        return set() if parent is None else {parent} | ancestors(parent)

    links = []
    for to in range(1, len(tasks)):
        for _ in range(rnd.randint(0, 2)):
            source = rnd.randrange(0, to)
            if source in ancestors(to) or to in ancestors(source):
                continue
            # One dependency per predecessor along a branch of the tree.
            if any(l["from"] == source and (l["to"] == to or l["to"] in ancestors(to)
                                            or to in ancestors(l["to"])) for l in links):
                continue
            links.append({"from": source, "to": to,
                          "type": "SS" if rnd.random() < 0.3 else "FS",
                          "lagDays": rnd.choice([0, 0, 0, 1, 2])})
    holidays = sorted({"2024-03-%02d" % day for day in rnd.sample([5, 6, 7, 8, 12, 13, 14, 19, 20], 2)})
    return {"seed": seed, "projectStart": START, "holidays": holidays, "tasks": tasks, "links": links}


def taskjuggler(case):
    tasks = case["tasks"]

    def path(index):
        parent = tasks[index]["parent"]
        own = tasks[index]["id"]
        return own if parent is None else path(parent) + "." + own

    lines = ['project p "P" %s +1y {' % START.replace(" ", "-"),
             "  timezone \"UTC\"", "  timingresolution 60min", "  dailyworkinghours 8",
             "  workinghours mon - fri 8:00 - 12:00, 13:00 - 17:00",
             "  workinghours sat, sun off", "}"]
    for day in case["holidays"]:
        lines.append('leaves holiday "h" %s' % day)

    def write(index, indent):
        task = tasks[index]
        lines.append("%stask %s \"%s\" {" % (indent, task["id"], task["id"]))
        if task["parent"] is None and not any(l["to"] == index for l in case["links"]):
            lines.append("%s  start %s" % (indent, START.replace(" ", "-")))
        if task["days"] is not None:
            lines.append("%s  length %dd" % (indent, task["days"]))
        for link in case["links"]:
            if link["to"] != index:
                continue
            options = []
            if link["type"] == "SS":
                options.append("onstart")
            if link["lagDays"]:
                options.append("gaplength %dd" % link["lagDays"])
            lines.append("%s  depends %s { %s }" % (indent, path(link["from"]), " ".join(options)))
        for child, other in enumerate(tasks):
            if other["parent"] == index:
                write(child, indent + "  ")
        lines.append(indent + "}")

    for index, task in enumerate(tasks):
        if task["parent"] is None:
            write(index, "")
    lines.append('taskreport out "out" { formats csv columns id, start, end '
                 'timeformat "%Y-%m-%d %H:%M" }')
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "p.tjp"), "w") as file:
            file.write("\n".join(lines) + "\n")
        subprocess.run(["tj3", "--silent", "p.tjp"], cwd=folder, check=True)
        with open(os.path.join(folder, "out.csv")) as file:
            rows = list(csv.reader(file, delimiter=";"))[1:]
    dates = {row[0]: (row[1], row[2]) for row in rows}
    for index, task in enumerate(tasks):
        task["start"], task["end"] = dates[path(index)]
    return case


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 6
    cases = [taskjuggler(generate(seed)) for seed in range(1, count + 1)]
    with open(os.path.join(HERE, "data", "taskjuggler_cases.json"), "w") as file:
        json.dump(cases, file, indent=1)
        file.write("\n")


if __name__ == "__main__":
    main()

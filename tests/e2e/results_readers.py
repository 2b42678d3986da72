#!/usr/bin/env python3
"""The files of probebatch --results and --pictures as others read them.

Runs probebatch headless on the shipped example (and a record of a 2e9 grid
with --wide) with --results in both forms and --pictures, then reads the
results with pandas' read_csv and read_json(lines=True) given nothing else
(or, where pandas is not installed, with Python's csv and json modules), and
checks every SVG with xmllint.

usage: results_readers.py PROBEBATCH EXAMPLE_B2D
"""
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile

COLUMNS = ["record", "K1", "K2", "A", "B", "C", "found_A", "found_B", "found_C",
           "questions", "oracle_questions", "strategy", "status"]
QUESTION_COLUMNS = ["record", "step", "x", "y", "value"]


def run_batch(probebatch, folder, records, args):
    with open(os.path.join(folder, "b2d.dat"), "w") as f:
        f.write(records)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    count = len([line for line in records.splitlines() if line.strip()])
    done = subprocess.run([probebatch] + args, cwd=folder, env=env, input=b"q" * (2 * count),
                          capture_output=True, timeout=300)
    if done.returncode != 0:
        sys.exit("probebatch %s: status %d: %s" % (args, done.returncode, done.stderr.decode()))


def read_plain(path):
    """The rows as lists of text, by the standard library alone."""
    with open(path, newline="") as f:
        if path.endswith(".csv"):
            rows = list(csv.reader(f))
            return rows[0], rows[1:]
        objects = [json.loads(line) for line in f]
    keys = list(objects[0].keys()) if objects else []
    return keys, [["" if o[k] is None else str(o[k]) for k in keys] for o in objects]


def read_pandas(pandas, path):
    frame = pandas.read_csv(path) if path.endswith(".csv") else pandas.read_json(path, lines=True)
    rows = [["" if pandas.isna(v) else str(v) for v in row] for row in frame.itertuples(index=False)]
    return list(frame.columns), rows, frame


def check(folder, name, columns, expected_rows):
    path = os.path.join(folder, name)
    keys, rows = read_plain(path)
    if keys != columns:
        sys.exit("%s: columns %s" % (name, keys))
    if len(rows) != expected_rows:
        sys.exit("%s: %d rows, not %d" % (name, len(rows), expected_rows))
    try:
        import pandas
    except ImportError:
        print("%s: read by csv/json (pandas is not installed)" % name)
        return rows
    pkeys, prows, frame = read_pandas(pandas, path)
    if pkeys != columns or len(prows) != expected_rows:
        sys.exit("%s: pandas reads %s, %d rows" % (name, pkeys, len(prows)))
    # Every number column is read as whole numbers, with nothing to tell pandas.
    for column in columns:
        if column != "strategy" and frame[column].dtype.kind != "i":
            sys.exit("%s: pandas reads %s as %s" % (name, column, frame[column].dtype))
    if prows != rows:
        sys.exit("%s: pandas and the standard library read different rows" % name)
    print("%s: read by pandas %s as by csv/json" % (name, pandas.__version__))
    return rows


def main():
    probebatch, example = os.path.abspath(sys.argv[1]), sys.argv[2]
    with open(example) as f:
        records = f.read()
    records += "2000000000 2000000000 1 1 1999999998\n"
    count = len([line for line in records.splitlines() if line.strip()])
    folder = tempfile.mkdtemp(prefix="probe-readers-")
    try:
        run_batch(probebatch, folder, records, ["--wide", "--results", "r.csv", "--pictures", "pics"])
        csv_rows = check(folder, "r.csv", COLUMNS, count)
        csv_questions = check(folder, "r-questions.csv", QUESTION_COLUMNS,
                              sum(int(row[10]) for row in csv_rows))
        run_batch(probebatch, folder, records, ["--wide", "--results", "r.jsonl"])
        if check(folder, "r.jsonl", COLUMNS, count) != csv_rows:
            sys.exit("the CSV and the JSON Lines rows differ")
        if check(folder, "r-questions.jsonl", QUESTION_COLUMNS, len(csv_questions)) != csv_questions:
            sys.exit("the CSV and the JSON Lines questions differ")
        svgs = sorted(os.path.join(folder, "pics", n) for n in os.listdir(os.path.join(folder, "pics"))
                      if n.endswith(".svg"))
        if len(svgs) != count:
            sys.exit("%d pictures as SVG for %d records" % (len(svgs), count))
        lint = subprocess.run(["xmllint", "--noout"] + svgs, capture_output=True)
        if lint.returncode != 0:
            sys.exit("xmllint: " + lint.stderr.decode())
        print("%d SVG pictures well-formed (xmllint)" % len(svgs))
    finally:
        shutil.rmtree(folder)


main()

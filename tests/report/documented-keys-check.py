#!/usr/bin/env python3
"""Every key a document writes is documented in docs/report-json.md, and every key its examples
show is one some document writes: the manual of the JSON cannot drift from the JSON.

  documented-keys-check.py ZEMBRAT_REPORT DOCS/report-json.md

Writes a run report (timed and counted), a comparison, a sweep (timed and counted, with a
workload of families), the list of primitives and the history's list, steps and page, and reads
every key of each, at any depth.
"""
import json
import pathlib
import re
import subprocess
import sys
import tempfile


def keys_of(value, found):
    if isinstance(value, dict):
        for key, inner in value.items():
            found.add(key)
            keys_of(inner, found)
    elif isinstance(value, list):
        for inner in value:
            keys_of(inner, found)
    return found


def written(report, folder):
    def document(name, *arguments):
        path = folder / name
        subprocess.run([report, *arguments, "--format", "json", "--output", str(path)],
                       check=True, stderr=subprocess.DEVNULL)
        return json.loads(path.read_text())

    def page_document(name, *arguments):  # the document inside a page
        path = folder / name
        subprocess.run([report, *arguments, "--output", str(path)], check=True,
                       stderr=subprocess.DEVNULL)
        page = path.read_text()
        start = page.index(">", page.index('class="zembrat-document"')) + 1
        return json.loads(page[start:page.index("</script>", start)])

    quick_sweep = ["sweep", "--primitives", "digital,runs,wu", "--lengths", "10,20,40",
                   "--rounds", "3", "--processes", "2", "--quiet"]
    documents = [
        document("run.json", "--rounds", "3", "--processes", "2", "--quiet"),
        # Counted: every method, and the short segments alone, a quarter of the counting.
        document("counted.json", "--counter", "instructions", "--mode", "short", "--quiet"),
        document("sweep.json", *quick_sweep),
        document("slopes.json", *quick_sweep, "--workload", "slopes"),
        document("counted-sweep.json", "sweep", "--primitives", "digital,runs", "--lengths",
                 "10,20,40", "--counter", "instructions", "--quiet"),
        document("cycles.json", "--counter", "estimated-cycles", "--mode", "short", "--quiet"),
        document("cycles-sweep.json", "sweep", "--primitives", "digital,runs", "--lengths",
                 "10,20,40", "--counter", "estimated-cycles", "--quiet"),
        document("list.json", "sweep", "--list"),
    ]
    documents.append(document("comparison.json", "compare", str(folder / "run.json"),
                              str(folder / "run.json")))
    documents.append(document("sweep-comparison.json", "compare", str(folder / "sweep.json"),
                              str(folder / "sweep.json")))
    # A history of two counted sweeps, the second's one point grown, so that a step is found.
    grown = json.loads((folder / "counted-sweep.json").read_text())
    point = grown["sweep"][0]["points"][0]
    point["median_instructions"] *= 1.5
    (folder / "grown.json").write_text(json.dumps(grown))
    database = str(folder / "history.sqlite")
    subprocess.run([report, "history", "add", str(folder / "counted-sweep.json"),
                    str(folder / "grown.json"), "--db", database], check=True)
    documents.append(document("history-list.json", "history", "list", "--db", database))
    documents.append(document("history-steps.json", "history", "regressions", "--db", database))
    documents.append(page_document("history-page.html", "history", "html", "--db", database))
    found = set()
    for each in documents:
        keys_of(each, found)
    return found


def main():
    report, manual = sys.argv[1], pathlib.Path(sys.argv[2]).read_text()
    documented = set(re.findall(r"`\"?([a-z][a-z0-9_]*)\"?`", manual))
    in_examples = set()
    for block in re.findall(r"```json\n(.*?)```", manual, re.S):
        in_examples |= set(re.findall(r'"([a-z][a-z0-9_]*)":', block))
    with tempfile.TemporaryDirectory() as folder:
        keys = written(report, pathlib.Path(folder))
    # The manual documents a key once, in ns; a normalised document's ends _ref instead and a
    # counted one's says instructions, as it says.
    known = documented | in_examples
    def is_documented(key):
        return any(form in known for form in
                   (key, key.replace("_ref", "_ns"), key.replace("instructions", "ns")))
    undocumented = sorted(k for k in keys if not is_documented(k))
    unwritten = sorted(in_examples - keys)
    for key in undocumented:
        print(f"written but not documented: {key}", file=sys.stderr)
    for key in unwritten:
        print(f"in the manual's examples but written by no document: {key}", file=sys.stderr)
    print(f"{len(keys)} keys written, {len(undocumented)} undocumented, "
          f"{len(unwritten)} documented but not written")
    return 1 if undocumented or unwritten else 0


if __name__ == "__main__":
    sys.exit(main())

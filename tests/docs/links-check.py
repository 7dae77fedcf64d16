#!/usr/bin/env python3
"""Every relative link and picture in README.md and docs/*.md names a file that is there, and
every page of docs/ is reached from the README: the manual cannot point at nothing.

  links-check.py PROJECT_DIR
"""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")


def links(page):
    text = re.sub(r"```.*?```", "", page.read_text(), flags=re.S)  # code is not a link
    return LINK.findall(text)


def main():
    project = pathlib.Path(sys.argv[1])
    pages = [project / "README.md", *sorted((project / "docs").glob("*.md"))]
    failures = 0
    reached = set()
    for page in pages:
        for target in links(page):
            if re.match(r"[a-z]+:", target) or target.startswith("#"):
                continue  # a web address, or a place on the same page
            path = (page.parent / target.split("#")[0]).resolve()
            if not path.is_file():
                print(f"{page.relative_to(project)}: {target} is no file", file=sys.stderr)
                failures += 1
            if page.name == "README.md":
                reached.add(path)
    for page in pages[1:]:
        if page.resolve() not in reached:
            print(f"README.md links to no {page.relative_to(project)}", file=sys.stderr)
            failures += 1
    print(f"{len(pages)} pages, {failures} broken")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

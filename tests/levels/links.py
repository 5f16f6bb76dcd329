#!/usr/bin/env python3
"""Every relative link and image of README.md and docs/*.md names a file of
the tree, and every anchor (#part) a heading of the page it points into, by
the anchors GitHub gives headings. Links to other sites are not followed.

usage: links.py SOURCE_DIR
"""

import glob
import os
import re
import sys

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")


def prose(text):
    """The text without fenced blocks and code spans, where links are not links."""
    text = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)
    return re.sub(r"`[^`\n]*`", "", text)


def anchors(path):
    """The anchors of a Markdown file's headings, as GitHub makes them."""
    seen = {}
    out = set()
    for line in prose(open(path, encoding="utf-8").read()).splitlines():
        m = re.match(r"#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not m:
            continue
        slug = re.sub(r"[^\w\- ]", "", m.group(1).lower()).replace(" ", "-")
        n = seen.get(slug, 0)
        seen[slug] = n + 1
        out.add(slug if n == 0 else f"{slug}-{n}")
    return out


def broken(root):
    pages = [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "docs", "*.md")))
    bad = []
    for page in pages:
        text = prose(open(page, encoding="utf-8").read())
        for target in LINK.findall(text):
            if re.match(r"^[a-zA-Z][a-zA-Z+.-]*:", target):
                continue  # another site, mail
            path, _, anchor = target.partition("#")
            dest = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            where = os.path.relpath(page, root)
            if not os.path.exists(dest):
                bad.append(f"{where}: {target}: no such file")
            elif anchor and dest.endswith(".md") and anchor not in anchors(dest):
                bad.append(f"{where}: {target}: no such heading")
    return bad


def check_the_checker():
    """A small tree with one good link of each kind and one broken one of each."""
    import tempfile
    with tempfile.TemporaryDirectory() as d:
        os.mkdir(os.path.join(d, "docs"))
        with open(os.path.join(d, "README.md"), "w") as f:
            f.write("# Top\n\n[a](docs/a.md#keys-and-screens) [b](docs/a.md#nothing) "
                    "![p](docs/p.png) [c](docs/gone.md) [d](#top) `[e](no.md)`\n")
        with open(os.path.join(d, "docs", "a.md"), "w") as f:
            f.write("# A\n\n## Keys and screens\n\n[up](../README.md#top)\n")
        open(os.path.join(d, "docs", "p.png"), "w").close()
        got = broken(d)
        want = ["README.md: docs/a.md#nothing: no such heading",
                "README.md: docs/gone.md: no such file"]
        if got != want:
            sys.exit(f"the link check itself is wrong: {got}")


def main():
    check_the_checker()
    bad = broken(os.path.abspath(sys.argv[1]))
    for b in bad:
        print(b)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()

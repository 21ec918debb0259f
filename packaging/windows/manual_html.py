#!/usr/bin/env python3
"""The manual as one HTML page with its pictures, from the same Markdown as docs/.

    manual_html.py DOCS OUT_DIR [EXTRA.md ...]

Reads DOCS/index.md, then each chapter it lists, in its order, then each EXTRA (FIDELITY.md);
writes OUT_DIR/Manual.html and the pictures the chapters show into OUT_DIR/manual/. Links
between chapters become links within the page; links to other files of the source tree
become plain text. Needs Python's markdown module (Debian: python3-markdown).
"""
import os
import re
import shutil
import sys

import markdown

CHAPTER_LINE = re.compile(r"^ *[0-9]+\. \[[^\]]*\]\(([a-z-]+\.md)\)")
LINK = re.compile(r"(!?)\[((?:[^\[\]]|\[[^\]]*\])*)\]\(([^)\s]+)\)")

STYLE = """
body { font: 16px/1.5 system-ui, "Segoe UI", sans-serif; max-width: 52em; margin: 2em auto;
       padding: 0 1em; color: #1b1b1b; }
h1 { border-bottom: 2px solid #c33; padding-bottom: .2em; margin-top: 2.5em; }
h2 { margin-top: 1.8em; }
code, pre { font: 14px/1.4 Consolas, "DejaVu Sans Mono", monospace; background: #f3f3f3; }
pre { padding: .6em; overflow-x: auto; }
table { border-collapse: collapse; margin: 1em 0; }
td, th { border: 1px solid #ccc; padding: .3em .5em; vertical-align: top; }
img { max-width: 100%; image-rendering: pixelated; }
"""


def slug(text):
    text = re.sub(r"<[^>]+>", "", text).lower()
    text = re.sub(r"[^\w\- ]", "", text).strip()
    return re.sub(r"[\s]+", "-", text)


def chapter_id(name):
    return os.path.splitext(os.path.basename(name))[0].lower()


def main():
    docs, out = sys.argv[1], sys.argv[2]
    extras = sys.argv[3:]
    with open(os.path.join(docs, "index.md"), encoding="utf-8") as f:
        index = f.read()
    names = ["index.md"] + [m.group(1) for m in map(CHAPTER_LINE.match, index.splitlines()) if m]
    paths = [os.path.join(docs, n) for n in names] + extras
    known = {chapter_id(p) for p in paths}
    pictures_dir = os.path.join(out, "manual")
    os.makedirs(pictures_dir, exist_ok=True)
    pictures = []

    def relink(text, here):
        def one(m):
            bang, label, target = m.groups()
            if bang:
                source = os.path.normpath(os.path.join(os.path.dirname(here), target))
                if os.path.isfile(source):
                    name = os.path.basename(source)
                    if name not in pictures:
                        pictures.append(name)
                        shutil.copyfile(source, os.path.join(pictures_dir, name))
                    return f"![{label}](manual/{name})"
                return label
            if re.match(r"^[a-z]+:", target):
                return m.group(0)
            file, _, anchor = target.partition("#")
            chapter = chapter_id(file) if file else chapter_id(here)
            if chapter not in known:
                return label  # a file of the source tree, not part of the manual
            return f"[{label}](#{chapter}--{anchor})" if anchor else f"[{label}](#{chapter})"
        return LINK.sub(one, text)

    body = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        chapter = chapter_id(path)
        # The chapters' own "Previous · Contents · Next" lines: the page is read in order.
        text = "\n".join(l for l in text.splitlines() if not l.startswith("Previous: ")
                         and not l.startswith("Contents · Next"))
        converter = markdown.Markdown(
            extensions=["tables", "fenced_code", "toc"],
            extension_configs={"toc": {"slugify": lambda value, separator, c=chapter:
                                       f"{c}--{slug(value)}"}})
        converted = converter.convert(relink(text, path))
        body.append(f'<section id="{chapter}">\n{converted}\n</section>')
    page = (f'<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            f'<title>The Brickyard manual</title>\n<style>{STYLE}</style>\n</head>\n<body>\n'
            + "\n".join(body) + "\n</body>\n</html>\n")
    with open(os.path.join(out, "Manual.html"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write(page)


if __name__ == "__main__":
    main()

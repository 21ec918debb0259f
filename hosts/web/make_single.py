#!/usr/bin/env python3
"""Writes the page as one self-contained HTML file that works opened from the disk (file://):
the page's index.html with every script (the first found in the FOLDERs; its modules bundled
into one script by bundle_modules.py) and style sheet put inline, the icon as a data:
address, no manifest, the library check's WebAssembly as base64 (the page compiles it once),
and the licences of everything it holds in a comment at the top.
    make_single.py INDEX FOLDER[:FOLDER...] OUTPUT CHECK_WASM LICENCE_NAME=FILE..."""
import base64
import os
import re
import sys

from bundle_modules import bundle


def inline_script(text):
    # Nothing in a script may close the element it stands in.
    if '<!--' in text:
        sys.exit('make_single.py: a script holds "<!--", which the page cannot hold inline')
    return re.sub(r'</(script)', r'<\\/\1', text, flags=re.IGNORECASE)


def main(index, folder, output, check_wasm, licences):
    with open(index, encoding='utf-8') as f:
        html = f.read()

    folders = folder.split(os.pathsep)

    def find(name):
        for at in folders:
            if os.path.isfile(os.path.join(at, name)):
                return os.path.join(at, name)
        sys.exit('make_single.py: no ' + name + ' in ' + folder)

    def script(match):
        with open(find(match.group(1)), encoding='utf-8') as f:
            text = f.read()
        return '<script>\n' + inline_script(text) + '\n</script>'

    def style(match):
        with open(find(match.group(1)), encoding='utf-8') as f:
            return '<style>\n' + f.read() + '\n</style>'

    def icon(match):
        with open(find(match.group(1)), 'rb') as f:
            data = base64.b64encode(f.read()).decode()
        return '<link rel="icon" href="data:image/png;base64,' + data + '">'

    html = re.sub(r'<link rel="manifest"[^>]*>\n?', '', html)
    html = re.sub(r'<link rel="icon" href="([^"]+)">', icon, html)
    html = re.sub(r'<link rel="stylesheet" href="([^"]+)">', style, html)
    with open(check_wasm, 'rb') as f:
        wasm = base64.b64encode(f.read()).decode()
    html = html.replace('<script src="brickyard-check.js" defer></script>',
                        '<script>window.brickyardCheckWasm = "' + wasm + '";</script>\n'
                        '<script src="brickyard-check.js" defer></script>')
    def module(match):
        return '<script type="module">\n' + inline_script(bundle(find(match.group(1)))) + '\n</script>'

    html = re.sub(r'<script type="module" src="([^"]+)"></script>', module, html)
    html = re.sub(r'<script src="([^"]+)" defer></script>', script, html)
    if re.search(r'<(script|link)[^>]+(src|href)="(?!data:)', html):
        sys.exit('make_single.py: the page still loads a file of its own')

    notes = []
    for pair in licences:
        name, path = pair.split('=', 1)
        with open(path, encoding='utf-8', errors='replace') as f:
            notes.append('==== ' + name + ' ====\n\n' + f.read().strip() + '\n')
    comment = ('<!--\nBrickyard in one file. It holds the following, each under its licence:\n\n' +
               '\n'.join(notes).replace('-->', '- ->').replace('--!>', '- -!>') + '-->\n')
    html = html.replace('<!doctype html>\n', '<!doctype html>\n' + comment, 1)
    with open(output + '.tmp', 'w', encoding='utf-8') as f:
        f.write(html)
    os.replace(output + '.tmp', output)


if __name__ == '__main__':
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:])

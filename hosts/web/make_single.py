#!/usr/bin/env python3
"""Writes the page as one self-contained HTML file that works opened from the disk (file://):
the page's index.html with its style sheet and first-paint.js inline, the icon as a data:
address, no manifest, and everything else it would load (fflate, the editor's module, the
page's modules bundled into one script by bundle_modules.py, the programs' WebAssembly, the
library's data, the library check) and the licences of everything it holds gzipped, as
base64, in one script: window.brickyardPacked, name -> base64 of the gzip. LOADER (one_file.js)
runs the scripts from it; bridge.js inflates the rest with the browser's DecompressionStream;
the licences show at the foot of the page; the manual link becomes a line saying where the
manual is. Its Content-Security-Policy allows its inline
scripts and style sheet by their hashes, and the scripts the loader runs from blob: addresses.
    make_single.py INDEX FOLDER OUTPUT LOADER PACKED_FILE... -- LICENCE_NAME=FILE..."""
import base64
import gzip
import json
import os
import re
import sys

from bundle_modules import bundle
from page_policy import with_inline_hashes


def inline_script(text):
    # Nothing in a script may close the element it stands in.
    if '<!--' in text:
        sys.exit('make_single.py: a script holds "<!--", which the page cannot hold inline')
    return re.sub(r'</(script)', r'<\\/\1', text, flags=re.IGNORECASE)


def packed(data):
    return base64.b64encode(gzip.compress(data, compresslevel=9, mtime=0)).decode()


def main(index, folder, output, loader, files, licences):
    with open(index, encoding='utf-8') as f:
        html = f.read()

    def find(name):
        if os.path.isfile(os.path.join(folder, name)):
            return os.path.join(folder, name)
        sys.exit('make_single.py: no ' + name + ' in ' + folder)

    def read(path):
        with open(path, encoding='utf-8') as f:
            return f.read()

    def style(match):
        return '<style>\n' + read(find(match.group(1))) + '\n</style>'

    def icon(match):
        with open(find(match.group(1)), 'rb') as f:
            data = base64.b64encode(f.read()).decode()
        return '<link rel="icon" href="data:image/png;base64,' + data + '">'

    pack = {}
    for path in files:
        with open(path, 'rb') as f:
            pack[os.path.basename(path)] = packed(f.read())
    # The scripts the served page loads at its end, carried gzipped and run in order by the
    # loader (one_file.js): fflate, the editor's module, the page's modules as one script.
    scripts = re.findall(r'<script src="([^"]+)" defer></script>\n', html)
    entry = re.findall(r'<script type="module" src="([^"]+)"></script>\n', html)
    if scripts != ['fflate.js', 'brickyard.js'] or len(entry) != 1:
        sys.exit('make_single.py: the page loads other scripts than it knows: ' + ', '.join(scripts + entry))
    pack['fflate.js'] = packed(read(find('fflate.js')).encode('utf-8'))
    pack['brickyard.js'] = packed(read(find('brickyard.js')).encode('utf-8'))
    pack['page.js'] = packed(bundle(find(entry[0]), small=True).encode('utf-8'))
    notes, names = [], []
    for pair in licences:
        name, path = pair.split('=', 1)
        names.append(name)
        with open(path, encoding='utf-8', errors='replace') as f:
            notes.append('==== ' + name + ' ====\n\n' + f.read().strip() + '\n')
    pack['licences.txt'] = packed('\n'.join(notes).encode('utf-8'))

    html = re.sub(r'<link rel="manifest"[^>]*>\n?', '', html)
    html = re.sub(r'<link rel="icon" href="([^"]+)">', icon, html)
    html = re.sub(r'<link rel="stylesheet" href="([^"]+)">', style, html)
    html = re.sub(r'<script src="([^"]+)" defer></script>\n', '', html)
    html = re.sub(r'<script type="module" src="([^"]+)"></script>\n',
                  '<script>window.brickyardPacked = ' + json.dumps(pack) + ';</script>\n'
                  '<script>\n' + inline_script(read(loader)) + '\n</script>\n', html)
    html = re.sub(r'<script src="([^"]+)"></script>',
                  lambda m: '<script>\n' + inline_script(read(find(m.group(1)))) + '\n</script>', html)
    html = html.replace('</main>\n', '</main>\n<footer><details id="licences"><summary>Licences of what this '
                        'page holds</summary><pre tabindex="0"></pre></details></footer>\n', 1)
    # The manual is a folder beside the served page, which a file on its own cannot reach:
    # the header says where the manual is instead.
    html, links = re.subn(r'<a id="manual-link" [^>]*>Manual</a>',
                          '<span id="manual-link">The manual comes with the Windows zip, the Debian '
                          "package (in /usr/share/doc/brickyard/manual) and the served page.</span>", html)
    if links != 1:
        sys.exit('make_single.py: the page has no manual link to replace')
    if re.search(r'<(script|link)[^>]+(src|href)="(?!data:)', html):
        sys.exit('make_single.py: the page still loads a file of its own')
    # The loader runs the carried scripts from blob: addresses.
    html = html.replace("script-src 'self' 'wasm-unsafe-eval'", "script-src 'self' 'wasm-unsafe-eval' blob:", 1)

    comment = ('<!--\nBrickyard in one file. It holds ' + ', '.join(names) + ', each under its licence; '
               'their texts are at the foot of the page, and gzipped in it as licences.txt.\n-->\n')
    html = with_inline_hashes(html.replace('<!doctype html>\n', '<!doctype html>\n' + comment, 1))
    with open(output + '.tmp', 'w', encoding='utf-8') as f:
        f.write(html)
    os.replace(output + '.tmp', output)


if __name__ == '__main__':
    if '--' not in sys.argv[4:]:
        sys.exit(__doc__)
    split = sys.argv.index('--')
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:split], sys.argv[split + 1:])

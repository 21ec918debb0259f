#!/usr/bin/env python3
"""Writes the page's service worker: TEMPLATE with the list of the page's files and a
cache named after their content, so that a new build replaces what browsers keep.
    make_offline.py TEMPLATE FOLDER OUTPUT FILE..."""
import hashlib
import json
import os
import sys


def main(template, folder, output, files):
    digest = hashlib.sha256()
    for name in sorted(files):
        with open(os.path.join(folder, name), 'rb') as f:
            data = f.read()
        digest.update(name.encode() + b'\0' + str(len(data)).encode() + b'\0' + data)
    with open(template) as f:
        text = f.read()
    text = text.replace('@CACHE@', digest.hexdigest()[:16])
    text = text.replace('[/* @FILES@ */]', json.dumps(['./'] + sorted(files)))
    if not os.path.isfile(output) or open(output).read() != text:
        with open(output, 'w') as f:
            f.write(text)


if __name__ == '__main__':
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:])

#!/usr/bin/env python3
"""Mirrors the brick library the page ships into the build: every regular file of SOURCE
but key scripts (*.keys), text levels (*.txt) and hidden files, names kept byte for byte.
The stamp is touched only when something changed, so the page is relinked only then.
    snapshot_library.py SOURCE DEST STAMP"""
import os
import sys


def shipped(folder):
    if not os.path.isdir(folder):
        return {}
    files = {}
    for name in os.listdir(os.fsencode(folder)):
        path = os.path.join(os.fsencode(folder), name)
        if name.startswith(b'.') or name.endswith((b'.keys', b'.txt')) or not os.path.isfile(path):
            continue
        with open(path, 'rb') as f:
            files[name] = f.read()
    return files


def main(source, dest, stamp):
    want = shipped(source)
    os.makedirs(dest, exist_ok=True)
    dest = os.fsencode(dest)
    changed = not os.path.exists(stamp)
    for name in os.listdir(dest):
        if name not in want:
            os.remove(os.path.join(dest, name))
            changed = True
    for name, data in want.items():
        path = os.path.join(dest, name)
        if os.path.isfile(path):
            with open(path, 'rb') as f:
                if f.read() == data:
                    continue
        with open(path, 'wb') as f:
            f.write(data)
        changed = True
    if changed:
        with open(stamp, 'w') as f:
            f.write('%d files\n' % len(want))


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])

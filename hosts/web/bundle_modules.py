#!/usr/bin/env python3
"""The page's ES modules as one classic script: each module, from the entry's imports down,
in a function of its own that returns its exports, in an order where every module comes
after those it imports. The page's modules keep to what this reads: named imports and
namespace imports of relative paths, exported function, class and const declarations
and export lists; anything else (a default export, an exported let, a cycle) is refused.
    bundle_modules.py ENTRY OUTPUT"""
import os
import re
import sys

IMPORT = re.compile(r"^import\s+(\{[^}]*\}|\*\s+as\s+\w+)\s+from\s+'([^']+)';[ \t]*$", re.M)
EXPORT_DECLARATION = re.compile(r'^export\s+((?:async\s+)?function\*?|class|const)\s+(\w+)', re.M)
EXPORT_LIST = re.compile(r'^export\s*\{([^}]*)\};[ \t]*$', re.M)


def fail(text):
    sys.exit('bundle_modules.py: ' + text)


def binding(path, top):
    return '__' + re.sub(r'\W', '_', os.path.relpath(path, top)[:-3])


def compact(text):
    """The script without its comments, blank lines and indentation: the page's modules put
    every comment on lines of its own (but a type cast's, before the code it casts) and hold
    no template literal, which this checks."""
    if '`' in text:
        fail('a template literal, whose lines a compact bundle could change')
    out, block = [], False
    for line in text.split('\n'):
        kept = line.strip()
        if block:
            block = '*/' not in kept
            continue
        if kept.startswith('/*'):
            block = '*/' not in kept
            kept = '' if block else kept[kept.index('*/') + 2:].strip()  # code after a type cast's comment
        if kept and not kept.startswith('//'):
            out.append(kept)
    return '\n'.join(out) + '\n'


def bundle(entry, small=False):
    top = os.path.dirname(os.path.abspath(entry))
    order, state = [], {}

    def visit(path, chain):
        if state.get(path) == 'done':
            return
        if state.get(path) == 'visiting':
            fail('a cycle of imports: ' + ' -> '.join(chain + [path]))
        state[path] = 'visiting'
        with open(path, encoding='utf-8') as f:
            text = f.read()
        for match in IMPORT.finditer(text):
            visit(os.path.normpath(os.path.join(os.path.dirname(path), match.group(2))), chain + [path])
        state[path] = 'done'
        order.append((path, text))

    visit(os.path.abspath(entry), [])
    parts = ["'use strict';"]
    for path, text in order:
        exports = []

        def imported(match):
            what, source = match.group(1), match.group(2)
            module = binding(os.path.normpath(os.path.join(os.path.dirname(path), source)), top)
            if what.startswith('*'):
                return 'const ' + what.split()[-1] + ' = ' + module + ';'
            names = [n.strip() for n in what.strip('{}').split(',') if n.strip()]
            return 'const {' + ', '.join(re.sub(r'\s+as\s+', ': ', n) for n in names) + '} = ' + module + ';'

        def declared(match):
            exports.append(match.group(2))
            return match.group(1) + ' ' + match.group(2)

        def listed(match):
            exports.extend(n.strip() for n in match.group(1).split(',') if n.strip())
            return ''

        body = IMPORT.sub(imported, text)
        body = EXPORT_DECLARATION.sub(declared, body)
        body = EXPORT_LIST.sub(listed, body)
        left = re.search(r'^\s*(import|export)\b.*$', body, re.M)
        if left:
            fail(os.path.relpath(path, top) + ': the bundle cannot take "' + left.group(0).strip() + '"')
        if any(' as ' in name for name in exports):
            fail(os.path.relpath(path, top) + ': renamed exports are not taken')
        parts.append('// ---- ' + os.path.relpath(path, top) + ' ----\nconst ' + binding(path, top) +
                     ' = (() => {\n' + body.rstrip() + '\nreturn Object.freeze({' + ', '.join(exports) +
                     '});\n})();')
    text = '\n'.join(parts) + '\n'
    return compact(text) if small else text


def main(entry, output):
    text = bundle(entry)
    with open(output + '.tmp', 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(output + '.tmp', output)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])

#!/usr/bin/env bash
# Each floor of the tree includes only what lies below it (docs/code.md, "Floors"):
#   common/            nothing of the project
#   src/platform/pc/   the services it implements (platform/pc_services.h) and common/
#   src/ (the system)  the system's own headers and platform/pc_services.h
#   library/           common/, the system and the virtual PC
#   hosts/shared/      common/, library/, the system and the virtual PC
#   hosts/NAME/        hosts/shared/ and what it may include; no other host
#   tools/             common/, library/, the system and the virtual PC; no host
# The tests, fuzz targets and benchmarks may include anything. Includes name headers by
# their file name (or src/'s path), so an include is taken as reaching every header of
# that name; it is a fault only when none of them is on a floor it may reach.
set -u
source_dir=$2
cd "$source_dir" || exit 1
git rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout: no list of the tree's files"; exit 77; }
python3 - <<'PY'
import collections, os, re, subprocess, sys

files = [f for f in subprocess.check_output(
    ['git', 'ls-files', '*.cpp', '*.h', '*.inc'], text=True).split() if '/node_modules/' not in f]

def floor(path):
    if path == 'src/platform/pc_services.h':
        return 'services'
    if path.startswith('src/platform/pc/'):
        return 'pc'
    if path.startswith('src/'):
        return 'system'
    if path.startswith('hosts/'):
        return '/'.join(path.split('/')[:2])
    return path.split('/')[0]

below = {
    'common': set(),
    'pc': {'services', 'common'},
    'system': {'services'},
    'library': {'common', 'system', 'services', 'pc'},
    'hosts/shared': {'common', 'library', 'system', 'services', 'pc'},
    'tools': {'common', 'library', 'system', 'services', 'pc'},
}
hosts = {floor(f) for f in files if f.startswith('hosts/') and floor(f) != 'hosts/shared'}
for host in hosts:
    below[host] = below['hosts/shared'] | {'hosts/shared'}

named = collections.defaultdict(set)
for f in files:
    named[os.path.basename(f)].add(f)
    if f.startswith('src/'):
        named[f[len('src/'):]].add(f)

faults = []
for f in files:
    mine = floor(f)
    if mine not in below:
        continue
    for number, line in enumerate(open(f, encoding='utf-8', errors='replace'), 1):
        m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
        if not m:
            continue
        headers = named.get(m.group(1)) or named.get(os.path.basename(m.group(1))) or set()
        reached = {floor(h) for h in headers}
        if reached and not reached & (below[mine] | {mine}):
            faults.append(f'{f}:{number}: {mine} includes {m.group(1)} '
                          f'({", ".join(sorted(headers))})')
if faults:
    print('includes that go up a floor or across to another host:')
    print('\n'.join(faults))
    sys.exit(1)
print('1 passed, 0 failed')
PY

#!/usr/bin/env python3
"""Checks that no include in src/ runs from a lower floor to a higher one.

Usage: tools/check_layers.py [src folder]

The floors, lowest first:
  base → calendar → frame → service, kit, hexagram → the chart modules → cases → app
A file may include its own floor and the floors below it. Within one floor the
modules may include each other, but not in a cycle. Prints every offending
include and exits 1 when there is one.
"""
import os
import re
import sys
from collections import defaultdict

FLOORS = [
    ['base'],
    ['calendar'],
    ['frame'],
    ['service', 'kit', 'hexagram'],
    ['liuren', 'liuyao', 'meihua', 'jinkou', 'qimen', 'bazi'],
    ['cases'],
    ['app'],
]
FLOOR = {module: level for level, modules in enumerate(FLOORS) for module in modules}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')
    root = os.path.normpath(root)
    faults = []
    edges = defaultdict(set)  # same-floor module → modules it includes
    for folder, _, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        module = rel.split(os.sep)[0]
        if module == '.':
            continue
        if module not in FLOOR:
            faults.append(f'{rel}: folder {module}/ is on no floor (add it to tools/check_layers.py)')
            continue
        for name in files:
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding='utf-8') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or m.group(1) not in FLOOR:
                        continue
                    target = m.group(1)
                    where = f'{os.path.relpath(path, root)}:{number}'
                    if FLOOR[target] > FLOOR[module]:
                        faults.append(f'{where}: {module} (floor {FLOOR[module]}) includes '
                                      f'{target} (floor {FLOOR[target]}): {line.strip()}')
                    elif FLOOR[target] == FLOOR[module] and target != module:
                        edges[module].add(target)

    # A cycle among the modules of one floor.
    state = {}

    def visit(module, trail):
        state[module] = 'open'
        for target in sorted(edges[module]):
            if state.get(target) == 'open':
                cycle = trail[trail.index(target):] + [target]
                faults.append('include cycle: ' + ' → '.join(cycle))
            elif target not in state:
                visit(target, trail + [target])
        state[module] = 'done'

    for module in sorted(edges):
        if module not in state:
            visit(module, [module])

    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} include(s) against the floors', file=sys.stderr)
        return 1
    print('includes keep to the floors')
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when subsystem folders include each other in a circle (a includes b and b, directly or
through other folders, includes a). The shell, which opens every screen from its menu, is left
aside. The books core includes no subsystem folder at all.

usage: folder_circles.py <source root>     scans every .cpp and .h of the subsystem folders
       folder_circles.py --self-test       checks the scanner on examples
"""
import os
import re
import sys

SUBSYSTEMS = ['accounts', 'cashbank', 'communication', 'goods', 'payments', 'printing', 'shell', 'stock',
              'stockreports', 'yearend', 'updater', 'smsgateway']
CORE = 'books'
ASIDE = 'shell'
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]+"', re.M)


def includes(files):
    """{(from, to): ['path:line -> target', ...]} for every include of one folder into another."""
    folders = set(SUBSYSTEMS) | {CORE}
    found = {}
    for path, text in sorted(files.items()):
        source = path.split('/')[0]
        for m in INCLUDE.finditer(text):
            target = m.group(1)
            if source in folders and target in folders and target != source:
                line = text.count('\n', 0, m.start()) + 1
                found.setdefault((source, target), []).append('%s:%d -> %s' % (path, line, m.group(0).split('"')[1]))
    return found


def circles(found):
    """The folder groups that reach each other (strongly connected, the shell aside), each with the
    includes between its members."""
    graph = {}
    for a, b in found:
        if ASIDE not in (a, b):
            graph.setdefault(a, set()).add(b)
            graph.setdefault(b, set())

    def reach(start):
        seen, todo = {start}, [start]
        while todo:
            for n in graph[todo.pop()]:
                if n not in seen:
                    seen.add(n)
                    todo.append(n)
        return seen

    reached = {n: reach(n) for n in graph}
    groups = []
    for n in sorted(graph):
        group = sorted(m for m in graph if n in reached[m] and m in reached[n])
        if len(group) > 1 and group not in groups:
            groups.append(group)
    return [(g, [i for (a, b), lines in sorted(found.items()) if a in g and b in g for i in lines]) for g in groups]


def core_breaches(found):
    return [i for (a, b), lines in sorted(found.items()) if a == CORE for i in lines]


def scan(root):
    files = {}
    for top in SUBSYSTEMS + [CORE]:
        for folder, dirs, names in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(names):
                if name.endswith(('.cpp', '.h')):
                    path = os.path.join(folder, name)
                    with open(path, encoding='utf-8', errors='surrogateescape') as f:
                        files[os.path.relpath(path, root).replace(os.sep, '/')] = f.read()
    return files


def report(files):
    found = includes(files)
    lines = []
    for group, between in circles(found):
        lines.append('circle: %s' % ' <-> '.join(group))
        lines += ['  ' + i for i in between]
    for i in core_breaches(found):
        lines.append('the core includes a subsystem: %s' % i)
    return lines


def self_test():
    cases = [
        ('two folders', {'goods/a.cpp': '#include "printing/b.h"\n', 'printing/b.cpp': '#include "goods/c.h"\n'},
         ['circle: goods <-> printing']),
        ('three folders', {'accounts/a.cpp': '#include "goods/b.h"', 'goods/b.cpp': '#include "stock/c.h"',
                           'stock/c.cpp': ' #  include "accounts/d.h"'},
         ['circle: accounts <-> goods <-> stock']),
        ('through the shell', {'goods/a.cpp': '#include "shell/b.h"', 'shell/b.cpp': '#include "goods/c.h"'}, []),
        ('one way', {'goods/a.cpp': '#include "accounts/b.h"\n#include "books/c.h"', 'accounts/b.cpp': '#include "books/c.h"',
                     'books/c.cpp': '#include "platform/dao/Database.h"\n#include <goods/x.h>'}, []),
        ('core upward', {'books/c.cpp': '#include "shell/Globals.h"'}, ['the core includes a subsystem']),
    ]
    errors = []
    for name, files, expected in cases:
        got = [l for l in report(files) if not l.startswith('  ')]
        if len(got) != len(expected) or not all(g.startswith(e) for g, e in zip(got, expected)):
            errors.append('%s: %s' % (name, got))
    for e in errors:
        print('wrongly judged: %s' % e)
    return 1 if errors else 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    lines = report(scan(argv[1]))
    for l in lines:
        print(l)
    return 1 if lines else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

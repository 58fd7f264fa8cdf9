#!/usr/bin/env python3
"""Fails on a Latin-1 literal (QLatin1String, QLatin1StringView, QLatin1Char, "..."_L1) that holds a
character outside ASCII: the source files are UTF-8, so such a literal never equals the text it shows.

usage: latin1_literals.py <source root>     scans every .cpp and .h below the root
       latin1_literals.py --self-test       checks the scanner on examples
"""
import os
import re
import sys

STRING = r'"(?:[^"\\\n]|\\.)*"'
CHAR = r"'(?:[^'\\\n]|\\.)*'"
# The literal's text: one or more adjacent string pieces, or one character.
LITERAL = re.compile(
    r'\bQLatin1(?:String|StringView|Char)\s*[({]\s*((?:' + STRING + r'\s*)+|' + CHAR + r')'
    r'|((?:' + STRING + r'\s*)+)_L1\b')
# Escapes that put a byte above 127 into the literal.
HIGH_ESCAPE = re.compile(r'\\(?:x0*[89a-fA-F][0-9a-fA-F]|[23][0-7]{2}|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8})')
SKIP_DIRS = {'.git', 'node_modules'}


def offending(text):
    """(line, literal) for every Latin-1 literal of text that is not plain ASCII."""
    found = []
    for m in LITERAL.finditer(text):
        body = m.group(1) or m.group(2)
        if any(ord(c) > 127 for c in body) or HIGH_ESCAPE.search(body):
            found.append((text.count('\n', 0, m.start()) + 1, m.group(0).strip()))
    return found


def scan(root):
    failures = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith('build'))
        for name in sorted(files):
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding='utf-8', errors='surrogateescape') as f:
                for line, literal in offending(f.read()):
                    failures.append('%s:%d: %s' % (os.path.relpath(path, root), line, literal))
    return failures


def self_test():
    bad = ['QLatin1String("BAYİ")', "QLatin1Char('ş')", 'QLatin1StringView("a" "ü")', 'QLatin1String{"ç"}',
           '"ÖDEME"_L1', 'QLatin1String("\\xc4\\xb0")', 'QLatin1String(\n    "x"\n    "İ")']
    good = ['QLatin1String("BAYI")', "QLatin1Char('.')", 'QStringLiteral("BAYİ")', 'u"BAYİ"_s',
            'QLatin1String("a\\"b")', '"abc"_L1', 'QLatin1String("x") + QStringLiteral("İ")', 'QLatin1String("\\x41")']
    errors = [t for t in bad if not offending(t)] + [t for t in good if offending(t)]
    for t in errors:
        print('wrongly judged: %s' % t)
    return 1 if errors else 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    failures = scan(argv[1])
    for f in failures:
        print(f)
    if failures:
        print('%d Latin-1 literal(s) with non-ASCII text: use QStringLiteral or u"..."' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

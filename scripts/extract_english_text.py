#!/usr/bin/env python3
"""Extracts the English text the English character model is trained on, from
two Debian packages whose licences let us ship what is built from them:

  wordnet   the glosses of WordNet 3.0 (wordnet-base, /usr/share/wordnet/data.*):
            each definition and each example sentence a line of its own, in the
            order of the files (noun, verb, adj, adv); every other kept line
            gets a capital first letter, as sentences and messages start.
  python    the reST sources of the Python 3.11 documentation (python3.11-doc,
            /usr/share/doc/python3.11/html/_sources): English as programmers
            write it, with options, identifiers, brackets and code among the
            words. Markup (directives, roles, backquotes, underlines) is taken
            out, each line stripped, files in name order.

Every --every-th line is kept. Same package, same bytes out.

Usage: extract_english_text.py wordnet|python [--every N] OUT.txt
"""
import argparse
import lzma
import os
import re

PARTS = ('noun', 'verb', 'adj', 'adv')


def sentences(folder):
    for part in PARTS:
        with open('%s/data.%s' % (folder, part), encoding='utf-8') as f:
            for line in f:
                # Lines starting with two spaces are the licence header.
                if line.startswith('  ') or ' | ' not in line:
                    continue
                for sentence in line.split(' | ', 1)[1].strip().split('; '):
                    sentence = sentence.strip().strip('"').strip()
                    if sentence:
                        yield sentence


ROLE = re.compile(r':[a-z:+-]+:`')
UNDERLINE = re.compile(r'^([=\-~^*#"+.`:_])\1+$')


def python_lines(folder):
    paths = []
    for top, _, files in os.walk(folder):
        paths.extend(os.path.join(top, f) for f in files if f.endswith('.rst.txt'))
    for path in sorted(paths):
        with open(path, encoding='utf-8') as f:
            for line in f:
                line = line.strip()
                if not line or line.startswith('..') or UNDERLINE.match(line):
                    continue
                line = ROLE.sub('`', line).replace('``', '').replace('`', '').replace('**', '')
                line = line.strip()
                if line and all(ord(c) < 0x80 for c in line):
                    yield line


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('source', choices=['wordnet', 'python'])
    parser.add_argument('--every', type=int, default=4)
    parser.add_argument('--wordnet', default='/usr/share/wordnet')
    parser.add_argument('--python', default='/usr/share/doc/python3.11/html/_sources')
    parser.add_argument('out')
    args = parser.parse_args()
    kept = []
    if args.source == 'wordnet':
        for number, sentence in enumerate(sentences(args.wordnet)):
            if number % args.every:
                continue
            if len(kept) % 2:
                sentence = sentence[0].upper() + sentence[1:]
            kept.append(sentence)
    else:
        for number, line in enumerate(python_lines(args.python)):
            if number % args.every == 0:
                kept.append(line)
    opener = lzma.open if args.out.endswith('.xz') else open
    with opener(args.out, 'wt', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(kept) + '\n')


if __name__ == '__main__':
    main()

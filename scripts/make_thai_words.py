#!/usr/bin/env python3
"""Writes data/models/thai_words.bin, the Thai words with their frequencies
that the core compiles in (src/core/thai/thai_words.cpp reads it in place),
from data/corpus/thai-word-frequencies.tsv (word TAB count, Thai National
Corpus, CC0-1.0).

Only words made wholly of Thai characters (U+0E01..U+0E5B) are kept. Each
word's cost is -ln(count / total of all counts of the file), in units of
1/1024 nat. The words form a trie in breadth-first order: the root, then each
depth's nodes grouped by parent and sorted by character, so a node's children
are contiguous. Each node is one record of 8 bytes: the index of its first
child (4 bytes), the cost of the word that ends there (2 bytes, 0xFFFF: none),
its character (its offset from U+0E00) and its number of children (a byte
each). A search step reads one node's children, and finds in the record of the
one it takes its cost and its own children, without another look-up.

Usage: python3 scripts/make_thai_words.py data/corpus/thai-word-frequencies.tsv data/models/thai_words.bin
       python3 scripts/make_thai_words.py --list data/corpus/thai-word-frequencies.tsv > words.txt
(the second prints the kept words one a line, in the file's order: formal
Thai the Thai model also learns from). Same input, same bytes out.
"""
import math
import struct
import sys

SCALE = 1024
NOT_A_WORD = 0xFFFF


def read(source):
    words = {}
    total = 0
    with open(source, encoding='utf-8') as f:
        for line in f:
            word, count = line.rstrip('\n').split('\t')
            count = int(count)
            total += count
            if word and all('\u0e01' <= c <= '\u0e5b' for c in word):
                words[word] = words.get(word, 0) + count
    return words, total


def main():
    if sys.argv[1] == '--list':
        words, _ = read(sys.argv[2])
        sys.stdout.write(''.join(w + '\n' for w in words))
        return
    source, target = sys.argv[1], sys.argv[2]
    words, total = read(source)
    # Breadth-first: the nodes of each depth sorted by (parent index, character).
    index = {'': 0}
    nodes = ['']
    prefixes = set()
    for w in words:
        for i in range(1, len(w) + 1):
            prefixes.add(w[:i])
    by_depth = {}
    for p in prefixes:
        by_depth.setdefault(len(p), []).append(p)
    for depth in sorted(by_depth):
        for p in sorted(by_depth[depth], key=lambda p: (index[p[:-1]], p[-1])):
            index[p] = len(nodes)
            nodes.append(p)
    first_child = [0] * (len(nodes) + 1)
    pos = 1
    for i in range(len(nodes)):
        while pos < len(nodes) and index[nodes[pos][:-1]] < i:
            pos += 1
        first_child[i] = pos
    first_child[len(nodes)] = len(nodes)
    costs = []
    for p in nodes:
        if p in words:
            costs.append(min(NOT_A_WORD - 1, int(round(-math.log(words[p] / total) * SCALE))))
        else:
            costs.append(NOT_A_WORD)
    out = bytearray(struct.pack('<8s4I', b'TVWORDS2', len(nodes), len(words), SCALE, 0))
    for i, p in enumerate(nodes):
        children = first_child[i + 1] - first_child[i]
        assert children < 256
        out += struct.pack('<IHBB', first_child[i], costs[i], ord(p[-1]) - 0x0E00 if p else 0, children)
    with open(target, 'wb') as f:
        f.write(bytes(out))
    print('%s: %d bytes, %d words, %d nodes' % (target, len(out), len(words), len(nodes)), file=sys.stderr)


if __name__ == '__main__':
    main()

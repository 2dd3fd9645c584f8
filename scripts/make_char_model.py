#!/usr/bin/env python3
"""Trains a character n-gram model of text and writes it in two forms: the
binary the core compiles in (src/core/model/char_model.cpp reads it in place,
nothing is built at run time) and a readable ARPA-like text a reviewer can
inspect (xz-compressed).

The model: interpolated modified Kneser-Ney over an alphabet of symbols, each
line of the input one sequence between two line boundaries. The alphabet is
symbol 0 (the line boundary), one symbol per character class (CLASSES below),
then the characters that stand for themselves, in code point order:
  --alphabet thai    every Thai character U+0E01..U+0E5B;
  --alphabet top:N   the N most frequent characters of the training text.
A character outside them counts as its class's symbol, and pays besides the
cost of being that member of its class: -ln((count + 1) / (class count +
class size)) from the training text, so a class's members sum to one.

N-grams that occur fewer than --min-count times (per order) are left out,
and then, from the top order down, those whose count times their gain in
log-probability over backing off is below --prune nats (weighted-difference
pruning: the bigger, the smaller the model). The mass they had goes to their
context's back-off, so each context's probabilities still sum to one. Costs
are -ln p in units of 1/1024 nat, stored as 16-bit integers (the readable
form gives the same quantised values). The binary's layout is in
write_binary() and src/core/model/char_model.cpp.

Usage:
  make_char_model.py --alphabet thai --order 5 --prune 4 \\
      --out data/models/thai.bin --readable data/models/thai.arpa.xz train.txt
Several inputs may be given; a line counts once per input it appears in.
Same inputs and options, same bytes out.
"""
import argparse
import bisect
import collections
import lzma
import math
import os
import struct
import sys

SCALE = 1024          # cost units per nat
DENSE = 0x2200        # code points with an entry in the binary's dense table
MAX_COST = 65535
PAIR_UNIT = 64        # cost units per step of the pair bounds (1/16 nat)

# Character classes: (name, ranges). A character belongs to the first class
# whose range holds it; "other letter" takes what no range names.
CLASSES = [
    ('control', [(0x00, 0x08), (0x0A, 0x1F), (0x7F, 0x9F)]),
    ('space', [(0x09, 0x09), (0x20, 0x20), (0xA0, 0xA0), (0x1680, 0x1680), (0x2000, 0x200A),
               (0x202F, 0x202F), (0x205F, 0x205F), (0x3000, 0x3000)]),
    ('format', [(0xAD, 0xAD), (0x034F, 0x034F), (0x061C, 0x061C), (0x180E, 0x180E),
                (0x200B, 0x200F), (0x202A, 0x202E), (0x2060, 0x206F), (0xFE00, 0xFE0F),
                (0xFEFF, 0xFEFF), (0xE0000, 0xE007F), (0xE0100, 0xE01EF)]),
    ('digit', [(0x30, 0x39)]),
    ('ascii letter', [(0x41, 0x5A), (0x61, 0x7A)]),
    ('ascii sign', [(0x21, 0x2F), (0x3A, 0x40), (0x5B, 0x60), (0x7B, 0x7E)]),
    ('latin-1 sign', [(0xA1, 0xAC), (0xAE, 0xBF), (0xD7, 0xD7), (0xF7, 0xF7)]),
    ('latin letter', [(0xC0, 0xD6), (0xD8, 0xF6), (0xF8, 0x024F), (0x1E00, 0x1EFF),
                      (0x2C60, 0x2C7F), (0xA720, 0xA7FF), (0xAB30, 0xAB6F)]),
    ('combining mark', [(0x0300, 0x034E), (0x0350, 0x036F), (0x1AB0, 0x1AFF), (0x1DC0, 0x1DFF), (0x20D0, 0x20FF),
                        (0xFE20, 0xFE2F)]),
    ('thai', [(0x0E00, 0x0E7F)]),
    ('emoji', [(0x2600, 0x27BF), (0x2B00, 0x2BFF), (0x1F000, 0x1FAFF)]),
    ('symbol', [(0x02B0, 0x02FF), (0x2010, 0x2027), (0x2030, 0x205E), (0x2070, 0x20CF),
                (0x2100, 0x25FF), (0x27C0, 0x2AFF), (0x2E00, 0x2E7F), (0x3001, 0x303F),
                (0xFF01, 0xFF0F), (0xFF1A, 0xFF20), (0xFF3B, 0xFF40), (0xFF5B, 0xFF65),
                (0xFFE0, 0xFFEF), (0x1D100, 0x1D1FF), (0x1D400, 0x1D7FF)]),
    ('invalid', [(0xD800, 0xDFFF), (0xE000, 0xF8FF), (0xFFF0, 0xFFFF), (0xF0000, 0x10FFFF)]),
    ('other letter', []),
]
OTHER_LETTER = len(CLASSES) - 1
LAST_CODE_POINT = 0x10FFFF


def class_ranges():
    """The classes as a sorted list of (start, class) covering 0..0x10FFFF
    without gaps: each range runs to the next one's start."""
    owner = {}
    points = []
    for index, (_, ranges) in enumerate(CLASSES):
        for lo, hi in ranges:
            points.append((lo, hi, index))
    points.sort()
    out = []
    at = 0
    for lo, hi, index in points:
        if lo < at:
            raise SystemExit('class ranges overlap at U+%04X' % lo)
        if lo > at:
            out.append((at, OTHER_LETTER))
        out.append((lo, index))
        at = hi + 1
    if at <= LAST_CODE_POINT:
        out.append((at, OTHER_LETTER))
    merged = []
    for start, index in out:
        if merged and merged[-1][1] == index:
            continue
        merged.append((start, index))
    return merged


RANGES = class_ranges()
_RANGE_STARTS = [s for s, _ in RANGES]


def class_of(cp):
    return RANGES[bisect.bisect_right(_RANGE_STARTS, cp) - 1][1]


def class_sizes():
    sizes = [0] * len(CLASSES)
    for i, (start, index) in enumerate(RANGES):
        end = RANGES[i + 1][0] if i + 1 < len(RANGES) else LAST_CODE_POINT + 1
        sizes[index] += end - start
    return sizes


def read_lines(paths, hold_back):
    lines = []
    for path in paths:
        opener = lzma.open if path.endswith('.xz') else open
        with opener(path, 'rt', encoding='utf-8', newline='\n') as f:
            for number, line in enumerate(f, 1):
                if hold_back and number % hold_back == 0:
                    continue
                line = line.rstrip('\n').rstrip('\r')
                if line:
                    lines.append(line)
    return lines


def make_alphabet(kind, lines):
    if kind == 'thai':
        selves = [cp for cp in range(0x0E01, 0x0E5C) if not 0x0E3B <= cp <= 0x0E3E]
    elif kind.startswith('top:'):
        n = int(kind[4:])
        freq = collections.Counter()
        for line in lines:
            freq.update(line)
        ranked = sorted(freq.items(), key=lambda kv: (-kv[1], ord(kv[0])))
        selves = sorted(ord(c) for c, _ in ranked[:n])
    else:
        raise SystemExit('unknown alphabet ' + kind)
    return selves


def quantise(cost):
    q = int(round(cost * SCALE))
    return max(0, min(MAX_COST, q))


def discounts(counts):
    """Modified Kneser-Ney discounts D1, D2, D3+ from counts of counts."""
    n = collections.Counter()
    for c in counts.values():
        if c <= 4:
            n[c] += 1
    if n[1] == 0 or n[2] == 0:
        return (0.5, 1.0, 1.5)
    y = n[1] / (n[1] + 2 * n[2])
    d1 = 1 - 2 * y * n[2] / n[1]
    d2 = 2 - 3 * y * n[3] / n[2] if n[2] else 1.0
    d3 = 3 - 4 * y * n[4] / n[3] if n[3] else 1.5
    return tuple(min(max(d, 0.05), k) for d, k in ((d1, 1), (d2, 2), (d3, 3)))


def train(lines, selves, order, min_counts, prune=0.0):
    nclasses = len(CLASSES)
    self_symbol = {cp: nclasses + 1 + i for i, cp in enumerate(selves)}
    vocabulary = 1 + nclasses + len(selves)
    member_counts = [collections.Counter() for _ in CLASSES]

    # Each line as a string of symbols (chr(symbol)), boundary on both sides.
    sequences = []
    cache = {}
    for line in lines:
        out = ['\0']
        for ch in line:
            s = cache.get(ch)
            if s is None:
                cp = ord(ch)
                sym = self_symbol.get(cp)
                if sym is None:
                    cls = class_of(cp)
                    sym = 1 + cls
                    s = (chr(sym), cls)
                else:
                    s = (chr(sym), -1)
                cache[ch] = s
            out.append(s[0])
            if s[1] >= 0:
                member_counts[s[1]][ord(ch)] += 1
        out.append('\0')
        sequences.append(''.join(out))

    # Raw counts of every n-gram that ends past the first symbol.
    raw = [None] + [collections.Counter() for _ in range(order)]
    for seq in sequences:
        length = len(seq)
        for n in range(1, order + 1):
            counter = raw[n]
            for end in range(max(1, n - 1), length):
                counter[seq[end - n + 1:end + 1]] += 1

    # Kneser-Ney counts: raw at the top order and for n-grams that start at a
    # line's start; below, how many distinct symbols precede them.
    adjusted = [None] * (order + 1)
    adjusted[order] = raw[order]
    for n in range(order - 1, 0, -1):
        cont = collections.Counter()
        for g in raw[n + 1]:
            cont[g[1:]] += 1
        a = {}
        for g, c in raw[n].items():
            a[g] = c if g[0] == '\0' and len(g) > 1 else cont.get(g, 0)
        # A count of zero happens when g occurs only right after a line start
        # and is not itself at one: treat its left neighbour as a start.
        for g in a:
            if a[g] == 0:
                a[g] = 1
        adjusted[n] = a

    # Pruning: keep n-grams of order >= 3 seen at least min_count times.
    kept = [None] + [set() for _ in range(order)]
    for n in range(1, order + 1):
        limit = min_counts[n - 1]
        kept[n] = {g for g, c in raw[n].items() if c >= limit}
    # A kept n-gram's context and suffix are kept (raw counts never rise
    # with length); make sure of it whatever the thresholds.
    for n in range(order, 1, -1):
        for g in kept[n]:
            kept[n - 1].add(g[:-1])
            kept[n - 1].add(g[1:])

    d = [None] + [discounts(adjusted[n]) for n in range(1, order + 1)]

    def disc(n, c):
        return d[n][min(c, 3) - 1]

    def estimate(kept):
        """The interpolated probabilities of the kept n-grams, and each
        context's back-off weight."""
        totals = [None] + [collections.Counter() for _ in range(order)]
        kept_mass = [None] + [collections.Counter() for _ in range(order)]
        for n in range(1, order + 1):
            tot = totals[n]
            mass = kept_mass[n]
            dn = d[n]
            keep = kept[n]
            for g, c in adjusted[n].items():
                h = g[:-1]
                tot[h] += c
                if g in keep:
                    mass[h] += c - dn[min(c, 3) - 1]

        def gamma(n, h):
            total = totals[n].get(h, 0)
            if not total:
                return 1.0
            return 1.0 - kept_mass[n][h] / total

        prob = {}
        uniform = 1.0 / vocabulary
        g0 = gamma(1, '')
        for s in range(vocabulary):
            g = chr(s)
            c = adjusted[1].get(g, 0)
            p = g0 * uniform
            if g in kept[1] and c:
                p += (c - disc(1, c)) / totals[1]['']
            prob[g] = p

        def lookup(h, w):
            # p(w | h) for any h, by backing off through the kept n-grams.
            g = h + w
            p = prob.get(g)
            if p is not None:
                return p
            return gamma(len(g), h) * lookup(h[1:], w)

        for n in range(2, order + 1):
            a = adjusted[n]
            for g in sorted(kept[n]):
                h = g[:-1]
                c = a.get(g, 0)
                lower = lookup(h[1:], g[-1])
                own = (c - disc(n, c)) / totals[n][h] if c else 0.0
                prob[g] = own + gamma(n, h) * lower
        return prob, gamma, lookup

    prob, gamma, lookup = estimate(kept)
    if prune > 0:
        # Weighted-difference pruning, from the top order down: an n-gram
        # that extends no kept n-gram goes when its count times the gain in
        # log-probability over backing off is below `prune` nats.
        for n in range(order, 2, -1):
            prefixes = {g[:-1] for g in kept[n + 1]} if n < order else set()
            drop = set()
            for g in kept[n]:
                if g in prefixes:
                    continue
                h = g[:-1]
                backed = gamma(n, h) * lookup(h[1:], g[-1])
                if raw[n][g] * (math.log(prob[g]) - math.log(backed)) < prune:
                    drop.add(g)
            kept[n] -= drop
        prob, gamma, lookup = estimate(kept)

    # Backoff weight of each kept context that has kept continuations.
    has_children = set()
    for g in prob:
        if len(g) >= 2:
            has_children.add(g[:-1])
    backoff = {}
    for h in has_children:
        backoff[h] = gamma(len(h) + 1, h)

    sizes = class_sizes()
    for cp in selves:
        sizes[class_of(cp)] -= 1
    members = []
    unseen = []
    for cls in range(nclasses):
        total = sum(member_counts[cls].values())
        denominator = total + sizes[cls]
        unseen.append(quantise(math.log(max(denominator, 1))))
        for cp, c in sorted(member_counts[cls].items()):
            members.append((cp, cls, quantise(-math.log((c + 1) / denominator))))
    members.sort()
    return {
        'order': order, 'selves': selves, 'vocabulary': vocabulary, 'prob': prob,
        'backoff': backoff, 'has_children': has_children, 'members': members,
        'unseen': unseen, 'discounts': d, 'lines': len(lines),
        'symbols': sum(len(s) - 1 for s in sequences),
        'seen': {g: raw[len(g)][g] for g in has_children if g},
    }


def build_trie(model):
    """Nodes in breadth-first order (root, unigrams in symbol order, then each
    order by parent and symbol), so each node's children are contiguous."""
    order = model['order']
    prob = model['prob']
    has_children = model['has_children']
    by_order = [[] for _ in range(order + 1)]
    for g in prob:
        by_order[len(g)].append(g)
    index = {'': 0}
    nodes = ['']
    for n in range(1, order + 1):
        # Sort by the parent's index, then by symbol.
        grams = sorted(by_order[n], key=lambda g: (index[g[:-1]], g[-1]))
        for g in grams:
            index[g] = len(nodes)
            nodes.append(g)
    inner = 1 + sum(len(by_order[n]) for n in range(1, order))
    first_child = [0] * (inner + 1)
    # Children of node i start where the first node whose parent is >= i is.
    pos = 1
    for i in range(inner):
        while pos < len(nodes) and index[nodes[pos][:-1]] < i:
            pos += 1
        first_child[i] = pos
    first_child[inner] = len(nodes)
    # Each node's parent-children runs: fix the count for nodes with none.
    back_link = [0] * len(nodes)
    for i, g in enumerate(nodes):
        if i == 0:
            continue
        s = g[1:]
        while s and s not in has_children:
            s = s[1:]
        back_link[i] = index[s]
    return nodes, index, inner, first_child, back_link


def symbol_name(model, s):
    nclasses = len(CLASSES)
    if s == 0:
        return '<s>'
    if s <= nclasses:
        return '<' + CLASSES[s - 1][0] + '>'
    cp = model['selves'][s - nclasses - 1]
    ch = chr(cp)
    if ch.isprintable() and not ch.isspace():
        return ch
    return 'U+%04X' % cp


def pair_bounds(vocabulary, blocks):
    """The tables of pair bounds, row p, column c: the least cost of c after
    any state that a step on p leads to, in units of PAIR_UNIT rounded down
    (at most 255); then the most, rounded up (255: PAIR_UNIT * 255 or more, no
    bound). `blocks` maps each state's offset to (the state it backs off to,
    its back-off cost, its children as (symbol, cost, state after)); the root,
    offset 0, has every symbol as a child."""
    full = {0: [cost for _, cost, _ in blocks[0][2]]}
    # The states others back off to are asked for again and again: theirs
    # are kept.
    targets = {b[0] for b in blocks.values()}

    def costs(state):
        # The cost of every symbol after `state`, backing off where needed.
        known = full.get(state)
        if known is not None:
            return known
        back, back_cost, kids = blocks[state]
        out = [back_cost + c for c in costs(back)]
        for symbol, cost, _ in kids:
            out[symbol] = cost
        if state in targets:
            full[state] = out
        return out

    reached = [set() for _ in range(vocabulary)]
    for back, _, kids in blocks.values():
        for symbol, _, after in kids:
            reached[symbol].add(after)
    least = []
    most = []
    for p in range(vocabulary):
        low = [MAX_COST * 8] * vocabulary
        high = [0] * vocabulary
        for state in reached[p]:
            row = costs(state)
            low = list(map(min, low, row))
            high = list(map(max, high, row))
        least.append(bytes(min(255, c // PAIR_UNIT) for c in low))
        most.append(bytes(min(255, -(-c // PAIR_UNIT)) for c in high))
    return b''.join(least), b''.join(most), costs


def triple_most(vocabulary, first, blocks, contexts, costs):
    """The most cost of c after any state that steps on p2 then p1 lead to,
    for p2, p1 and c all symbols from `first` on (the characters that stand
    for themselves), in whole nats rounded up, 15 for none: four bits each,
    two to a byte, the lower first, in the order p2, p1, c. The state after
    a text is the longest of its tails that is a context: one that ends in
    p2 p1, or, unless p2 p1 is itself a context, the one a step on p1 leads to
    from the root."""
    n = vocabulary - first
    high = {}
    pairs = set()
    for state, context in contexts.items():
        if len(context) == 2:
            pairs.add(context)
        if len(context) < 2 or context[-2] < first or context[-1] < first:
            continue
        key = (context[-2], context[-1])
        row = costs(state)[first:]
        high[key] = list(map(max, high[key], row)) if key in high else row
    after_root = {symbol: after for symbol, _, after in blocks[0][2]}
    nibbles = []
    for p2 in range(first, vocabulary):
        for p1 in range(first, vocabulary):
            row = high.get((p2, p1))
            if (p2, p1) not in pairs:
                short = costs(after_root[p1])[first:]
                row = short if row is None else list(map(max, row, short))
            nibbles.extend(min(15, -(-c // SCALE)) for c in row)
    if len(nibbles) % 2:
        nibbles.append(15)
    assert len(nibbles) == (n * n * n + 1) // 2 * 2
    return bytes(nibbles[k] | nibbles[k + 1] << 4 for k in range(0, len(nibbles), 2))


def write_binary(model, path, most_bounds=False):
    nodes, index, inner, first_child, back_link = build_trie(model)
    prob = model['prob']
    backoff = model['backoff']
    nclasses = len(CLASSES)
    selves = model['selves']
    members = model['members']
    # Dense table for code points below DENSE: the symbol | the cost of
    # being that member of its class << 16 (0 for a character that stands
    # for itself), so the common characters need no search (up to U+2200:
    # Thai, and the punctuation Windows-1252 gives, which garbled text is
    # full of).
    dense = []
    self_symbol = {cp: nclasses + 1 + i for i, cp in enumerate(selves)}
    member_cost = {m[0]: m[2] for m in members}
    for cp in range(DENSE):
        s = self_symbol.get(cp)
        if s is None:
            cls = class_of(cp)
            s = (1 + cls) | member_cost.get(cp, model['unseen'][cls]) << 16
        dense.append(s)

    # The states: the root and every n-gram that has children, each a block
    # of 32-bit words at its offset (the root's is 0): the back-off state's
    # offset, the back-off cost | the number of children << 16, then which
    # children there are, then per child its cost (16 bits) and the state
    # after it (32 bits: the child's own block if it has children, else that
    # of the longest of its suffixes that has), side by side so that a step
    # reads them together; zero bytes pad the block to whole words. Which
    # children there are: their symbols (16 bits each, ascending), or, in a
    # block of bitmap_from children or more, a bitmap of the alphabet in
    # 64-bit words (bit s of word s // 64 set for symbol s), the children in
    # symbol order: a step tests its symbol's bit and counts the bits below
    # it instead of searching, and the bitmap is no bigger than the list.
    # A step reads one block and, only when it backs off, the next.
    def children(i):
        return range(first_child[i], first_child[i + 1]) if i < inner else range(0)

    bitmap_words = (model['vocabulary'] + 63) // 64
    bitmap_from = 4 * bitmap_words

    def block_bytes(n):
        return 8 + (8 * bitmap_words if n >= bitmap_from else 2 * n) + 6 * n

    # The root first, then the states by how often the training text had them
    # (ties in trie order): the ones most steps read lie together, in as few
    # cache lines and pages as can be.
    seen = model['seen']
    states = [0] + sorted((i for i in range(1, inner) if len(children(i))), key=lambda i: (-seen[nodes[i]], i))
    offset = {}
    words = 0
    for i in states:
        offset[i] = words
        words += (block_bytes(len(children(i))) + 3) // 4

    def state_after(j):
        return offset[j] if j in offset else offset[back_link[j]]

    blocks = []
    for i in states:
        kids = children(i)
        n = len(kids)
        g = nodes[i]
        cost = quantise(-math.log(backoff[g])) if i and g in backoff else 0
        block = bytearray(struct.pack('<2I', offset[back_link[i]] if i else 0, cost | n << 16))
        symbols = [ord(nodes[j][-1]) for j in kids]
        if n >= bitmap_from:
            bitmap = [0] * bitmap_words
            for sym in symbols:
                bitmap[sym // 64] |= 1 << (sym % 64)
            block += struct.pack('<%dQ' % bitmap_words, *bitmap)
        else:
            block += struct.pack('<%dH' % n, *symbols)
        for j in kids:
            block += struct.pack('<HI', quantise(-math.log(prob[nodes[j]])), state_after(j))
        while len(block) % 4:
            block.append(0)
        blocks.append(bytes(block))
    sections = [b''.join(blocks)]
    sections.append(struct.pack('<%dI' % len(selves), *selves))
    sections.append(struct.pack('<%dI' % len(members), *[m[0] for m in members]))
    sections.append(struct.pack('<%dI' % len(RANGES), *[r[0] for r in RANGES]))
    sections.append(struct.pack('<%dH' % len(members), *[m[2] for m in members]))
    sections.append(struct.pack('<%dH' % nclasses, *model['unseen']))
    sections.append(struct.pack('<%dI' % len(dense), *dense))
    sections.append(struct.pack('<%dB' % len(members), *[m[1] for m in members]))
    sections.append(struct.pack('<%dB' % len(RANGES), *[r[1] for r in RANGES]))
    # Per symbol, the least cost it has after any context (the least of the
    # n-grams that end in it; backing off only adds): a bound for scorers
    # that give up on a text once it cannot reach a score.
    least = [MAX_COST] * model['vocabulary']
    for g in nodes[1:]:
        least[ord(g[-1])] = min(least[ord(g[-1])], quantise(-math.log(prob[g])))
    sections.append(struct.pack('<%dH' % len(least), *least))
    # Per pair of symbols, the least cost of the second after any state a
    # step past the first leads to (symbol 0 second: the line ends), in units
    # of PAIR_UNIT rounded down: a far tighter bound than the one above for
    # scorers that know the character before; then, with --most-bounds, the
    # most, rounded up, and the most after two characters (the last
    # sections: a model without them ends before).
    state_blocks = {}
    for i in states:
        kids = children(i)
        g = nodes[i]
        state_blocks[offset[i]] = (offset[back_link[i]] if i else 0,
                                   quantise(-math.log(backoff[g])) if i and g in backoff else 0,
                                   [(ord(nodes[j][-1]), quantise(-math.log(prob[nodes[j]])), state_after(j))
                                    for j in kids])
    least_pairs, most_pairs, costs = pair_bounds(model['vocabulary'], state_blocks)
    sections.append(least_pairs)
    if most_bounds:
        sections.append(most_pairs)
        # And the most cost after each two characters that stand for
        # themselves (Thai, in the Thai model): far tighter than the pair's.
        contexts = {offset[i]: tuple(ord(ch) for ch in nodes[i]) for i in states}
        sections.append(triple_most(model['vocabulary'], nclasses + 1, state_blocks, contexts, costs))
    # The state at a line's start: the one after the line boundary.
    start = state_after(1)
    header = struct.pack('<8s13I', b'TVCHARM7', model['order'], model['vocabulary'], len(nodes) - 1,
                         len(states), words, start, len(selves), len(members), nclasses, len(RANGES), SCALE, DENSE,
                         bitmap_from)
    out = bytearray(header)
    for s in sections:
        out += s
        while len(out) % 4:
            out.append(0)
    with open(path, 'wb') as f:
        f.write(bytes(out))
    return len(out), len(nodes)


def write_readable(model, path, sources):
    nodes, index, inner, first_child, back_link = build_trie(model)
    prob = model['prob']
    backoff = model['backoff']
    out = []
    out.append('# Character %d-gram model, interpolated modified Kneser-Ney,' % model['order'])
    out.append('# made by scripts/make_char_model.py from %d lines (%d symbols) of:' %
               (model['lines'], model['symbols']))
    for s in sources:
        out.append('#   ' + s)
    out.append('# Costs are -ln p in units of 1/%d nat, as the binary holds them.' % SCALE)
    out.append('# discounts per order: ' + ' '.join(
        '%d:%.4f,%.4f,%.4f' % ((n,) + model['discounts'][n]) for n in range(1, model['order'] + 1)))
    out.append('')
    out.append('\\alphabet symbol name (0: line boundary; classes; characters that stand for themselves)')
    for s in range(model['vocabulary']):
        out.append('%d\t%s' % (s, symbol_name(model, s)))
    out.append('')
    out.append('\\classes class first-code-point (each range runs to the next start)')
    for start, cls in RANGES:
        out.append('%d\tU+%04X\t%s' % (cls, start, CLASSES[cls][0]))
    out.append('')
    out.append('\\unseen class cost-of-a-member-not-listed')
    for cls, cost in enumerate(model['unseen']):
        out.append('%d\t%d\t%s' % (cls, cost, CLASSES[cls][0]))
    out.append('')
    out.append('\\members code-point class cost')
    for cp, cls, cost in model['members']:
        out.append('U+%04X\t%d\t%d' % (cp, cls, cost))
    for n in range(1, model['order'] + 1):
        out.append('')
        out.append('\\%d-grams: cost symbols backoff-cost text' % n)
        for g in nodes:
            if len(g) != n:
                continue
            b = quantise(-math.log(backoff[g])) if g in backoff else 0
            out.append('%d\t%s\t%d\t%s' % (quantise(-math.log(prob[g])), ' '.join(str(ord(c)) for c in g), b,
                                           ' '.join(symbol_name(model, ord(c)) for c in g)))
    out.append('')
    out.append('\\end')
    data = ('\n'.join(out) + '\n').encode('utf-8')
    with open(path, 'wb') as f:
        f.write(lzma.compress(data, format=lzma.FORMAT_XZ, check=lzma.CHECK_CRC64, preset=6))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('inputs', nargs='+', help='UTF-8 text files, one sequence a line')
    parser.add_argument('--alphabet', default='thai', help='thai, or top:N')
    parser.add_argument('--order', type=int, default=5)
    parser.add_argument('--min-count', default='1,1,2,2,2',
                        help='least count kept per order, comma-separated (orders past the list use its last)')
    parser.add_argument('--most-bounds', action='store_true',
                        help='store the most cost of each pair of symbols too (for a model readings are walked under)')
    parser.add_argument('--prune', type=float, default=0.0,
                        help='drop n-grams of order 3 and up whose count times log-probability gain is below this')
    parser.add_argument('--hold-back', type=int, default=0,
                        help='leave out each line whose 1-based number is a multiple of this')
    parser.add_argument('--out', required=True, help='the binary the core compiles in')
    parser.add_argument('--readable', help='the readable form (.xz)')
    args = parser.parse_args()
    lines = read_lines(args.inputs, args.hold_back)
    mins = [int(x) for x in args.min_count.split(',')]
    mins += [mins[-1]] * (args.order - len(mins))
    selves = make_alphabet(args.alphabet, lines)
    model = train(lines, selves, args.order, mins, args.prune)
    size, nodes = write_binary(model, args.out, args.most_bounds)
    if args.readable:
        write_readable(model, args.readable, [os.path.basename(p) + (
            ' (lines whose number is not a multiple of %d)' % args.hold_back if args.hold_back else '')
            for p in args.inputs])
    print('%s: %d bytes, %d n-grams, %d symbols' % (args.out, size, nodes - 1, model['vocabulary']),
          file=sys.stderr)


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Writes data/cldr/cldr-text.txt, the text the model of other languages is
trained on: the names and phrases of Unicode CLDR's locale data (Debian's
unicode-cldr-core, /usr/share/unicode/cldr/common), one a line: names of
languages, scripts, territories, currencies, units and time zones, months and
days, calendar fields, list and unit patterns, character labels, and the
emoji names and keywords of the annotations. Thai (th) is left out: the model
stands for text that is not Thai. Run once; the output is committed, so the
build needs no CLDR.

Each language (the part of a file name before '_') gives at most --cap
characters, its strings in file order, each once, so that no language
outweighs the rest. Placeholders {0} stay as they are, and the same pattern is
written a second time with printf's %s, the way programs' messages put them.
Since names are seldom written in capitals or quoted in CLDR but often are in
messages, every fourth string is also written in capitals, and two in four
again between the language's quotation marks (its <delimiters>; French puts a
no-break space inside its guillemets), alone or after the string before it,
and a pattern's placeholder is also written quoted.

Usage: python3 scripts/extract_cldr_text.py [--cap N] /usr/share/unicode/cldr/common > data/cldr/cldr-text.txt
"""
import argparse
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

TAGS = {
    'language', 'script', 'territory', 'variant', 'key', 'type', 'measurementSystemName', 'codePattern',
    'month', 'day', 'quarter', 'dayPeriod', 'era', 'displayName', 'relative', 'relativeTimePattern',
    'unitPattern', 'perUnitPattern', 'characterLabel', 'listPatternPart', 'annotation', 'exemplarCity',
    'standard', 'daylight', 'generic', 'symbol', 'localeKeyTypePattern', 'localeSeparator',
    'regionFormat', 'fallbackFormat', 'gmtZeroFormat', 'coordinateUnitPattern', 'nameOrderLocales',
}
# Elements whose strings are formats or codes rather than text.
SKIP_UNDER = {'numbers', 'delimiters', 'layout', 'contextTransforms', 'posix', 'identity', 'metadata'}


def strings(path):
    try:
        tree = ET.parse(path)
    except ET.ParseError:
        return
    def walk(node, skip):
        tag = node.tag
        skip = skip or tag in SKIP_UNDER
        text = (node.text or '').strip()
        if text and not skip and tag in TAGS and text != '↑↑↑':
            if tag == 'annotation' and ' | ' in text:
                for part in text.split(' | '):
                    yield part.strip()
            else:
                yield text
        for child in node:
            yield from walk(child, skip)
    yield from walk(tree.getroot(), False)


def quotes(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError:
        return []
    found = {}
    for node in root.iter():
        if node.tag in ('quotationStart', 'quotationEnd', 'alternateQuotationStart', 'alternateQuotationEnd'):
            found[node.tag] = (node.text or '').strip()
    pairs = []
    for start, end in (('quotationStart', 'quotationEnd'), ('alternateQuotationStart', 'alternateQuotationEnd')):
        if found.get(start) and found.get(end):
            pairs.append((found[start], found[end]))
    return pairs


def variants(s, k, pairs, language, previous):
    out = [s]
    start = end = ''
    if pairs:
        start, end = pairs[(k // 4) % len(pairs)]
        if language == 'fr' and start == '«':
            start, end = start + '\u00a0', '\u00a0' + end
    if '{' in s:
        out.append(re.sub(r'\{\d\}', '%s', s))
        if start:
            out.append(re.sub(r'\{\d\}', start + '%s' + end, s))
    if k % 4 == 1 and s.upper() != s:
        out.append(s.upper())
    if k % 4 == 2 and start:
        out.append(start + s + end)
    if k % 4 == 3 and start and previous:
        out.append(previous + ' ' + start + s + end)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cap', type=int, default=40000)
    parser.add_argument('root')
    args = parser.parse_args()
    files = sorted(glob.glob(os.path.join(args.root, 'main', '*.xml')) +
                   glob.glob(os.path.join(args.root, 'annotations', '*.xml')))
    by_language = {}
    for path in files:
        name = os.path.basename(path)[:-4]
        language = name.split('_')[0]
        if language in ('th', 'root'):
            continue
        by_language.setdefault(language, []).append(path)
    out = []
    for language in sorted(by_language):
        seen = set()
        size = 0
        base = os.path.join(args.root, 'main', language + '.xml')
        pairs = quotes(base) if os.path.exists(base) else []
        previous = ''
        # The base locale's main data first, then its annotations, then regional variants.
        paths = sorted(by_language[language], key=lambda p: ('_' in os.path.basename(p), 'annotations' in p, p))
        for path in paths:
            for s in strings(path):
                s = ' '.join(s.split())
                if not s or s in seen:
                    continue
                lines = variants(s, len(seen), pairs, language, previous)
                seen.add(s)
                previous = s
                for line in lines:
                    if size + len(line) > args.cap:
                        break
                    out.append(line)
                    size += len(line) + 1
            if size >= args.cap:
                break
    sys.stdout.write(''.join(line + '\n' for line in out))
    print('%d languages, %d lines, %d characters' % (len(by_language), len(out), sum(len(l) + 1 for l in out)),
          file=sys.stderr)


if __name__ == '__main__':
    main()

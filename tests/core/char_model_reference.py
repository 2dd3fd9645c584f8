#!/usr/bin/env python3
"""An independent reading of a model's readable form (data/models/*.arpa.xz):
scores lines the textbook way, p(w | h) = p(h w) if the n-gram is listed,
else backoff(h) * p(w | h minus its first symbol), from the listed n-grams and
classes alone, without the binary or the trie.

As a test it compares these scores with what the compiled-in model says
(the `model_score` program prints ModelScore of each input line):
  char_model_reference.py MODEL.arpa.xz --check MODEL_SCORE_PROGRAM MODEL_NAME
As a measure it prints the bits per character of a text file:
  char_model_reference.py MODEL.arpa.xz --measure FILE
"""
import bisect
import lzma
import math
import subprocess
import sys


class Model:
    def __init__(self, path):
        self.symbols = {}      # code point -> symbol, for characters standing for themselves
        self.class_symbol = {}
        self.ranges = []       # (start, class)
        self.unseen = {}
        self.members = {}      # code point -> cost
        self.ngrams = {}       # tuple of symbols -> (cost, backoff cost)
        self.scale = 1024
        section = None
        with lzma.open(path, 'rt', encoding='utf-8') as f:
            for line in f:
                line = line.rstrip('\n')
                if line.startswith('# Costs are -ln p in units of 1/'):
                    self.scale = int(line.split('1/')[1].split()[0])
                if not line or line.startswith('#'):
                    continue
                if line.startswith('\\'):
                    section = line[1:].split()[0]
                    continue
                parts = line.split('\t')
                if section == 'alphabet':
                    s, name = int(parts[0]), parts[1]
                    if name.startswith('<') and len(name) > 1 and name.endswith('>'):
                        pass  # the boundary and the classes
                    elif name.startswith('U+'):
                        self.symbols[int(name[2:], 16)] = s
                    else:
                        self.symbols[ord(name)] = s
                elif section == 'classes':
                    self.ranges.append((int(parts[1][2:], 16), int(parts[0])))
                elif section == 'unseen':
                    self.unseen[int(parts[0])] = int(parts[1])
                elif section == 'members':
                    self.members[int(parts[0][2:], 16)] = int(parts[2])
                elif section and section.endswith('-grams:'):
                    key = tuple(int(x) for x in parts[1].split())
                    self.ngrams[key] = (int(parts[0]), int(parts[2]))
        self.starts = [r[0] for r in self.ranges]
        self.order = max(len(k) for k in self.ngrams)

    def symbol(self, cp):
        s = self.symbols.get(cp)
        if s is not None:
            return s, 0
        cls = self.ranges[bisect.bisect_right(self.starts, cp) - 1][1]
        return 1 + cls, self.members.get(cp, self.unseen[cls])

    def cost(self, history, s):
        history = tuple(history[-(self.order - 1):]) if self.order > 1 else ()
        total = 0
        while True:
            entry = self.ngrams.get(history + (s,))
            if entry is not None:
                return total + entry[0]
            context = self.ngrams.get(history)
            total += context[1] if context is not None and history else 0
            history = history[1:]

    def score(self, text):
        """ln p of a whole line, start and end included."""
        history = [0]
        total = 0
        for ch in text:
            s, member = self.symbol(ord(ch))
            total += self.cost(history, s) + member
            history.append(s)
        total += self.cost(history, 0)
        return -total / self.scale


def main():
    model = Model(sys.argv[1])
    if sys.argv[2] == '--measure':
        nats = 0.0
        chars = 0
        with open(sys.argv[3], encoding='utf-8') as f:
            for line in f:
                line = line.rstrip('\n')
                nats -= model.score(line)
                chars += len(line) + 1
        print('%.4f bits per character over %d characters' % (nats / chars / math.log(2), chars))
        return
    program, name = sys.argv[3], sys.argv[4]
    lines = [
        'สวัสดีครับ', 'กินข้าวยังคะ 555', 'ค่าาาา เท่่่า', 'หิวอ่ะ 😂😂😂', 'เนื้อ\u200bวากิว', 'MKกับฮอตพอต',
        'à¸„à¸§à¸²à¸¡', '«%s»', 'Ceci est une phrase française.', 'Příliš žluťoučký kůň', 'Съешь же ещё',
        'Η γλώσσα μου', 'Tiếng Việt có dấu', '日本語のテキスト', 'ascii only, 123!', '', '\t\x7f\ufffd',
    ]
    out = subprocess.run([program, name], input='\n'.join(lines) + '\n', capture_output=True, text=True,
                         check=True).stdout.split('\n')
    failed = 0
    for line, got in zip(lines, out):
        want = model.score(line)
        got = float(got)
        ok = abs(want - got) <= 1e-3 * max(1.0, abs(want))
        failed += not ok
        print('%s %-40r reference %.4f, model %.4f' % ('ok  ' if ok else 'FAIL', line, want, got))
    if len(out) < len(lines) or failed:
        sys.exit(1)


if __name__ == '__main__':
    main()

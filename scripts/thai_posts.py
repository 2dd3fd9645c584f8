#!/usr/bin/env python3
"""The split of data/corpus/thai-social.txt into the part the models are
trained on and the part held back to measure them: a line whose 1-based
number is a multiple of 5 is held back (tests/corpus/thai_posts.h says the
same for the C++ tests).

  python3 scripts/thai_posts.py held-back > held.txt
  python3 scripts/thai_posts.py training > train.txt
  python3 scripts/thai_posts.py non-thai-runs > runs.txt
The last gives, from the training part, the runs of each post between its
Thai characters that hold a letter and are at least 4 characters long once
trimmed (English words, brand names, hashtags, addresses): text that is not
Thai, which the model of other languages learns ASCII from.
Or import it: thai_posts.posts('held-back').
"""
import os
import re
import sys

HELD_BACK_EVERY = 5
PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'corpus', 'thai-social.txt')


def is_held_back(number):
    return number % HELD_BACK_EVERY == 0


def posts(part='held-back'):
    out = []
    with open(PATH, encoding='utf-8', newline='\n') as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip('\n').rstrip('\r')
            if part == 'all' or (part == 'held-back') == is_held_back(number):
                out.append(line)
    return out


def non_thai_runs():
    out = []
    for line in posts('training'):
        for run in re.split('[\u0e00-\u0e7f]+', line):
            run = run.strip()
            if len(run) >= 4 and any(c.isalpha() for c in run):
                out.append(run)
    return out


if __name__ == '__main__':
    part = sys.argv[1] if len(sys.argv) > 1 else 'held-back'
    if part == 'non-thai-runs':
        lines = non_thai_runs()
    elif part in ('held-back', 'training', 'all'):
        lines = posts(part)
    else:
        raise SystemExit('usage: thai_posts.py [held-back|training|all|non-thai-runs]')
    sys.stdout.write(''.join(line + '\n' for line in lines))

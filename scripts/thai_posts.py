#!/usr/bin/env python3
"""The split of data/corpus/thai-social.txt into the part the models are
trained on and the part held back to measure them: a line whose 1-based
number is a multiple of 5 is held back (tests/corpus/thai_posts.h says the
same for the C++ tests).

  python3 scripts/thai_posts.py held-back > held.txt
  python3 scripts/thai_posts.py training > train.txt
Or import it: thai_posts.posts('held-back').
"""
import os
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


if __name__ == '__main__':
    part = sys.argv[1] if len(sys.argv) > 1 else 'held-back'
    if part not in ('held-back', 'training', 'all'):
        raise SystemExit('usage: thai_posts.py [held-back|training|all]')
    sys.stdout.write(''.join(line + '\n' for line in posts(part)))

#!/usr/bin/env bash
# Makes every compiled-in model and the Thai words from the committed data, in
# data/models/ or in the folder given (the rebuild test compares the two).
# Deterministic: same data, same bytes, whatever is installed.
#   bash scripts/make_models.sh [OUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/data/models}"
mkdir -p "$out"
data="$root/data"
train="python3 $root/scripts/make_char_model.py"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Thai: the posts, less the held-back fifth (line numbers that are multiples
# of 5, scripts/thai_posts.py), and the Thai words of the TNC list, each once
# (formal Thai: 4.12 bits per character on the Thai catalogues instead of 4.25,
# 3.12 on the held-back posts instead of 3.10).
python3 "$root/scripts/thai_posts.py" training > "$tmp/thai-social-training.txt"
python3 "$root/scripts/make_thai_words.py" --list "$data/corpus/thai-word-frequencies.tsv" > "$tmp/tnc-thai-words.txt"
$train --alphabet thai --order 5 --min-count 1,1,2,2,2 --prune 4 --most-bounds \
  --out "$out/thai.bin" --readable "$out/thai.arpa.xz" "$tmp/thai-social-training.txt" "$tmp/tnc-thai-words.txt"
# Other languages: CLDR's names and phrases in 214 languages (data/cldr/), and
# the runs of the training posts between their Thai (English, names, hashtags).
python3 "$root/scripts/thai_posts.py" non-thai-runs > "$tmp/non-thai-runs.txt"
$train --alphabet top:600 --order 5 --min-count 1,1,2,2,2 --prune 160 \
  --out "$out/other.bin" --readable "$out/other.arpa.xz" "$data/cldr/cldr-text.txt" "$tmp/non-thai-runs.txt"
# English: WordNet's glosses and the Python documentation (data/english/).
$train --alphabet top:56 --order 5 --min-count 1,1,2,3,3 --out "$out/english.bin" --readable "$out/english.arpa.xz" \
  "$data/english/wordnet-glosses.txt.xz" "$data/english/python-docs.txt.xz"
python3 "$root/scripts/make_thai_words.py" "$data/corpus/thai-word-frequencies.tsv" "$out/thai_words.bin"

#!/usr/bin/env bash
# Remakes every compiled-in model from the committed data into a folder of the
# build and compares it with data/models/: the binaries byte for byte, the
# readable forms by their text (xz's bytes may differ between its versions).
#   model_rebuild_test.sh SOURCE_DIR OUT_DIR
set -euo pipefail
source_dir="$1"
out="$2"
rm -rf "$out"
bash "$source_dir/scripts/make_models.sh" "$out"
status=0
for f in "$source_dir"/data/models/*; do
  name="$(basename "$f")"
  case "$name" in
    *.xz) python3 -c 'import lzma, sys; sys.exit(lzma.open(sys.argv[1]).read() != lzma.open(sys.argv[2]).read())' \
            "$f" "$out/$name" || { echo "differs: $name"; status=1; } ;;
    *) cmp "$f" "$out/$name" || status=1 ;;
  esac
done
[ "$status" -eq 0 ] && echo "data/models/ is what scripts/make_models.sh makes"
exit "$status"

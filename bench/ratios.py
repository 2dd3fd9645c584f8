#!/usr/bin/env python3
"""Prints the table of ratios from a benchmark's JSON output: for each
transform and input, ours against the best peer and against memcpy, and the
targets of the rows the output holds, each a ratio to a peer or to memcpy
measured in the same run. A missed target is printed, not an error: the exit
status is non-zero only when the output cannot be read."""
import json
import re
import sys

MB = 1e6

# (row, peer or memcpy, least ratio of ours to it). Targets once stated in
# bytes per second are ratios to memcpy: 1 GB/s is a tenth of a memcpy that
# moves 10 GB/s, 30 MB/s three thousandths, 5 MB/s half a thousandth.
TARGETS = [
    ("Cp874ToUtf16/thai", "icu", 2), ("Cp874ToUtf16/ascii", "icu", 2),
    ("Utf16ToCp874/thai", "icu", 2), ("Utf16ToCp874/ascii", "icu", 2),
    ("Utf16ToEntities/thai", "icu-xml-decimal", 10),
    ("Cp874ToPercent/thai", "memcpy", 0.1), ("Cp874ToPercent/ascii", "memcpy", 0.1),
    ("EscapesToUtf16/percent-thai", "memcpy", 0.1), ("EscapesToUtf16/entities-thai", "memcpy", 0.1),
    ("EscapesToUtf16/percent-ascii", "memcpy", 0.1), ("EscapesToUtf16/entities-ascii", "memcpy", 0.1),
    # The repair of fix: clean lines through the quick test, the lossless
    # kinds, and kind 6 with its search for lost characters.
    ("RepairLine/clean-thai", "memcpy", 0.1), ("RepairLine/clean-catalogue", "memcpy", 0.1),
    ("RepairLine/cp874-as-1252", "memcpy", 0.003), ("RepairLine/cp874-as-latin1", "memcpy", 0.003),
    ("RepairLine/cp874-as-1250", "memcpy", 0.003), ("RepairLine/cp874-as-8859-2", "memcpy", 0.003),
    ("RepairLine/cp874-as-1251", "memcpy", 0.003), ("RepairLine/cp874-as-1257", "memcpy", 0.003),
    ("RepairLine/cp874-as-1253", "memcpy", 0.003), ("RepairLine/cp874-as-1254", "memcpy", 0.003),
    ("RepairLine/utf8-as-cp874", "memcpy", 0.003), ("RepairLine/utf8-as-1252", "memcpy", 0.003),
    ("RepairLine/utf8-as-latin1", "memcpy", 0.003), ("RepairLine/utf8-as-1252-twice", "memcpy", 0.003),
    ("RepairLine/utf8-as-cp874-lossy", "memcpy", 0.0005),
    # tolvane-cli as a whole process (cli_bench): kind 6 at 5 MB/s and text
    # typed on US keys at 20 MB/s, start-up and all, with the default jobs; on
    # two processors or more the default at least 1.5 times --jobs 1.
    ("Cli/fix-utf8-as-cp874-lossy", "memcpy", 0.0005), ("Cli/relayout-posts-on-us-keys", "memcpy", 0.002),
    ("Cli/fix-utf8-as-cp874-lossy", "jobs-1", 1.5), ("Cli/relayout-posts-on-us-keys", "jobs-1", 1.5),
]


def mb_text(bytes_per_second):
    """MB/s in 10 columns, with a decimal below 100."""
    mb = bytes_per_second / MB
    return f"{mb:10.1f}" if mb < 100 else f"{mb:10.0f}"


def main():
    data = json.load(open(sys.argv[1]) if len(sys.argv) > 1 else sys.stdin)
    rows = {}
    order = []
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" or "bytes_per_second" not in b:
            continue
        # Without what Google Benchmark adds to the name: /real_time, /min_time:2.000.
        name = re.sub(r"/(real_time|min_time:[0-9.]+)", "", b.get("run_name", b["name"]))
        # ROW/ours, ROW/PEER, ROW/memcpy; a name without a peer is a row of ours.
        row, who = name.rsplit("/", 1) if "/" in name else (name, "ours")
        if row not in rows:
            rows[row] = {}
            order.append(row)
        rows[row][who] = b["bytes_per_second"]

    print(f"{'transform / input':36} {'ours MB/s':>10} {'best peer':>16} {'peer MB/s':>10}"
          f" {'ours/peer':>9} {'ours/memcpy':>11}")
    for row in order:
        r = rows[row]
        ours = r.get("ours")
        if ours is None:
            continue
        peers = {k: v for k, v in r.items() if k not in ("ours", "memcpy")}
        best = max(peers, key=peers.get) if peers else None
        peer_text = f"{best:>16} {mb_text(peers[best])} {ours / peers[best]:9.2f}" if best \
            else f"{'-':>16} {'-':>10} {'-':>9}"
        memcpy = f"{ours / r['memcpy']:11.2f}" if "memcpy" in r else f"{'-':>11}"
        print(f"{row:36} {mb_text(ours)} {peer_text} {memcpy}")

    print()
    print("targets (ratios in this run):")
    for row, peer, least in TARGETS:
        r = rows.get(row)
        if r is None:
            continue  # a row of the other benchmark, or filtered out
        if "ours" not in r or peer not in r:
            print(f"  {row}: not measured against {peer}")
            continue
        ratio = r["ours"] / r[peer]
        print(f"  {row}: {ratio:.4g} x {peer} (at least {least}) {'met' if ratio >= least else 'NOT met'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

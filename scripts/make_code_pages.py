#!/usr/bin/env python3
"""Writes src/core/repair/code_page_tables.h: bytes 0x80 - 0xFF of each
single-byte code page through which Thai gets garbled, as glibc iconv reads
them (bytes below 0x80 are ASCII in all of them). A byte iconv refuses is
undefined in that page. tests/core/code_pages_test.cpp checks every row
against iconv again, on the machine that runs the tests.

Usage: python3 scripts/make_code_pages.py > src/core/repair/code_page_tables.h
"""
import subprocess
import unicodedata

# The table's C++ name and the iconv name, in the order of GarbleCodePage
# (src/core/repair/code_pages.h; code page 874 is our own table, cp874_table.h).
PAGES = [
    ("kWindows1252High", "CP1252"),
    ("kLatin1High", "ISO-8859-1"),
    ("kWindows1250High", "CP1250"),
    ("kIso8859_2High", "ISO-8859-2"),
    ("kWindows1251High", "CP1251"),
    ("kWindows1257High", "CP1257"),
    ("kWindows1253High", "CP1253"),
    ("kWindows1254High", "CP1254"),
]


def read_byte(page, byte):
    """The code point of one byte through iconv, or None where iconv refuses it."""
    result = subprocess.run(["iconv", "-f", page, "-t", "UTF-32LE"], input=bytes([byte]),
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if result.returncode != 0 or len(result.stdout) != 4:
        return None
    return int.from_bytes(result.stdout, "little")


def row(byte, cp):
    if cp is None:
        return f"    kUndefinedByte,  // 0x{byte:02X} undefined"
    name = unicodedata.name(chr(cp), "<control>")
    return f"    0x{cp:04X},  // 0x{byte:02X} {name}"


def main():
    out = [
        "// Bytes 0x80 - 0xFF of the single-byte code pages through which Thai gets",
        "// garbled, as glibc iconv reads them; bytes below 0x80 are ASCII in all of",
        "// them. Written by scripts/make_code_pages.py from iconv, and checked against",
        "// iconv by tests/core/code_pages_test.cpp.",
        "#pragma once",
        "",
        "// A byte the page leaves undefined.",
        "inline constexpr char32_t kUndefinedByte = 0xFFFFFFFF;",
    ]
    for table, page in PAGES:
        out += ["", f"// {page}", f"inline constexpr char32_t {table}[128] = {{"]
        out += [row(b, read_byte(page, b)) for b in range(0x80, 0x100)]
        out.append("};")
    print("\n".join(out))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Builds the Windows zip with CPack into a scratch folder, unpacks it and
checks it: the file list (the two programs and two texts, nothing else: the
engines' tables and models are compiled in), README.txt and LICENSE.txt with CR LF line ends and every licence in full, and
each program's machine, subsystem, resources and version information (by
check_exe.py). With --run, instead runs the unpacked tolvane-cli.exe (through
the given emulator, Wine): a conversion, then fix, detect and relayout --auto
over real posts, garbled forms of them, English and text typed with the other
layout on, whose output must be byte for byte that of the Linux build.

Usage: check_zip.py --cpack CPACK --config CPackConfig.cmake --work DIR
                    --zip NAME.zip --check-exe check_exe.py --license LICENSE
                    --license-part FILE...
                    --machine i386|amd64 --manifest-arch x86|amd64 --version X.Y
       check_zip.py --work DIR --zip NAME.zip --native-cli tolvane-cli
                    --samples DIR --run EMULATOR..."""

import argparse
import os
import shutil
import subprocess
import sys
import zipfile


def fail(message):
    print("FAIL", message)
    sys.exit(1)


def build_and_check(args, top):
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    subprocess.run([args.cpack, "--config", args.config, "-G", "ZIP", "-B", args.work],
                   check=True, stdout=subprocess.DEVNULL)
    path = os.path.join(args.work, args.zip)
    if not os.path.isfile(path):
        fail(f"cpack made no {args.zip}: {sorted(os.listdir(args.work))}")

    with zipfile.ZipFile(path) as archive:
        names = sorted(n for n in archive.namelist() if not n.endswith("/"))
        expected = sorted(f"{top}/{n}" for n in ["Tolvane.exe", "tolvane-cli.exe", "README.txt", "LICENSE.txt"])
        if names != expected:
            fail(f"zip files: expected {expected}, got {names}")
        archive.extractall(args.work)
    unpacked = os.path.join(args.work, top)

    failures = []
    with open(os.path.join(unpacked, "README.txt"), "rb") as f:
        readme = f.read()
    with open(os.path.join(unpacked, "LICENSE.txt"), "rb") as f:
        license_crlf = f.read()
    with open(args.license, "rb") as f:
        license_text = f.read()
    for name, text in (("README.txt", readme), ("LICENSE.txt", license_crlf)):
        if text.count(b"\n") == 0 or text.count(b"\n") != text.count(b"\r\n"):
            failures.append(f"{name}: not every line ends in CR LF")
    license_lf = license_crlf.replace(b"\r\n", b"\n")
    if not license_lf.startswith(license_text):
        failures.append("LICENSE.txt: does not open with the text of LICENSE")
    # Every licence of what the zip holds of others' work (the texts the
    # compiled-in models were built from), in full.
    for part in args.license_part:
        with open(part, "rb") as f:
            if f.read() not in license_lf:
                failures.append(f"LICENSE.txt: lacks the whole of {part}")
    version_line = f"Tolvane {args.version}".encode()
    if not readme.startswith(version_line):
        failures.append(f"README.txt: does not open with {version_line!r}")
    if "\ufffd" in readme.decode("ascii", "replace"):
        failures.append("README.txt: not plain ASCII")

    for exe, kind in (("Tolvane.exe", "window"), ("tolvane-cli.exe", "console")):
        command = [sys.executable, args.check_exe, os.path.join(unpacked, exe), "--kind", kind,
                   "--machine", args.machine, "--version", args.version]
        if kind == "window":
            command += ["--manifest-arch", args.manifest_arch]
        if subprocess.run(command).returncode != 0:
            failures.append(f"{exe}: check_exe.py failed")

    for failure in failures:
        print("FAIL", failure)
    if failures:
        sys.exit(1)
    print(f"{path}: as expected")


def run_unpacked_cli(args, top):
    cli = os.path.join(args.work, top, "tolvane-cli.exe")
    if not os.path.isfile(cli):
        fail(f"{cli} is missing: the zip test should have unpacked it")
    # ก่อน in code page 874, with CR LF kept as it is.
    result = subprocess.run(args.run + [cli, "to-unicode"], input=b"\xa1\xe8\xcd\xb9\r\n",
                            stdout=subprocess.PIPE, timeout=240)
    if result.returncode != 0 or result.stdout != "ก่อน\r\n".encode():
        fail(f"tolvane-cli.exe to-unicode: status {result.returncode}, output {result.stdout!r}")
    result = subprocess.run(args.run + [cli, "--version"], stdout=subprocess.PIPE, timeout=240)
    if result.stdout != f"tolvane-cli {args.version}\n".encode():
        fail(f"tolvane-cli.exe --version: {result.stdout!r}")
    print(f"{cli}: converts under Wine")
    run_engines(args, cli)


def garbled_forms(post):
    """The ways `fix` undoes, made with Python's codecs: code page 874 read as
    another single-byte page, and UTF-8 read as code page 874 (undefined bytes
    lost) or as Windows-1252 once or twice. A post a page cannot carry is left out."""
    forms = []
    tis = cp874_or_none(post)
    if tis:
        forms += [tis.decode(page, "replace") for page in ("cp1252", "latin-1", "cp1250", "iso8859-2", "cp1251",
                                                            "cp1257")]
    utf8 = post.encode()
    forms.append(utf8.decode("cp874", "replace"))
    try:
        once = utf8.decode("cp1252")
        forms.append(once)
        forms.append(once.encode().decode("cp1252"))
    except UnicodeDecodeError:
        pass
    return forms


def cp874_or_none(text):
    try:
        return text.encode("cp874")
    except UnicodeEncodeError:
        return None


def run_engines(args, cli):
    """fix, detect and relayout --auto under Wine against the Linux build, on
    the same files in the same folder."""
    if not args.native_cli or not os.path.isfile(args.native_cli):
        fail(f"the Linux build's tolvane-cli ({args.native_cli}) is not built: "
             "build the native preset first, the output under Wine is compared with it")
    work = os.path.join(args.work, "engines")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(args.samples, "thai-social-sample.txt"), encoding="utf-8") as f:
        posts = f.read().splitlines()
    with open(os.path.join(args.samples, "english-lines.txt"), encoding="utf-8") as f:
        english = f.read().splitlines()

    def native(*command, data=b""):
        return subprocess.run([args.native_cli, *command], input=data, stdout=subprocess.PIPE,
                              check=True).stdout

    # Text typed with the other layout on, made by the fixed directions.
    thai_on_us_keys = native("relayout", "--to-english", data="\n".join(posts[:60]).encode() + b"\n")
    english_on_thai_keys = native("relayout", "--to-thai", data="\n".join(english).encode() + b"\n")
    inputs = {
        "posts.txt": "\n".join(posts).encode() + b"\n",
        "garbled.txt": "\n".join(g for p in posts[:80] for g in garbled_forms(p)).encode() + b"\n",
        "mixed.txt": "\n".join(posts[80:] + english).encode() + b"\n",
        "cp874.txt": b"\r\n".join(tis for tis in map(cp874_or_none, posts) if tis),
        "layout.txt": thai_on_us_keys + english_on_thai_keys + "\n".join(english + posts[60:90]).encode() + b"\n",
    }
    for name, data in inputs.items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)

    commands = []
    for name in inputs:
        commands += [["fix", "--report", name], ["detect", name]]
    commands += [["relayout", "--auto", "--report", name] for name in ("posts.txt", "layout.txt", "mixed.txt")]
    commands.append(["detect", *inputs])
    failures = []
    for command in commands:
        linux = subprocess.run([args.native_cli, *command], cwd=work, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=240)
        wine = subprocess.run(args.run + [cli, *command], cwd=work, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=240)
        shown = " ".join(command)
        if not linux.stdout or linux.returncode not in (0, 3):
            failures.append(f"{shown}: the Linux build gave status {linux.returncode}, "
                            f"{len(linux.stdout)} bytes: {linux.stderr[-300:]!r}")
        # Standard output is written in binary, byte for byte; messages on
        # standard error end in CR LF on Windows, as console text does there.
        for what, a, b in (("status", linux.returncode, wine.returncode), ("output", linux.stdout, wine.stdout),
                           ("messages", linux.stderr, wine.stderr.replace(b"\r\n", b"\n"))):
            if a != b:
                if isinstance(a, bytes):
                    at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
                    failures.append(f"{shown}: {what} differs from byte {at}: Linux "
                                    f"{a[max(0, at - 40):at + 40]!r}, Wine {b[max(0, at - 40):at + 40]!r}")
                else:
                    failures.append(f"{shown}: {what} {b} under Wine, {a} on Linux")
    for failure in failures:
        print("FAIL", failure)
    if failures:
        sys.exit(1)
    sizes = ", ".join(f"{name} {len(data)} bytes" for name, data in inputs.items())
    print(f"{cli}: fix, detect and relayout --auto as on Linux, {len(commands)} runs over {sizes}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True)
    parser.add_argument("--zip", required=True)
    parser.add_argument("--version", default="")
    parser.add_argument("--cpack")
    parser.add_argument("--config")
    parser.add_argument("--check-exe")
    parser.add_argument("--license")
    parser.add_argument("--machine")
    parser.add_argument("--manifest-arch")
    parser.add_argument("--license-part", nargs="*", default=[])
    parser.add_argument("--native-cli")
    parser.add_argument("--samples")
    parser.add_argument("--run", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    top = args.zip[:-len(".zip")]
    if args.run is not None:
        run_unpacked_cli(args, top)
    else:
        build_and_check(args, top)


if __name__ == "__main__":
    main()

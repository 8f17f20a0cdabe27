#!/usr/bin/env python3
"""Every benchmark answers --help with its usage and ends with status 2, creating no file, on an
unknown option, a stray argument, a value that is not a number or a size out of its range. The
task window's benchmark given a new file fills it and times the window on it, as on its own."""
import os
import subprocess
import sys
import tempfile

failures = []
for program in sys.argv[1:]:
    name = os.path.basename(program)
    cases = [(["--help"], 0), (["--help-wal"], 2), (["--no-such-option"], 2), (["-x"], 2)]
    if name not in ("bench_preview",):
        cases.append((["a.db", "b.db"], 2))
    if name in ("bench_board", "bench_clientlist", "bench_planningprint", "bench_statistics", "bench_taskeditor"):
        cases.append((["--runs", "many"], 2))
    if name == "bench_statistics":
        cases += [(["--resources", "49"], 2), (["--resources", "801"], 2)]
    if name == "bench_clientlist":
        cases += [(["--clients", "lots"], 2), (["--clients", "99"], 2)]
    if name in ("bench_messagepoll", "bench_periodicity"):
        cases.append((["lots"], 2))
    for args, expected in cases:
        with tempfile.TemporaryDirectory() as cwd:
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            run = subprocess.run([program] + args, cwd=cwd, env=env, capture_output=True, text=True, timeout=60)
            left = os.listdir(cwd)
            out = run.stdout if expected == 0 else run.stderr
            if run.returncode != expected or "Usage:" not in out or left:
                failures.append(f"{name} {' '.join(args)}: status {run.returncode} (wanted {expected}), "
                                f"usage {'shown' if 'Usage:' in out else 'missing'}, files left {left}")
    if name == "bench_taskeditor":
        with tempfile.TemporaryDirectory() as cwd:
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            run = subprocess.run([program, "--runs", "1", os.path.join(cwd, "new.db")], cwd=cwd, env=env,
                                 capture_output=True, text=True, timeout=300)
            timed = [l for l in run.stdout.splitlines() if "opening with every list" in l]
            if run.returncode != 0 or len(timed) != 2 or "message:" in run.stdout:
                failures.append(f"{name} on a new file: status {run.returncode}, {run.stdout.strip()} {run.stderr.strip()}")
for f in failures:
    print(f)
sys.exit(1 if failures else 0)

#!/usr/bin/python3
"""Times the cases of corvane-bench on two builds side by side, in one run.

    bench/compare.py BEFORE AFTER [--filter REGEX] [--rounds 3]

BEFORE and AFTER are corvane-bench programs. Each case runs in a process of its own, once per round on each build,
the two builds taking turns in an order that swaps every round, so that both meet the same load. The table gives,
for each case, the median time of its rounds on each build, their ratio, and the median peak memory of the process
that ran it, which includes building the case's document.
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys


def list_cases(program, pattern):
    return subprocess.run([program, "--benchmark_list_tests", f"--benchmark_filter={pattern}"], check=True,
                          capture_output=True, text=True).stdout.split()


def run_case(program, name):
    """The case's time in its own unit, the unit, and the peak memory of its process alone in MiB."""
    read, write = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(read)
        os.dup2(write, 1)
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 2)
        os.execv(program, [program, f"--benchmark_filter=^{re.escape(name)}$", "--benchmark_format=json"])
    os.close(write)
    with os.fdopen(read) as pipe:
        output = pipe.read()
    _, status, usage = os.wait4(pid, 0)
    if status != 0:
        sys.exit(f"{program} failed on {name}")
    result = json.loads(output)["benchmarks"][0]
    return result["real_time"], result["time_unit"], usage.ru_maxrss / 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--filter", default=".")
    parser.add_argument("--rounds", type=int, default=3)
    arguments = parser.parse_args()

    names = list_cases(arguments.after, arguments.filter)
    known = set(list_cases(arguments.before, arguments.filter))
    programs = {"before": arguments.before, "after": arguments.after}
    results = {name: {"before": [], "after": []} for name in names}
    for round_number in range(arguments.rounds):
        order = ["before", "after"] if round_number % 2 == 0 else ["after", "before"]
        for name in names:
            for side in order:
                if side == "before" and name not in known:
                    continue
                results[name][side].append(run_case(programs[side], name))
        print(f"round {round_number + 1} of {arguments.rounds} done", file=sys.stderr)

    print("| Case | Before | After | After / before | Memory before (MiB) | Memory after (MiB) |")
    print("|---|---|---|---|---|---|")
    for name in names:
        row = results[name]
        unit = row["after"][0][1]
        after = statistics.median(time for time, _, _ in row["after"])
        memory_after = statistics.median(peak for _, _, peak in row["after"])
        if row["before"]:
            before = statistics.median(time for time, _, _ in row["before"])
            memory_before = statistics.median(peak for _, _, peak in row["before"])
            print(f"| {name} | {before:.4g} {unit} | {after:.4g} {unit} | {after / before:.3g} | "
                  f"{memory_before:.0f} | {memory_after:.0f} |")
        else:
            print(f"| {name} | | {after:.4g} {unit} | | | {memory_after:.0f} |")


if __name__ == "__main__":
    main()

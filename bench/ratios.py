#!/usr/bin/env python3
"""Prints each benchmark's ratio to its baseline, from Google Benchmark JSON.

    ratios.py NAME=FILE.json ...

NAME is the benchmark program (bench_cores, bench_codecalc_window,
bench_unitcalc_window). With repetitions the medians are used.
"""
import json
import sys

# (program, measured, [baselines summed], target or None, what it is)
RATIOS = [
    ("bench_cores", "FormatValue", ["Baseline/snprintf_17Le"], 1.5,
     "FormatValue / snprintf(%.17Le)"),
    ("bench_cores", "ParseValue", ["Baseline/strtold"], 2.0,
     "ParseValue / strtold, typed texts of 10^-40 to 10^40"),
    ("bench_cores", "Value_add", ["Baseline/x87_add"], None, "Value + / x87 fadd"),
    ("bench_cores", "Value_multiply", ["Baseline/x87_multiply"], None, "Value * / x87 fmul"),
    ("bench_cores", "Value_divide", ["Baseline/x87_divide"], None, "Value / / x87 fdiv"),
    ("bench_cores", "ConvertSixRows", ["Baseline/6x_snprintf_13f"], None,
     "6 x ConvertRow / 6 x snprintf(%.13f)"),
    ("bench_codecalc_window", "Button1Click",
     ["Baseline/snprintf_17Le", "Baseline/Edit1_Edit4_setText"], 3.0,
     "code typed + Button1Click, two codes in turn / (snprintf + Edit1 and Edit4 setText)"),
    ("bench_codecalc_window", "ComboBox4Change",
     ["Baseline/snprintf_17Le_pick", "Baseline/ComboBox4_pick_Edit4_setText"], 3.0,
     "unit pick + ComboBox4Change / (snprintf + pick + setText)"),
    ("bench_unitcalc_window", "Text1_0_keystroke",
     ["Baseline/6x_snprintf_13f", "Baseline/plain_keystroke", "Baseline/6x_setText"], 3.0,
     "keystroke + recompute / (6 x snprintf + plain keystroke + 6 x setText)"),
]

TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(path):
    """Benchmark name to real time in ns: the median when repeated."""
    with open(path) as file:
        entries = json.load(file)["benchmarks"]
    times, medians = {}, {}
    for entry in entries:
        nanoseconds = entry["real_time"] * TO_NS[entry.get("time_unit", "ns")]
        name = entry.get("run_name", entry["name"])
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") == "median":
                medians[name] = nanoseconds
        else:
            times[name] = nanoseconds
    times.update(medians)
    return times


def main(argv):
    results = {}
    for argument in argv[1:]:
        program, _, path = argument.partition("=")
        results[program] = load(path)

    print("Speed, as ratios to the irreducible work measured in the same run")
    missed = False
    for program, measured, baselines, target, what in RATIOS:
        times = results.get(program)
        if times is None:
            continue
        missing = [name for name in [measured, *baselines] if name not in times]
        if missing:
            print(f"  {what}: no result for {', '.join(missing)}")
            missed = True
            continue
        baseline = sum(times[name] for name in baselines)
        ratio = times[measured] / baseline
        if target is None:
            verdict = "(no target)"
        elif ratio <= target:
            verdict = f"ok, target {target}x"
        else:
            verdict = f"MISSES TARGET {target}x"
            missed = True
        print(f"  {ratio:5.2f}x  {what}: {times[measured]:.0f} ns / {baseline:.0f} ns  {verdict}")
    if missed:
        print("(a benchmark, not a test: a missed target is reported, not failed)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

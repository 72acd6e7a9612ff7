#!/usr/bin/python3
"""Times the library's headline work beside what a user would pick instead, in one run, on all cores.

    bench/peers.py [--host build/release/bin/corvane-host] [--bench build/release/bin/corvane-bench]
                   [--picture photo.png] [--rounds 5] [--effects-only] [--formats]
                   [--baseline other/bin/corvane-host] [--load 0 3 all-but-one [--runs 15]]

It prints the table of the README's speed section: our raster effects beside OpenCV and Pillow on one picture of
4096 x 4096, Solarise beside copying the pixels, saving and opening shapes and stories beside nlohmann-json, and what a
step costs beside 1,000 and 100,000 of what it leaves alone. Our effects' times are those that `corvane-host apply`
prints for the whole command; the peers of the effects run in memory; the rest are cases of `corvane-bench`, each in a
process of its own. Rounds alternate between the two sides, so that both meet the same load, and each time is the
median of its rounds. The peers (Debian's python3-opencv and python3-pil) are needed here alone: when they are
missing, this installs them and says so. With --effects-only, only the effects and their peers are timed. With
--formats, the polar effects are also timed in every pixel format, with no peer; with --baseline, each format also on
another build of ours, in the same rounds.

With --load, only the dither is timed, once for each number of other cores that it puts under load itself: that many
busy processes, which end on their own after a while if this script does not stop them first. Each run times our
dither on all cores, on one thread (`--threads 1`), on the baseline build when there is one, and Pillow's; the table
gives the median and the 90th percentile of each, and the load average that the runs met.
"""

import argparse
import json
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

PEER_PACKAGES = ["python3-opencv", "python3-pil"]
SIDE = 4096


DEBIAN_PYTHON = "/usr/bin/python3"


def import_peers():
    try:
        import cv2  # noqa: F401
        import PIL  # noqa: F401
    except ImportError:
        if sys.executable != DEBIAN_PYTHON and os.path.exists(DEBIAN_PYTHON):
            # Debian's packages install for Debian's interpreter, not for another one that happens to come first.
            os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON] + sys.argv)
        print(f"Installing {' and '.join(PEER_PACKAGES)} for the comparison; the library itself needs neither.",
              flush=True)
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        subprocess.run(sudo + ["apt-get", "install", "-y", "-qq"] + PEER_PACKAGES, check=True,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    import cv2
    import numpy
    from PIL import Image
    return cv2, numpy, Image


def make_photograph(numpy, side):
    """Smooth shapes of light and colour with grain, opaque, much as a photograph is: no run may exploit flat areas
    or random noise that a real picture doesn't have."""
    y, x = numpy.mgrid[0:side, 0:side].astype(numpy.float32) / side
    random = numpy.random.default_rng(19)
    channels = []
    for phase in (0.0, 2.1, 4.2):
        light = 0.5 + 0.25 * numpy.sin(7 * x + phase) * numpy.cos(5 * y - phase)
        light += 0.2 * numpy.exp(-((x - 0.3 - phase / 20) ** 2 + (y - 0.6) ** 2) * 12)
        light += random.normal(0, 0.03, (side, side)).astype(numpy.float32)
        channels.append(numpy.clip(light * 255, 0, 255).astype(numpy.uint8))
    channels.append(numpy.full((side, side), 255, numpy.uint8))
    return numpy.dstack(channels)


class Host:
    def __init__(self, program):
        self.program = program

    def apply(self, identifier, source, target, raw=None, threads=None):
        command = [str(self.program), "apply", identifier, str(source), str(target)]
        if raw:
            command += ["--raw", raw]
        if threads:
            command += ["--threads", str(threads)]
        output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
        return float(re.search(r": ([0-9.]+) ms", output).group(1))


def peer_timer(function):
    def timed():
        start = time.perf_counter()
        function()
        return (time.perf_counter() - start) * 1000
    return timed


def time_effects(host, folder, picture, rounds, cv2, numpy, Image, bench=None, bench_rows=None):
    """Our effects and their peers, (name, ours, peer, theirs) in ms; with a bench, its pairs in the same rounds."""
    bgra = cv2.cvtColor(picture, cv2.COLOR_RGBA2BGRA)
    rgb = Image.fromarray(numpy.ascontiguousarray(picture[:, :, :3]))
    centre = (SIDE / 2, SIDE / 2)
    flags = cv2.INTER_LINEAR + cv2.WARP_POLAR_LINEAR
    solarise = numpy.array([255 - v if v >= 128 else v for v in range(256)], numpy.uint8)
    works = [
        ("Polar to rectangular", "PoRR", "OpenCV `warpPolar`, linear",
         lambda: cv2.warpPolar(bgra, (SIDE, SIDE), centre, SIDE / 2, flags)),
        ("Rectangular to polar", "RRPo", "OpenCV `warpPolar`, `WARP_INVERSE_MAP`",
         lambda: cv2.warpPolar(bgra, (SIDE, SIDE), centre, SIDE / 2, flags + cv2.WARP_INVERSE_MAP)),
        ("Web-safe dither", "WSDC", "Pillow, Floyd–Steinberg onto its web palette",
         lambda: rgb.convert("P", palette=Image.Palette.WEB, dither=Image.Dither.FLOYDSTEINBERG)),
        ("Solarise, as `corvane-host apply` runs it", "Slze", "OpenCV `LUT`", lambda: cv2.LUT(bgra, solarise)),
    ]
    source = folder / "picture.png"
    cv2.imwrite(str(source), bgra)
    ours = {name: [] for name, *_ in works}
    peers = {name: [] for name, *_ in works}
    for round_number in range(rounds):
        for name, identifier, _peer, run in works:
            ours[name].append(host.apply(identifier, source, folder / "out.png"))
            peers[name].append(peer_timer(run)())
        if bench:
            time_bench_pairs(bench, 1, bench_rows)
        print(f"effects: round {round_number + 1} of {rounds} done", file=sys.stderr, flush=True)
    return [(name, statistics.median(ours[name]), peer, statistics.median(peers[name]))
            for name, _identifier, peer, _run in works]


class Bench:
    """Cases of corvane-bench, each in a process of its own, so that one case's memory does not speed up the next."""

    def __init__(self, program):
        self.program = program

    def milliseconds(self, case):
        output = subprocess.run([str(self.program), f"--benchmark_filter=^{re.escape(case)}$",
                                 "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
        results = json.loads(output)["benchmarks"]
        if not results:
            sys.exit(f"{self.program} has no case {case}")
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[results[0]["time_unit"]]
        return results[0]["real_time"] * scale


# Work of ours beside the same work done by a peer, both cases of corvane-bench.
BENCH_PAIRS = [
    ("Solarise 4096 × 4096 RGBA8", "SolariseWholeLayer/recycled:0/real_time",
     "copying the pixels into new memory", "SolariseBaselineCopy/recycled:0/real_time"),
    ("Save 200,000 shapes (47 MB)", "SaveShapes/200000/real_time",
     "nlohmann-json's dump of them", "DumpJsonShapes/200000/real_time"),
    ("Open them", "OpenShapes/200000/real_time",
     "nlohmann-json's parse", "ParseJsonShapes/200000/real_time"),
    ("Save a story of 10 MB", "SaveStory/bytes:10000000/stories:1",
     "nlohmann-json's dump of its paragraphs", "DumpJsonStory/bytes:10000000/stories:1"),
    ("Open it", "OpenStory/bytes:10000000/stories:1",
     "nlohmann-json's parse", "ParseJsonStory/bytes:10000000/stories:1"),
    ("Save 10,000 stories of 1 KB", "SaveStory/bytes:10000000/stories:10000",
     "nlohmann-json's dump", "DumpJsonStory/bytes:10000000/stories:10000"),
    ("Open them", "OpenStory/bytes:10000000/stories:10000",
     "nlohmann-json's parse", "ParseJsonStory/bytes:10000000/stories:10000"),
]

# Steps beside a small and a large part of the document that they leave alone: (what, case, small, large).
STEP_GROWTH = [
    ("Move a group of 1,000 / 100,000 shapes", "TransformGroup/{size}/{phase}/iterations:{iterations}/manual_time",
     1_000, 100_000),
    ("Add an index topic among 1,000 / 100,000", "AddIndexTopicStep/{size}/{phase}/manual_time", 1_000, 100_000),
    ("Give 1 of 1,000 / 100,000 custom fields a new value", "SetCustomFieldValueStep/{size}/{phase}/manual_time",
     1_000, 100_000),
    ("Detach 1 of 1,000 / 100,000 instances of a symbol", "DetachSymbolStep/{size}/{phase}/manual_time",
     1_000, 100_000),
    ("Add an article beside 1,000 / 100,000 untagged shapes",
     "ArticlesAddBesideShapes/{size}/{phase}/iterations:{iterations}/manual_time", 1_000, 100_000),
    ("Delete a character of a story of 10 KB / 1 MB", "TextEditStep/{size}/{phase}/manual_time", 10_000, 1_000_000),
]
PHASES = ("Execute", "Undo", "Redo")


def step_case(pattern, size, phase):
    # The benchmark runs a fixed count of steps that shrinks with the document: 50,000 / size, from 3 to 200.
    return pattern.format(size=size, phase=phase, iterations=min(max(50_000 // size, 3), 200))


def time_bench_pairs(bench, rounds, rows):
    for _ in range(rounds):
        for _name, ours, _peer, theirs in BENCH_PAIRS:
            rows[ours].append(bench.milliseconds(ours))
            rows[theirs].append(bench.milliseconds(theirs))


def time_step_growth(bench, rounds):
    """The median of each phase of each step at its two sizes, in microseconds."""
    times = {}
    for round_number in range(rounds):
        for _name, pattern, small, large in STEP_GROWTH:
            sizes = (small, large) if round_number % 2 == 0 else (large, small)
            for phase in range(3):
                for size in sizes:
                    times.setdefault((pattern, size, phase), []).append(
                        bench.milliseconds(step_case(pattern, size, phase)) * 1000)
        print(f"steps: round {round_number + 1} of {rounds} done", file=sys.stderr, flush=True)
    return {key: statistics.median(values) for key, values in times.items()}


def print_headline(effects, bench_rows, steps, with_bench=True):
    print("\n| Work | Ours | Beside | Ratio |\n|---|---|---|---|")
    for name, mine, peer, theirs in effects:
        print(f"| {name} | {mine:.3g} ms | {peer}: {theirs:.3g} ms | {mine / theirs:.2f} |")
    for name, ours, peer, theirs in BENCH_PAIRS if with_bench else []:
        mine, other = statistics.median(bench_rows[ours]), statistics.median(bench_rows[theirs])
        print(f"| {name} | {mine:.3g} ms | {peer}: {other:.3g} ms | {mine / other:.2f} |")
    if not steps:
        return
    print("\n| Step | Execute; Undo; Redo, small | The same, large | Large / small, the largest of the three |"
          "\n|---|---|---|---|")
    for name, pattern, small, large in STEP_GROWTH:
        little = [steps[(pattern, small, phase)] for phase in range(3)]
        big = [steps[(pattern, large, phase)] for phase in range(3)]
        growth = max(b / l for b, l in zip(big, little))
        print(f"| {name} | {'; '.join(f'{t:.2g}' for t in little)} µs | {'; '.join(f'{t:.2g}' for t in big)} µs | "
              f"{growth:.1f} |")


FORMATS = {  # name: samples per pixel, sample type, full value
    "RGBA8": (4, "uint8", 255), "RGBA16": (4, "uint16", 65535), "RGBAUF": (4, "float32", 1.0),
    "IA8": (2, "uint8", 255), "IA16": (2, "uint16", 65535), "CMYKA8": (5, "uint8", 255),
    "LAB16": (4, "uint16", 65535), "A8": (1, "uint8", 255), "A16": (1, "uint16", 65535), "AF": (1, "float32", 1.0),
}


def time_formats(hosts, folder, picture, rounds, numpy):
    light = picture[:, :, :3].astype(numpy.float32) / 255
    if len(hosts) == 1:
        print(f"\n| Format | Polar to rectangular | Rectangular to polar |\n|---|---|---|")
    else:
        print(f"\n| Format | Polar to rectangular, baseline | this build | Rectangular to polar, baseline | this build |"
              f"\n|---|---|---|---|---|")
    for name, (channels, sample, full) in FORMATS.items():
        opaque = numpy.ones(light.shape[:2], numpy.float32)
        planes = [light[:, :, i % 3] for i in range(channels - 1)] + [opaque] if channels > 1 else [light.mean(axis=2)]
        pixels = numpy.dstack(planes) * full
        data = (pixels if sample == "float32" else numpy.rint(pixels)).astype(sample)
        source = folder / f"{name}.raw"
        data.tofile(source)
        layout = f"{name}:{SIDE}x{SIDE}"
        cells = []
        for identifier in ("PoRR", "RRPo"):
            times = {host: [] for host in hosts}
            for _ in range(rounds):
                for host in hosts:
                    times[host].append(host.apply(identifier, source, folder / "out.raw", layout))
            cells += [f"{statistics.median(times[host]):.0f} ms" for host in reversed(hosts)]
        print(f"| {name} | {' | '.join(cells)} |")


BUSY = "import sys, time\nend = time.monotonic() + float(sys.argv[1])\nwhile time.monotonic() < end:\n    pass\n"
BUSY_SECONDS = 600  # Longer than any level takes; a busy process that this script fails to stop ends by then.
SETTLE_SECONDS = 1  # For the busy processes to start and to show in the system's count of running threads.


class BusyCores:
    """So many processes that keep a core each busy, until the block ends or they time out."""

    def __init__(self, count):
        self.count = count
        self.processes = []

    def __enter__(self):
        self.processes = [subprocess.Popen([sys.executable, "-c", BUSY, str(BUSY_SECONDS)]) for _ in range(self.count)]
        if self.processes:
            time.sleep(SETTLE_SECONDS)
        return self

    def __exit__(self, *_):
        for process in self.processes:
            process.terminate()
        for process in self.processes:
            process.wait()


def percentile(values, fraction):
    """The nearest-rank percentile: the smallest value that at least that fraction of the values don't exceed."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(fraction * len(ordered)) - 1)]


def time_under_load(hosts, folder, picture, loads, runs, numpy, Image):
    rgb = Image.fromarray(numpy.ascontiguousarray(picture[:, :, :3]))
    source = folder / "picture.raw"
    numpy.ascontiguousarray(picture).tofile(source)
    layout = f"RGBA8:{SIDE}x{SIDE}"
    host, baseline = hosts[0], (hosts[1] if len(hosts) > 1 else None)
    sides = [("all cores", lambda: host.apply("WSDC", source, folder / "out.raw", layout)),
             ("one thread", lambda: host.apply("WSDC", source, folder / "out.raw", layout, threads=1))]
    if baseline:
        sides.append(("baseline", lambda: baseline.apply("WSDC", source, folder / "out.raw", layout)))
    sides.append(("Pillow", peer_timer(
        lambda: rgb.convert("P", palette=Image.Palette.WEB, dither=Image.Dither.FLOYDSTEINBERG))))

    print(f"\nWeb-safe dither, {runs} runs at each load; median / 90th percentile in ms\n")
    print("| Other cores busy | Load average | " + " | ".join(name for name, _ in sides) +
          " | Ratio to Pillow | Ratio to one thread |")
    print("|---" * (len(sides) + 4) + "|")
    for busy in loads:
        times = {name: [] for name, _ in sides}
        with BusyCores(busy):
            averages = [os.getloadavg()[0]]
            for _ in range(runs):
                for name, run in sides:
                    times[name].append(run())
            averages.append(os.getloadavg()[0])
        cells = [f"{statistics.median(times[name]):.0f} / {percentile(times[name], 0.9):.0f}" for name, _ in sides]
        ours, pillow, single = times["all cores"], statistics.median(times["Pillow"]), times["one thread"]
        print(f"| {busy} | {averages[0]:.1f} to {averages[1]:.1f} | {' | '.join(cells)} | "
              f"{statistics.median(ours) / pillow:.2f} / {percentile(ours, 0.9) / pillow:.2f} | "
              f"{statistics.median(ours) / statistics.median(single):.2f} / "
              f"{percentile(ours, 0.9) / statistics.median(single):.2f} |", flush=True)


def machine():
    """The processor in one line, as the system names it."""
    try:
        with open("/proc/cpuinfo") as info:
            model = next(line.split(":", 1)[1].strip() for line in info if line.startswith("model name"))
    except (OSError, StopIteration):
        model = "an unnamed processor"
    return f"{os.cpu_count()} cores of {model}"


def load_level(value):
    return os.cpu_count() - 1 if value == "all-but-one" else int(value)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = Path(__file__).resolve().parent.parent
    parser.add_argument("--host", type=Path, default=root / "build/release/bin/corvane-host")
    parser.add_argument("--bench", type=Path, default=root / "build/release/bin/corvane-bench")
    parser.add_argument("--effects-only", action="store_true", help="time only the effects and their peers")
    parser.add_argument("--picture", type=Path, help="an RGBA or RGB PNG of 4096 x 4096; by default one is made")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--formats", action="store_true", help="also time the polar effects in every format")
    parser.add_argument("--baseline", type=Path, help="another corvane-host to time beside this one in every format")
    parser.add_argument("--load", type=load_level, nargs="+", metavar="CORES",
                        help="time only the dither, with so many other cores busy (a number, or all-but-one)")
    parser.add_argument("--runs", type=int, default=15, help="runs at each load; at least 15")
    options = parser.parse_args()
    if options.load and options.runs < 15:
        parser.error("--runs: a 90th percentile needs at least 15 runs")
    for program in [options.host] + ([] if options.effects_only or options.load else [options.bench]):
        if not program.exists():
            sys.exit(f"{program} is missing: build the release preset first (scripts/test)")

    cv2, numpy, Image = import_peers()
    cv2.setNumThreads(os.cpu_count())
    if options.picture:
        picture = numpy.asarray(Image.open(options.picture).convert("RGBA"))
        if picture.shape[:2] != (SIDE, SIDE):
            sys.exit(f"{options.picture} must be {SIDE} x {SIDE}")
    else:
        picture = make_photograph(numpy, SIDE)

    print(f"{machine()}; OpenCV {cv2.__version__} on {cv2.getNumThreads()} threads, Pillow "
          f"{Image.__version__}; load average {os.getloadavg()[0]:.1f} at the start", flush=True)
    folder = Path(tempfile.mkdtemp(prefix="corvane-peers-"))
    try:
        host = Host(options.host)
        if options.load:
            hosts = [host] + ([Host(options.baseline)] if options.baseline else [])
            time_under_load(hosts, folder, picture, options.load, options.runs, numpy, Image)
        elif options.effects_only:
            print_headline(time_effects(host, folder, picture, options.rounds, cv2, numpy, Image), {}, None,
                           with_bench=False)
        else:
            bench, rows = Bench(options.bench), {case: [] for pair in BENCH_PAIRS for case in pair[1::2]}
            effects = time_effects(host, folder, picture, options.rounds, cv2, numpy, Image, bench, rows)
            print_headline(effects, rows, time_step_growth(bench, options.rounds))
        if options.formats and not options.load:
            hosts = [host] + ([Host(options.baseline)] if options.baseline else [])
            time_formats(hosts, folder, picture, options.rounds, numpy)
    finally:
        shutil.rmtree(folder)
    print(f"\nload average {os.getloadavg()[0]:.1f} at the end")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Times our raster effects beside OpenCV and Pillow on one picture, in one run, on all cores.

    bench/peers.py [--host build/release/bin/corvane-host] [--picture photo.png] [--rounds 5] [--formats]
                   [--baseline other/bin/corvane-host] [--load 0 3 all-but-one [--runs 15]]

Our times are those that `corvane-host apply` prints for the whole command; the peers run in memory. Rounds
alternate between the two sides, so that both meet the same load, and each time is the median of its rounds. The
peers (Debian's python3-opencv and python3-pil) are needed here alone: when they are missing, this installs them and
says so. With --formats, the polar effects are also timed in every pixel format, with no peer; with --baseline, each
format also on another build of ours, in the same rounds.

With --load, only the dither is timed, once for each number of other cores that it puts under load itself: that many
busy processes, which end on their own after a while if this script does not stop them first. Each run times our
dither on all cores, on one thread (`--threads 1`), on the baseline build when there is one, and Pillow's; the table
gives the median and the 90th percentile of each, and the load average that the runs met.
"""

import argparse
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


def compare(host, folder, picture, rounds, cv2, numpy, Image):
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
        ("Solarise", "Slze", "OpenCV `LUT`", lambda: cv2.LUT(bgra, solarise)),
    ]
    source = folder / "picture.png"
    cv2.imwrite(str(source), bgra)
    ours = {name: [] for name, *_ in works}
    peers = {name: [] for name, *_ in works}
    for _ in range(rounds):
        for name, identifier, _peer, run in works:
            ours[name].append(host.apply(identifier, source, folder / "out.png"))
            peers[name].append(peer_timer(run)())

    print(f"\n| Work | Ours | Peer | Ratio |\n|---|---|---|---|")
    for name, _identifier, peer, _run in works:
        mine, theirs = statistics.median(ours[name]), statistics.median(peers[name])
        print(f"| {name} | {mine:.0f} ms | {peer}: {theirs:.0f} ms | {mine / theirs:.2f} |")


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


def load_level(value):
    return os.cpu_count() - 1 if value == "all-but-one" else int(value)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = Path(__file__).resolve().parent.parent
    parser.add_argument("--host", type=Path, default=root / "build/release/bin/corvane-host")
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
    if not options.host.exists():
        sys.exit(f"{options.host} is missing: build the release preset first (scripts/test)")

    cv2, numpy, Image = import_peers()
    cv2.setNumThreads(os.cpu_count())
    if options.picture:
        picture = numpy.asarray(Image.open(options.picture).convert("RGBA"))
        if picture.shape[:2] != (SIDE, SIDE):
            sys.exit(f"{options.picture} must be {SIDE} x {SIDE}")
    else:
        picture = make_photograph(numpy, SIDE)

    print(f"{os.cpu_count()} cores; OpenCV {cv2.__version__} on {cv2.getNumThreads()} threads, Pillow "
          f"{Image.__version__}; load average {os.getloadavg()[0]:.1f} at the start", flush=True)
    folder = Path(tempfile.mkdtemp(prefix="corvane-peers-"))
    try:
        host = Host(options.host)
        if options.load:
            hosts = [host] + ([Host(options.baseline)] if options.baseline else [])
            time_under_load(hosts, folder, picture, options.load, options.runs, numpy, Image)
        else:
            compare(host, folder, picture, options.rounds, cv2, numpy, Image)
        if options.formats and not options.load:
            hosts = [host] + ([Host(options.baseline)] if options.baseline else [])
            time_formats(hosts, folder, picture, options.rounds, numpy)
    finally:
        shutil.rmtree(folder)
    print(f"\nload average {os.getloadavg()[0]:.1f} at the end")


if __name__ == "__main__":
    main()

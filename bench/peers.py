#!/usr/bin/python3
"""Times our raster effects beside OpenCV and Pillow on one picture, in one run, on all cores.

    bench/peers.py [--host build/release/bin/corvane-host] [--picture photo.png] [--rounds 5] [--formats]
                   [--baseline other/bin/corvane-host]

Our times are those that `corvane-host apply` prints for the whole command; the peers run in memory. Rounds
alternate between the two sides, so that both meet the same load, and each time is the median of its rounds. The
peers (Debian's python3-opencv and python3-pil) are needed here alone: when they are missing, this installs them and
says so. With --formats, the polar effects are also timed in every pixel format, with no peer; with --baseline, each
format also on another build of ours, in the same rounds.
"""

import argparse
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

    def apply(self, identifier, source, target, raw=None):
        command = [str(self.program), "apply", identifier, str(source), str(target)]
        if raw:
            command += ["--raw", raw]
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = Path(__file__).resolve().parent.parent
    parser.add_argument("--host", type=Path, default=root / "build/release/bin/corvane-host")
    parser.add_argument("--picture", type=Path, help="an RGBA or RGB PNG of 4096 x 4096; by default one is made")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--formats", action="store_true", help="also time the polar effects in every format")
    parser.add_argument("--baseline", type=Path, help="another corvane-host to time beside this one in every format")
    options = parser.parse_args()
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
        compare(host, folder, picture, options.rounds, cv2, numpy, Image)
        if options.formats:
            hosts = [host] + ([Host(options.baseline)] if options.baseline else [])
            time_formats(hosts, folder, picture, options.rounds, numpy)
    finally:
        shutil.rmtree(folder)
    print(f"\nload average {os.getloadavg()[0]:.1f} at the end")


if __name__ == "__main__":
    main()

"""The preview renderer and Pillow on the same job, in short turns within one
run. Each round runs preview-render for RENDERS renders, then Pillow's job
(a nearest-neighbour resize of the picture to the frame, grey, and
Floyd-Steinberg to one bit) as many times in this process. The host's load
drifts over seconds and a round lasts a fraction of one, so both sides of a
round meet the same load; the ratio is taken round by round.
    preview_against_pillow.py TOOL PICTURE WIDTH HEIGHT ROUNDS RENDERS JOB...
JOB: preview-render's options for the same frame. Prints the median
microseconds per render of each side and their ratio: the median over the
rounds, then the lowest and highest round."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image

tool, photo = sys.argv[1], sys.argv[2]
size = (int(sys.argv[3]), int(sys.argv[4]))
rounds, renders = int(sys.argv[5]), int(sys.argv[6])
job = sys.argv[7:]

picture = Image.open(photo)
picture.load()


def pillow_median():
    times = []
    for _ in range(renders):
        start = time.perf_counter()
        picture.resize(size, Image.NEAREST).convert("L").convert("1")
        times.append((time.perf_counter() - start) * 1e6)
    return statistics.median(times)


def ours_median(out):
    run = subprocess.run([tool, "--in", photo, *job, "--bench", str(renders), "--out", out],
                         capture_output=True, text=True, check=True)
    return float(run.stdout.split()[-1])


ours, pillow = [], []
with tempfile.TemporaryDirectory() as work:
    out = os.path.join(work, "out.pgm")
    for _ in range(rounds):
        ours.append(ours_median(out))
        pillow.append(pillow_median())


def summary(values, form):
    return ("median " + form + " (rounds " + form + " to " + form + ")") % (
        statistics.median(values), min(values), max(values))


print("  preview-render (native): " + summary(ours, "%.1f"))
print("  Pillow:                  " + summary(pillow, "%.1f"))
print("  ratio ours / Pillow:     " + summary([a / b for a, b in zip(ours, pillow)], "%.2f"))

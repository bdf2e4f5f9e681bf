"""Pillow on the preview's job, in-process: a nearest-neighbour resize of the
picture to the preview frame, grey, and Floyd-Steinberg to one bit.
    pillow_preview_job.py PICTURE WIDTH HEIGHT RENDERS
prints the median microseconds per job."""
import statistics
import sys
import time

from PIL import Image

picture = Image.open(sys.argv[1])
picture.load()
size = (int(sys.argv[2]), int(sys.argv[3]))
times = []
for _ in range(int(sys.argv[4])):
    start = time.perf_counter()
    picture.resize(size, Image.NEAREST).convert("L").convert("1")
    times.append((time.perf_counter() - start) * 1e6)
print("%.1f" % statistics.median(times))

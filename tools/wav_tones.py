#!/usr/bin/env python3
"""Lists the tones in a recorded speaker WAV (16-bit mono): start, length, frequency.

Usage: wav_tones.py FILE.wav [--from S] [--to S] [--min-ms MS] [--summary]

A tone is a run of cycles of about the same period; the period comes from the
upward zero crossings (interpolated between samples), so it suits the square
waves of the speaker. Silence is where the signal stays inside a small band.
"""
import argparse
import statistics
import struct
import sys
import wave


def read_samples(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            sys.exit("expected 16-bit mono")
        rate = w.getframerate()
        data = w.readframes(w.getnframes())
    return rate, struct.unpack("<%dh" % (len(data) // 2), data)


def crossings(x, threshold):
    """Upward zero crossings with hysteresis, as fractional sample positions."""
    out = []
    armed = False
    for i in range(1, len(x)):
        if x[i] < -threshold:
            armed = True
        elif armed and x[i - 1] < 0 <= x[i]:
            a, b = x[i - 1], x[i]
            out.append(i - 1 + (-a) / (b - a) if b != a else i)
            armed = False
    return out


def tones(x, rate, threshold, longest_period_s=0.06):
    """Groups consecutive periods of about the same length into tones."""
    cs = crossings(x, threshold)
    runs = []
    for a, b in zip(cs, cs[1:]):
        period = (b - a) / rate
        if period > longest_period_s:
            continue
        f = 1 / period
        if runs and abs(runs[-1]["start"] + runs[-1]["length"] - a / rate) < 1e-6 and \
                abs(f - runs[-1]["f"]) <= 0.06 * runs[-1]["f"]:
            r = runs[-1]
            r["length"] = b / rate - r["start"]
            r["periods"].append(f)
            r["f"] = statistics.median(r["periods"])
        else:
            runs.append({"start": a / rate, "length": period, "f": f, "periods": [f]})
    return runs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("wav")
    ap.add_argument("--from", dest="start", type=float, default=0.0)
    ap.add_argument("--to", dest="end", type=float, default=None)
    ap.add_argument("--min-ms", type=float, default=0.0, help="hide tones shorter than this")
    ap.add_argument("--summary", action="store_true", help="count tones by frequency band")
    args = ap.parse_args()
    rate, x = read_samples(args.wav)
    lo = int(args.start * rate)
    hi = len(x) if args.end is None else min(len(x), int(args.end * rate))
    part = x[lo:hi]
    peak = max((abs(v) for v in part), default=0)
    runs = tones(part, rate, max(200, peak // 20))
    if args.summary:
        bands = {}
        for r in runs:
            key = round(r["f"] / 5) * 5 if r["f"] < 1000 else round(r["f"] / 50) * 50
            n, t = bands.get(key, (0, 0.0))
            bands[key] = (n + 1, t + r["length"])
        print("Hz      tones   total ms")
        for key in sorted(bands):
            print("%-7d %5d %10.1f" % (key, bands[key][0], bands[key][1] * 1000))
        return
    print("start s     ms       Hz  cycles")
    for r in runs:
        if r["length"] * 1000 < args.min_ms:
            continue
        print("%8.4f %7.1f %8.1f %6d" % (args.start + r["start"], r["length"] * 1000, r["f"], len(r["periods"])))


if __name__ == "__main__":
    main()

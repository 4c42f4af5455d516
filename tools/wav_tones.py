#!/usr/bin/env python3
"""Lists the tones in a recorded speaker WAV (16-bit mono): start, length, frequency.

Usage: wav_tones.py FILE.wav [--from S] [--to S] [--min-ms MS] [--threshold F] [--summary]

A tone is a run of half-cycles of about the same length, measured between zero
crossings (interpolated between samples), which suits the square waves of the
speaker. Silence is where the signal stays inside a small band. A tone starts
at its first crossing, so one that starts from silence shows up half a cycle late.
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
    """Zero crossings, both ways, with hysteresis, as fractional sample positions.

    A crossing counts only when the signal went beyond the threshold on the
    side it leaves, so the slow fall to rest after a tone adds none.
    """
    out = []
    side = 0  # +1 or -1 once the signal has been beyond the threshold
    for i in range(1, len(x)):
        if side >= 0 and x[i] > threshold:
            side = 1
        elif side <= 0 and x[i] < -threshold:
            side = -1
        if side != 0 and (x[i - 1] >= 0) != (x[i] >= 0) and (x[i] >= 0) != (side > 0):
            a, b = x[i - 1], x[i]
            out.append(i - 1 + a / (a - b) if a != b else i)
            side = 0
    return out


def tones(x, rate, threshold, slowest_hz=18.0):
    """Groups consecutive half-cycles of about the same frequency into tones.

    A half-cycle's frequency comes from the whole cycle it starts when there is
    one of like halves (an offset still dying away from the tone before makes
    the halves unequal, not the cycle), otherwise from the half-cycle alone, so
    that even a slot of 18 ms of 40 Hz, less than a cycle, shows its frequency.
    """
    cs = crossings(x, threshold)
    longest_half = 0.5 / slowest_hz
    runs = []
    for i in range(len(cs) - 1):
        a, b = cs[i], cs[i + 1]
        half = (b - a) / rate
        if half > longest_half:
            continue
        f = 0.5 / half
        if i + 2 < len(cs):
            other = (cs[i + 2] - b) / rate
            if other <= longest_half and 0.6 < other / half < 1.6:
                f = 1 / (half + other)
        last = runs[-1] if runs else None
        if last and abs(last["start"] + last["length"] - a / rate) < 1e-6 and abs(f - last["periods"][-1]) <= 0.04 * f:
            last["length"] = b / rate - last["start"]
            last["periods"].append(f)
            last["f"] = statistics.median(last["periods"])
        else:
            runs.append({"start": a / rate, "length": half, "f": f, "periods": [f]})
    return runs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("wav")
    ap.add_argument("--from", dest="start", type=float, default=0.0)
    ap.add_argument("--to", dest="end", type=float, default=None)
    ap.add_argument("--min-ms", type=float, default=0.0, help="hide tones shorter than this")
    ap.add_argument("--threshold", type=float, default=0.3, help="hysteresis, as a fraction of the peak")
    ap.add_argument("--summary", action="store_true", help="count tones by frequency band")
    args = ap.parse_args()
    rate, x = read_samples(args.wav)
    lo = int(args.start * rate)
    hi = len(x) if args.end is None else min(len(x), int(args.end * rate))
    part = x[lo:hi]
    peak = max((abs(v) for v in part), default=0)
    runs = tones(part, rate, max(200, int(peak * args.threshold)))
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
    print("start s     ms       Hz  half-cycles")
    for r in runs:
        if r["length"] * 1000 < args.min_ms:
            continue
        print("%8.4f %7.1f %8.1f %6d" % (args.start + r["start"], r["length"] * 1000, r["f"], len(r["periods"])))


if __name__ == "__main__":
    main()

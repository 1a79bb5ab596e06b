"""Reads tones back out of captured sound: 16-bit mono samples at 44,100 Hz
of square waves played back to back. Each tone's frequency comes from the
spacing of its zero crossings; the join between two tones is where the two
waves' phases meet, which locates it to a few samples even though a square
wave holds still for a whole half-cycle around it."""

import math
import struct

RATE = 44100
SAMPLES_PER_TICK = RATE / 18.2


def samples_of(raw):
    return list(struct.unpack("<%dh" % (len(raw) // 2), raw[: len(raw) // 2 * 2]))


def sounding_stretches(samples):
    """(start, end) of each stretch without silence between its samples."""
    stretches, start = [], None
    for i, s in enumerate(samples):
        if s != 0 and start is None:
            start = i
        elif s == 0 and start is not None:
            stretches.append((start, i))
            start = None
    if start is not None:
        stretches.append((start, len(samples)))
    return stretches


def _edges(samples, start, end):
    """Sample indexes where the sign changes, and whether each one rises."""
    edges = []
    for i in range(start + 1, end):
        if (samples[i] > 0) != (samples[i - 1] > 0):
            edges.append((i, samples[i] > 0))
    return edges


def _groups_of_periods(edges):
    """Runs of consecutive whole periods of about the same length, as
    (first edge, last edge) index pairs into edges."""
    groups = []
    for j in range(len(edges) - 2):
        period = edges[j + 2][0] - edges[j][0]
        if groups:
            first, last, total, count = groups[-1]
            mean = total / count
            if abs(period - mean) <= max(2.0, 0.02 * mean):
                groups[-1] = (first, j + 2, total + period, count + 1)
                continue
        groups.append((j, j + 2, period, 1))
    return [(first, last) for first, last, _, count in groups if count >= 4]


def _fit(edges):
    """Least squares of edge time against half-cycle count: (time of the
    first edge, half-period, first edge rises)."""
    n = len(edges)
    xs = range(n)
    ys = [e[0] for e in edges]
    mx, my = (n - 1) / 2, sum(ys) / n
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
    return my - slope * mx, slope, edges[0][1]


def _join(a, b, after, before):
    """Where wave a ends and wave b starts: the point between after and before
    at which both have gone the same way through a whole number of cycles."""
    (a0, ha, a_rises), (b0, hb, b_rises) = a, b
    # Phase in half-cycles, counted from a rising edge, so equal mod 2 means
    # the same point of the wave.
    ca = -a0 / ha + (0 if a_rises else 1)
    cb = -b0 / hb + (0 if b_rises else 1)
    rate = 1 / ha - 1 / hb
    middle = (after + before) / 2
    m = round((middle * rate + ca - cb) / 2)
    return (2 * m - (ca - cb)) / rate


def tones_in(samples, start, end):
    """[(hertz, frames)] of the tones played back to back in samples[start:end]."""
    edges = _edges(samples, start, end)
    fits, bounds = [], []
    for first, last in _groups_of_periods(edges):
        inner = edges[first + 1 : last]  # the outer edges may belong to a join
        fits.append(_fit(inner))
        bounds.append((inner[0][0], inner[-1][0]))
    joins = [start]
    for i in range(1, len(fits)):
        joins.append(_join(fits[i - 1], fits[i], bounds[i - 1][1], bounds[i][0]))
    joins.append(end)
    return [(RATE / (2 * fit[1]), joins[i + 1] - joins[i]) for i, fit in enumerate(fits)]


def mismatches(found, expected, frequency_tolerance=0.02, length_tolerance=0.01):
    """Differences between found [(hertz, frames)] and expected [(hertz, ticks)]."""
    if len(found) != len(expected):
        return ["%d tones found, %d expected: %s" % (len(found), len(expected), describe(found))]
    problems = []
    for i, ((hz, frames), (want_hz, ticks)) in enumerate(zip(found, expected)):
        want_frames = ticks * SAMPLES_PER_TICK
        if abs(hz - want_hz) > frequency_tolerance * want_hz:
            problems.append("tone %d: %.1f Hz, expected %d Hz" % (i + 1, hz, want_hz))
        if abs(frames - want_frames) > length_tolerance * want_frames:
            problems.append("tone %d: %.0f samples, expected %.0f" % (i + 1, frames, want_frames))
    return problems


def describe(found):
    return ", ".join("%.1f Hz x %.0f" % t for t in found)

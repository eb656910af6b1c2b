#!/usr/bin/python3
"""Writes the SciPy reference data of the design tests (run once; the tests read the output).

    /usr/bin/python3 tests/design/make_reference.py   # from the repository root

fir_reference.txt: per case a line "fir band fs f1 f2 f3 f4 window length beta" and a line with
the taps of scipy.signal.firwin (same window, length and cut-offs, no scaling).
iir_reference.txt: per case a line "iir band prototype target fs f1 f2 f3 f4 rp as order count"
and `count` lines "x magnitude": x is ω in rad/sample for the bilinear target (1), the frequency
in Hz (s = j·f) for the analog target (2). The filters are built from SciPy's prototypes with the
designer's scaling rules (Butterworth and Bessel moved to lose exactly Rp at the passband edges, Chebyshev I and
elliptic at the passband edges, Chebyshev II with its Rp point on the passband edges) and the bilinear
transform with T = 1 on pre-warped edges.
"""
import math
import os

import numpy as np
from scipy import signal

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")

WINDOWS = ["boxcar", "bartlett", "hann", "hamming", "blackman", "kaiser"]


def fir_case(out, band, fs, f1, f2, f3, f4, window, length, beta):
    c1 = (f1 + f3) / 2.0
    c2 = (f2 + f4) / 2.0
    win = ("kaiser", beta) if window == 5 else WINDOWS[window]
    if band == 0:
        h = signal.firwin(length, c1, window=win, pass_zero=True, scale=False, fs=fs)
    elif band == 1:
        h = signal.firwin(length, c1, window=win, pass_zero=False, scale=False, fs=fs)
    elif band == 2:
        h = signal.firwin(length, [c1, c2], window=win, pass_zero=False, scale=False, fs=fs)
    else:
        h = signal.firwin(length, [c1, c2], window=win, pass_zero=True, scale=False, fs=fs)
    out.write("fir %d %d %d %d %d %d %d %d %.17g\n" % (band, fs, f1, f2, f3, f4, window, length, beta))
    out.write(" ".join("%.17g" % v for v in h) + "\n")


def prototype(proto, n, rp, rs):
    if proto == 0:
        z, p, k = signal.buttap(n)
        c = (10 ** (0.1 * rp) - 1) ** (-1.0 / (2 * n))
        return signal.lp2lp_zpk(z, p, k, wo=c)
    if proto == 1:
        return signal.cheb1ap(n, rp)
    if proto == 2:
        return signal.cheb2ap(n, rs)
    if proto == 3:
        return signal.ellipap(n, rp, rs)
    # Bessel: the delay-normalised prototype moved so that it loses exactly Rp at 1.
    z, p, k = signal.besselap(n, norm="delay")
    target = 10 ** (-rp / 20.0)
    lo, hi = 0.0, 1.0
    while abs(signal.freqs_zpk(z, p, k, worN=[hi])[1][0]) > target:
        hi *= 2.0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if abs(signal.freqs_zpk(z, p, k, worN=[mid])[1][0]) > target:
            lo = mid
        else:
            hi = mid
    return signal.lp2lp_zpk(z, p, k, wo=1.0 / (0.5 * (lo + hi)))


def iir_case(out, band, proto, target, fs, f1, f2, f3, f4, rp, rs, order):
    n = order // 2 if band >= 2 else order
    if target == 1:
        edge = lambda f: 2.0 * math.tan(math.pi * f / fs)
    else:
        edge = lambda f: float(f)
    w1, w2, w3, w4 = edge(f1), edge(f2), edge(f3), edge(f4)
    z, p, k = prototype(proto, n, rp, rs)
    factor = 1.0
    if proto == 2:
        d = math.sqrt((10 ** (0.1 * rs) - 1) / (10 ** (0.1 * rp) - 1))
        factor = math.cosh(math.acosh(d) / n)
    if band == 0:
        z, p, k = signal.lp2lp_zpk(z, p, k, wo=w1 * factor)
    elif band == 1:
        z, p, k = signal.lp2hp_zpk(z, p, k, wo=w3 / factor)
    elif band == 2:
        z, p, k = signal.lp2bp_zpk(z, p, k, wo=math.sqrt(w1 * w2), bw=(w2 - w1) * factor)
    else:
        z, p, k = signal.lp2bs_zpk(z, p, k, wo=math.sqrt(w3 * w4), bw=(w4 - w3) / factor)
    if target == 1:
        z, p, k = signal.bilinear_zpk(z, p, k, fs=1.0)
        xs = list(np.linspace(0.0, math.pi, 49)[:-1])
        xs += [2 * math.pi * f / fs for f in (f1, f2, f3, f4) if f > 0]
        _, h = signal.freqz_zpk(z, p, k, worN=np.array(xs))
    else:
        top = 5.0 * (f4 if band >= 2 else f3)
        xs = list(np.linspace(0.0, top, 48))
        xs += [float(f) for f in (f1, f2, f3, f4) if f > 0]
        _, h = signal.freqs_zpk(z, p, k, worN=np.array(xs))
    out.write("iir %d %d %d %d %d %d %d %d %d %d %d %d\n"
              % (band, proto, target, fs, f1, f2, f3, f4, rp, rs, order, len(xs)))
    for x, v in zip(xs, h):
        out.write("%.17g %.17g\n" % (x, abs(v)))


def main():
    os.makedirs(DATA, exist_ok=True)
    with open(os.path.join(DATA, "fir_reference.txt"), "w") as out:
        fir_case(out, 0, 48000, 6000, 0, 18000, 0, 0, 4, 0.0)
        fir_case(out, 0, 48000, 6000, 0, 18000, 0, 5, 14, 0.1102 * (60 - 8.7))
        fir_case(out, 0, 44100, 3000, 0, 5000, 0, 1, 31, 0.0)
        fir_case(out, 1, 48000, 6000, 0, 9000, 0, 2, 63, 0.0)
        fir_case(out, 2, 48000, 12000, 15000, 9000, 18000, 3, 45, 0.0)
        fir_case(out, 3, 48000, 9000, 15000, 6000, 18000, 4, 51, 0.0)
        fir_case(out, 3, 96000, 20000, 30000, 15000, 36000, 5, 41, 4.0)
        fir_case(out, 2, 8000, 1000, 2000, 500, 2500, 5, 80, 7.857)
        fir_case(out, 0, 11025, 1000, 0, 1500, 0, 5, 201, 0.1102 * (80 - 8.7))
    edges = {0: (6000, 0, 18000, 0), 1: (6000, 0, 18000, 0), 2: (12000, 15000, 9000, 18000),
             3: (9000, 15000, 6000, 18000)}
    with open(os.path.join(DATA, "iir_reference.txt"), "w") as out:
        for band in range(4):
            f1, f2, f3, f4 = edges[band]
            for proto in range(5):
                for (rp, rs, order) in ((1, 40, 4), (3, 60, 7)):
                    if band >= 2:
                        order *= 2
                    iir_case(out, band, proto, 1, 48000, f1, f2, f3, f4, rp, rs, order)
                iir_case(out, band, proto, 2, 0, f1, f2, f3, f4, 2, 50, 6 if band < 2 else 10)
        # Other rates and narrower bands.
        iir_case(out, 0, 3, 1, 8000, 1000, 0, 1200, 0, 1, 80, 9)
        iir_case(out, 1, 1, 1, 96000, 20000, 0, 22000, 0, 1, 60, 12)
        iir_case(out, 2, 3, 1, 11025, 2000, 2500, 1800, 2800, 1, 70, 12)
        iir_case(out, 3, 0, 1, 44100, 5000, 6000, 4000, 7000, 1, 40, 20)
        iir_case(out, 0, 4, 1, 48000, 1000, 0, 8000, 0, 3, 40, 25)


if __name__ == "__main__":
    main()

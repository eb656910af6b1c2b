#!/usr/bin/python3
"""Writes data/iir_grid.txt, the SciPy reference of the IIR and analog design grid (iir_grid_test.cpp).

    /usr/bin/python3 tests/design/make_grid.py      # from the repository root (python3-scipy)

The grid: every prototype (0 Butterworth, 1 Chebyshev I, 2 Chebyshev II, 3 elliptic, 4 Bessel) x
band (0 lowpass, 1 highpass, 2 bandpass, 3 bandstop) x target (0 impulse invariance for lowpass and
bandpass, 1 bilinear transform, 2 analog) over a spread of edges, Rp, As and sample rates, plus the
Bessel cases of iir_design_test.cpp. Every filter is SciPy's prototype (buttap, cheb1ap, cheb2ap,
ellipap, besselap) with the designer's scaling (make_reference.prototype: Butterworth and Bessel lose
exactly Rp at 1, Chebyshev II has its Rp point on the passband edges), moved to the band by
lp2lp/lp2hp/lp2bp/lp2bs_zpk on the target's edges (bilinear: 2·tan(pi·f/fs), impulse invariance:
2·pi·f/fs, analog: f in Hz, scaled here by the largest edge) and, for the bilinear target,
bilinear_zpk with fs = 1. Magnitudes are evaluated from the zeros, poles and gain in logarithms.

The estimated order is the smallest prototype order (doubled for bandpass and bandstop) whose
SciPy design loses at least As at every stopband edge (checked on the designed band filter itself;
for bilinear and impulse invariance on the analog filter at the target's edges, as the estimate is
made). Bessel's loss at a fixed ratio rises with the order to a peak and falls: an order past
25 (prototype 12 for the band forms) is "needed", and a loss that falls before As is reached makes
As "unreachable", with the largest loss and its order.

Impulse invariance: H(z) = D + sum r_i/(1 - exp(p_i)·z^-1) from SciPy's analog zeros, poles and gain
(residues r_i = k·prod(p_i - z)/prod(p_i - p_m), D = k when the degrees are equal), summed in
extended precision. The verdict "accept" says it loses at most max(Rp, the analog filter's loss)
+ 0.1 dB at each passband edge and at least min(As, the analog filter's loss) - 0.1 dB at each
stopband edge, "alias" that it misses, "either" that it is within 0.005 dB of a limit.

File format, per case:
    spec band prototype target fs f1 f2 f3 f4 rp as
    estimate N | estimate needed N | estimate unreachable LOSS ORDER
then for each order designed (the estimate, one step below and above it; for Bessel that cannot
reach As, two typed orders):
    design ORDER VERDICT COUNT x1 dB1 ... xCOUNT dBCOUNT
VERDICT is "-" (bilinear and analog), "limit" (Bessel above 25 prototype orders: refused), or the
impulse-invariance verdict. x is omega in rad/sample (digital) or f in Hz (analog); the points are
the passband edges, then the stopband edges, then points spread over 0 ... Nyquist (digital) or
0 ... 5 times the largest edge (analog).
"""
import math
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_reference import prototype  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "data", "iir_grid.txt")

MAX_BESSEL = 25
SEARCH_LIMIT = 400

# band, fs, f1, f2, f3, f4, rp, as (edges as the designer stores them)
SPECS = [
    (0, 8000, 1000, 0, 1500, 0, 1, 40),
    (0, 44100, 3000, 0, 4000, 0, 2, 60),
    (0, 48000, 6000, 0, 18000, 0, 3, 15),
    (0, 96000, 10000, 0, 12000, 0, 1, 80),
    (0, 11025, 500, 0, 2000, 0, 1, 100),
    (0, 22050, 4000, 0, 4400, 0, 3, 50),
    (1, 8000, 1000, 0, 1500, 0, 1, 40),
    (1, 44100, 3000, 0, 4000, 0, 2, 60),
    (1, 48000, 6000, 0, 18000, 0, 3, 15),
    (1, 96000, 10000, 0, 12000, 0, 1, 80),
    (1, 11025, 500, 0, 2000, 0, 1, 100),
    (1, 22050, 9000, 0, 10000, 0, 3, 50),
    (2, 48000, 12000, 15000, 9000, 18000, 3, 15),
    (2, 48000, 1000, 1500, 500, 1600, 1, 40),
    (2, 8000, 1000, 2000, 800, 2600, 2, 50),
    (2, 44100, 5000, 8000, 4000, 10000, 1, 60),
    (2, 96000, 2000, 30000, 1000, 40000, 1, 80),
    (3, 48000, 9000, 15000, 6000, 18000, 3, 15),
    (3, 48000, 9000, 10000, 6000, 18000, 3, 15),
    (3, 8000, 1000, 1500, 800, 2200, 1, 40),
    (3, 44100, 5000, 6000, 4000, 7000, 1, 60),
    (3, 96000, 20000, 30000, 15000, 36000, 2, 80),
]

# Bessel cases of iir_design_test.cpp: prototype, target and spec.
BESSEL_CASES = [
    (2, (0, 0, 1000, 0, 10000, 0, 1, 120)),
    (1, (0, 48000, 2000, 0, 8000, 0, 3, 40)),
    (1, (2, 48000, 4000, 6000, 1000, 16000, 1, 30)),
    (1, (1, 44100, 500, 0, 4000, 0, 2, 50)),
    (2, (0, 0, 1000, 0, 10000, 0, 1, 131)),
    (1, (0, 48000, 4000, 0, 6000, 0, 1, 40)),
]


def edges_of(spec):
    band, _, f1, f2, f3, f4, _, _ = spec
    if band == 0:
        return [f1], [f3]
    if band == 1:
        return [f3], [f1]
    if band == 2:
        return [f1, f2], [f3, f4]
    return [f3, f4], [f1, f2]


def analog_edge(target, fs, scale, f):
    if target == 0:
        return 2.0 * math.pi * f / fs
    if target == 1:
        return 2.0 * math.tan(math.pi * f / fs)
    return f / scale


def analog_filter(spec, proto, target, n):
    """The designer's analog filter of prototype order n at the target's edges (zeros, poles, gain)."""
    band, fs, f1, f2, f3, f4, rp, rs = spec
    scale = float(max(f3, f4)) if target == 2 else 1.0
    w1, w2, w3, w4 = (analog_edge(target, fs, scale, f) if f > 0 else 0.0 for f in (f1, f2, f3, f4))
    z, p, k = prototype(proto, n, rp, rs)
    factor = 1.0
    if proto == 2:
        d = math.sqrt((10 ** (0.1 * rs) - 1) / (10 ** (0.1 * rp) - 1))
        factor = math.cosh(math.acosh(d) / n)
    if band == 0:
        return signal.lp2lp_zpk(z, p, k, wo=w1 * factor)
    if band == 1:
        return signal.lp2hp_zpk(z, p, k, wo=w3 / factor)
    if band == 2:
        return signal.lp2bp_zpk(z, p, k, wo=math.sqrt(w1 * w2), bw=(w2 - w1) * factor)
    return signal.lp2bs_zpk(z, p, k, wo=math.sqrt(w3 * w4), bw=(w4 - w3) / factor)


def db_at(z, p, k, x):
    """20·log10|H(x)| of k·prod(x - z)/prod(x - p), in logarithms (no overflow at high orders)."""
    x = np.asarray(x, dtype=complex)
    out = np.full(x.shape, 20.0 * math.log10(abs(k)))
    for r in z:
        out += 20.0 * np.log10(np.abs(x - r))
    for r in p:
        out -= 20.0 * np.log10(np.abs(x - r))
    return out


def analog_losses(spec, proto, target, n):
    """Losses (dB) of the analog filter at the passband and stopband edges of the target."""
    _, fs, _, _, f3, f4, _, _ = spec
    scale = float(max(f3, f4)) if target == 2 else 1.0
    z, p, k = analog_filter(spec, proto, target, n)
    passes, stops = edges_of(spec)
    pass_loss = [-db_at(z, p, k, 1j * analog_edge(target, fs, scale, f)) for f in passes]
    stop_loss = [-db_at(z, p, k, 1j * analog_edge(target, fs, scale, f)) for f in stops]
    return [float(v) for v in pass_loss], [float(v) for v in stop_loss]


def estimate(spec, proto, target):
    """('order', N), ('needed', N) or ('unreachable', loss, N) in filter orders."""
    band, _, _, _, _, _, rp, rs = spec
    step = 2 if band >= 2 else 1
    best, best_n, previous = -1.0, 0, -1.0
    for n in range(1, SEARCH_LIMIT + 1):
        passes, stops = analog_losses(spec, proto, target, n)
        for loss in passes:  # the designer's scaling puts Rp on every passband edge
            assert abs(loss - rp) < 1e-6, (spec, proto, target, n, passes)
        loss = min(stops)
        if loss >= rs:
            assert loss - rs > 1e-7, ("borderline", spec, proto, target, n, loss)
            if proto == 4 and n > MAX_BESSEL // step:
                return ("needed", step * n)
            return ("order", step * n)
        assert rs - loss > 1e-7, ("borderline", spec, proto, target, n, loss)
        if proto != 4:
            continue
        if loss > best:
            best, best_n = loss, n
        if loss < previous:
            return ("unreachable", best, step * best_n)
        previous = loss
    raise RuntimeError("no order found: %r" % (spec,))


def ii_response(z, p, k, omegas):
    """D + sum r_i/(1 - exp(p_i)·z^-1) at z = exp(j·omega) in extended precision (T = 1)."""
    zl = np.asarray(z, dtype=np.clongdouble)
    pl = np.asarray(p, dtype=np.clongdouble)
    kl = np.longdouble(k)
    residues = []
    for i, pole in enumerate(pl):
        r = kl * np.prod(pole - zl) / np.prod(pole - np.delete(pl, i))
        residues.append(r)
    direct = kl if len(zl) == len(pl) else np.longdouble(0.0)
    out = []
    for w in omegas:
        zinv = np.exp(np.clongdouble(-1j * w))
        h = np.clongdouble(direct)
        for pole, r in zip(pl, residues):
            h += r / (1 - np.exp(pole) * zinv)
        out.append(h)
    return np.array(out)


def points(spec, target):
    band, fs, f1, f2, f3, f4, _, _ = spec
    passes, stops = edges_of(spec)
    if target == 2:
        top = 5.0 * max(f3, f4)
        return [float(f) for f in passes + stops] + [top * x for x in (0.02, 0.1, 0.25, 0.4, 0.6, 0.8, 1.0)]
    return [2.0 * math.pi * f / fs for f in passes + stops] + [
        math.pi * x for x in (0.02, 0.1, 0.25, 0.4, 0.6, 0.8, 0.95)
    ]


def design_line(spec, proto, target, order):
    band, fs, f1, f2, f3, f4, rp, rs = spec
    n = order // 2 if band >= 2 else order
    if proto == 4 and n > MAX_BESSEL:
        return "design %d limit 0" % order
    xs = points(spec, target)
    z, p, k = analog_filter(spec, proto, target, n)
    verdict = "-"
    if target == 1:
        zd, pd, kd = signal.bilinear_zpk(z, p, k, fs=1.0)
        db = db_at(zd, pd, kd, np.exp(1j * np.array(xs)))
    elif target == 2:
        scale = float(max(f3, f4))
        db = db_at(z, p, k, 1j * np.array(xs) / scale)
    else:
        h = ii_response(z, p, k, xs)
        db = np.array([20.0 * float(np.log10(np.abs(v))) for v in h])
        passes, stops = edges_of(spec)
        analog_pass, analog_stop = analog_losses(spec, proto, target, n)
        margins = []
        for i in range(len(passes)):
            margins.append(max(rp, analog_pass[i]) + 0.1 - (-db[i]))
        for i in range(len(stops)):
            margins.append(-db[len(passes) + i] - (min(rs, analog_stop[i]) - 0.1))
        if min(abs(m) for m in margins) < 0.005:
            verdict = "either"
        else:
            verdict = "accept" if min(margins) > 0 else "alias"
    keep = [(x, v) for x, v in zip(xs, db) if np.isfinite(v)]
    return "design %d %s %d " % (order, verdict, len(keep)) + " ".join("%.12g %.10g" % (x, v) for x, v in keep)


def write_case(out, spec, proto, target):
    band, fs, f1, f2, f3, f4, rp, rs = spec
    step = 2 if band >= 2 else 1
    out.write("spec %d %d %d %d %d %d %d %d %d %d\n" % (band, proto, target, fs, f1, f2, f3, f4, rp, rs))
    result = estimate(spec, proto, target)
    if result[0] == "order":
        n = result[1]
        out.write("estimate %d\n" % n)
        orders = [o for o in (n - step, n, n + step) if o >= step]
    elif result[0] == "needed":
        out.write("estimate needed %d\n" % result[1])
        orders = [2 * step, 5 * step]
    else:
        out.write("estimate unreachable %.4f %d\n" % (result[1], result[2]))
        orders = [2 * step, 5 * step]
    for order in orders:
        out.write(design_line(spec, proto, target, order) + "\n")


def main():
    with open(OUT, "w") as out:
        for spec in SPECS:
            band = spec[0]
            for proto in range(5):
                for target in (0, 1, 2):
                    if target == 0 and band in (1, 3):
                        continue  # impulse invariance makes no highpass or bandstop
                    write_case(out, spec, proto, target)
        for target, spec in BESSEL_CASES:
            write_case(out, spec, 4, target)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes the table of expected easing values (tests/framework/Runtime/Tween/easing_table.inc).

Every curve is evaluated in float32 with numpy, operation by operation as the curves are
defined (the five library functions rounded from double precision), at the branch points (w = 1, the bounce thresholds, elastic at exactly 0 and 1,
the clamping of Linear and Spring) and at ordinary points between them. The test matches the
C++ curves against it within 2 ULP (numpy's float32 sine and power may differ from the C
library's by an ULP).

    /usr/bin/python3 scripts/easing_table.py > tests/framework/Runtime/Tween/easing_table.inc
"""
import numpy as np

f = np.float32


# The sine, cosine, base-2 exponential, power and square root of a float32, rounded from their
# double-precision values: numpy's own float32 kernels may be an ULP off the nearest float,
# where the C library's are (nearly always) the nearest.
def _rounded(fn):
    return lambda *args: f(fn(*(np.float64(a) for a in args)))


class _Math:
    sin = staticmethod(_rounded(np.sin))
    cos = staticmethod(_rounded(np.cos))
    exp2 = staticmethod(_rounded(np.exp2))
    power = staticmethod(_rounded(np.power))
    sqrt = staticmethod(_rounded(np.sqrt))
    isfinite = staticmethod(np.isfinite)
    errstate = staticmethod(np.errstate)
    nextafter = staticmethod(np.nextafter)


m = _Math
PI, HALF_PI, TWO_PI = f(3.14159274), f(1.57079637), f(6.28318548)
BACK, BACK_IN_OUT, K = f(1.70158), f(2.59490943), f(7.5625)
P, PHASE = f(0.3), f(0.075)
ONE, TWO, HALF = f(1), f(2), f(0.5)


def clamp01(v):
    return f(0) if v < 0 else (v if v < 1 else ONE)


def out_bounce(s, e, v):
    c = e - s
    if v < ONE / f(2.75):
        return s + c * (K * v * v)
    if v < TWO / f(2.75):
        u = v - f(1.5) / f(2.75)
        return s + c * (K * u * u + f(0.75))
    if float(v) < 2.5 / 2.75:
        u = v - f(2.25) / f(2.75)
        return s + c * (K * u * u + f(0.9375))
    u = v - f(2.625) / f(2.75)
    return s + c * (K * u * u + f(0.984375))


def in_out(w_lt, w_ge):
    def curve(s, e, v):
        c = e - s
        w = TWO * v
        return w_lt(s, c, w) if w < ONE else w_ge(s, c, w)
    return curve


def elastic_in(s, e, v):
    c = e - s
    if v == 0:
        return s
    if v == 1:
        return s + c
    u = v - ONE
    return s - c * m.exp2(f(10) * u) * m.sin((u - PHASE) * TWO_PI / P)


def elastic_out(s, e, v):
    c = e - s
    if v == 0:
        return s
    if v == 1:
        return s + c
    return s + c + c * m.exp2(f(-10) * v) * m.sin((v - PHASE) * TWO_PI / P)


def elastic_in_out(s, e, v):
    c = e - s
    if v == 0:
        return s
    w = TWO * v
    if w == 2:
        return s + c
    u = w - ONE
    wave = m.sin((u - PHASE) * TWO_PI / P)
    if w < ONE:
        return s - c / TWO * m.exp2(f(10) * u) * wave
    return s + c + c / TWO * m.exp2(f(-10) * u) * wave


def spring(s, e, v):
    v = clamp01(v)
    k = (m.sin(PI * v * (f(0.2) + f(2.5) * v * v * v)) * m.power(ONE - v, f(2.2)) + v) * \
        (ONE + f(1.2) * (ONE - v))
    return s + (e - s) * k


CURVES = [
    ("EaseInQuad", lambda s, e, v: s + (e - s) * v * v),
    ("EaseOutQuad", lambda s, e, v: s - (e - s) * v * (v - TWO)),
    ("EaseInOutQuad", in_out(lambda s, c, w: s + c / TWO * w * w,
                             lambda s, c, w: s - c / TWO * ((w - ONE) * ((w - ONE) - TWO) - ONE))),
    ("EaseInCubic", lambda s, e, v: s + (e - s) * v * v * v),
    ("EaseOutCubic", lambda s, e, v: s + (e - s) * ((v - ONE) * (v - ONE) * (v - ONE) + ONE)),
    ("EaseInOutCubic", in_out(lambda s, c, w: s + c / TWO * w * w * w,
                              lambda s, c, w: s + c / TWO * ((w - TWO) * (w - TWO) * (w - TWO) + TWO))),
    ("EaseInQuart", lambda s, e, v: s + (e - s) * v * v * v * v),
    ("EaseOutQuart", lambda s, e, v: s - (e - s) * ((v - ONE) * (v - ONE) * (v - ONE) * (v - ONE) - ONE)),
    ("EaseInOutQuart", in_out(lambda s, c, w: s + c / TWO * w * w * w * w,
                              lambda s, c, w: s - c / TWO * ((w - TWO) * (w - TWO) * (w - TWO) * (w - TWO) - TWO))),
    ("EaseInQuint", lambda s, e, v: s + (e - s) * v * v * v * v * v),
    ("EaseOutQuint", lambda s, e, v: s + (e - s) * ((v - ONE) * (v - ONE) * (v - ONE) * (v - ONE) * (v - ONE) + ONE)),
    ("EaseInOutQuint", in_out(lambda s, c, w: s + c / TWO * w * w * w * w * w,
                              lambda s, c, w: s + c / TWO * ((w - TWO) * (w - TWO) * (w - TWO) * (w - TWO) * (w - TWO) + TWO))),
    ("EaseInSine", lambda s, e, v: s + (e - s) - (e - s) * m.cos(v * HALF_PI)),
    ("EaseOutSine", lambda s, e, v: s + (e - s) * m.sin(v * HALF_PI)),
    ("EaseInOutSine", lambda s, e, v: s - (e - s) / TWO * (m.cos(PI * v) - ONE)),
    ("EaseInExpo", lambda s, e, v: s + (e - s) * m.exp2(f(10) * (v - ONE))),
    ("EaseOutExpo", lambda s, e, v: s + (e - s) * (ONE - m.exp2(f(-10) * v))),
    ("EaseInOutExpo", in_out(lambda s, c, w: s + c / TWO * m.exp2(f(10) * (w - ONE)),
                             lambda s, c, w: s + c / TWO * (TWO - m.exp2(f(-10) * (w - ONE))))),
    ("EaseInCirc", lambda s, e, v: s - (e - s) * (m.sqrt(ONE - v * v) - ONE)),
    ("EaseOutCirc", lambda s, e, v: s + (e - s) * m.sqrt(ONE - (v - ONE) * (v - ONE))),
    ("EaseInOutCirc", in_out(lambda s, c, w: s - c / TWO * (m.sqrt(ONE - w * w) - ONE),
                             lambda s, c, w: s + c / TWO * (m.sqrt(ONE - (w - TWO) * (w - TWO)) + ONE))),
    ("Linear", lambda s, e, v: s + (e - s) * clamp01(v)),
    ("Spring", spring),
    ("EaseInBounce", lambda s, e, v: s + (e - s) - out_bounce(f(0), e - s, ONE - v)),
    ("EaseOutBounce", out_bounce),
    ("EaseInOutBounce", lambda s, e, v: s + ((e - s) - out_bounce(f(0), e - s, ONE - TWO * v)) * HALF
     if v < HALF else s + out_bounce(f(0), e - s, TWO * v - ONE) * HALF + (e - s) * HALF),
    ("EaseInBack", lambda s, e, v: s + (e - s) * v * v * ((BACK + ONE) * v - BACK)),
    ("EaseOutBack", lambda s, e, v: s + (e - s) * ((v - ONE) * (v - ONE) * ((BACK + ONE) * (v - ONE) + BACK) + ONE)),
    ("EaseInOutBack", in_out(lambda s, c, w: s + c / TWO * (w * w * ((BACK_IN_OUT + ONE) * w - BACK_IN_OUT)),
                             lambda s, c, w: s + c / TWO * ((w - TWO) * (w - TWO) * ((BACK_IN_OUT + ONE) * (w - TWO) + BACK_IN_OUT) + TWO))),
    ("EaseInElastic", elastic_in),
    ("EaseOutElastic", elastic_out),
    ("EaseInOutElastic", elastic_in_out),
]

# Branch points and ordinary points; the circular curves give NaN outside their range, which
# the table leaves out.
VALUES = [-0.5, 0.0, 0.1, 0.25, 1 / 2.75, 0.4, 0.5, 0.58, 0.7, 2 / 2.75, 0.8, 0.9,
          float(np.nextafter(f(2.5 / 2.75), f(0))), 2.5 / 2.75, 0.95, 1.0, 1.5, 2.0]
ENDS = [(0.0, 1.0), (0.0, 10.0), (2.0, -3.0)]


def literal(x):
    return float(x).hex() + "f"


def main():
    print("// Written by scripts/easing_table.py (numpy float32); do not edit by hand.")
    for name, curve in CURVES:
        for s, e in ENDS:
            for v in VALUES:
                sv, ev, vv = f(s), f(e), f(v)
                with np.errstate(all="ignore"):
                    y = f(curve(sv, ev, vv))
                if not np.isfinite(y):
                    continue
                print(f"{{Ease::{name}, {literal(sv)}, {literal(ev)}, {literal(vv)}, {literal(y)}}},")


if __name__ == "__main__":
    main()

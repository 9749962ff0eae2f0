#include "kit/photo/PortableMath.h"

#include <cmath>

namespace dotloom::portable {

double cubeRoot(double x) {
    if (x == 0 || !std::isfinite(x)) return x;
    if (x < 0) return -cubeRoot(-x);
    // x = m * 2^e: the root of 2^(3q) is exact, so only m * 2^r in [0.5, 4) needs Newton.
    int e = 0;
    const double m = std::frexp(x, &e);
    const int q = (e >= 0 ? e : e - 2) / 3, r = e - 3 * q;
    const double y = std::ldexp(m, r);
    double g = 0.681 + 0.2266 * y; // within 5% on [0.5, 4)
    for (int i = 0; i < 5; ++i)
        g = (2 * g + y / (g * g)) / 3;
    return std::ldexp(g, q);
}

double power2point4(double x) {
    if (x <= 0) return 0;
    // x^2.4 = x^2 * (x^2)^(1/5); Newton's fifth root, falling from 1 until it stops.
    const double square = x * x;
    double root = 1;
    for (int i = 0; i < 200; ++i) {
        const double fourth = root * root * root * root;
        const double next = (4 * root + square / fourth) / 5;
        if (!(next < root)) break;
        root = next;
    }
    return square * root;
}

} // namespace dotloom::portable

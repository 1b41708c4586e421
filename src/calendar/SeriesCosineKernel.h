#pragma once

// The kernel of the bulk cosines (SeriesCosine.h), included by the baseline
// and the AVX2 translation units. It includes nothing and calls nothing, so the
// AVX2 unit shares no inline function with the rest of the program.

namespace ovantu::calendar::detail {

// Branch-free, so that it vectorises: x = k pi/2 + r with |r| <= pi/4 (Cody-
// Waite, pi/2 in three 33-bit parts), then the fdlibm sine and cosine kernels
// on r and the quadrant k mod 4 picks and signs one of them. The files that
// include it are built with -fno-trapping-math (which changes no result) so
// that the comparisons become vector selections.
static inline void cosinesKernel(const double* __restrict x, int n, double* __restrict out) {
    constexpr double invPio2 = 6.36619772367581382433e-01;
    constexpr double pio2Part1 = 1.57079632673412561417e+00;
    constexpr double pio2Part2 = 6.07710050630396597660e-11;
    constexpr double pio2Part3 = 2.02226624871116645580e-21;
    constexpr double shifter = 6755399441055744.0; // 1.5 * 2^52: adding and taking it away rounds
    for (int i = 0; i < n; ++i) {
        const double v = x[i];
        const double k = (v * invPio2 + shifter) - shifter;          // nearest whole multiple of pi/2
        const double q = k - 4.0 * ((k * 0.25 + shifter) - shifter); // k mod 4 in [-2, 2]
        const double r = ((v - k * pio2Part1) - k * pio2Part2) - k * pio2Part3;
        const double z = r * r;
        const double cosPoly =
            z * (4.16666666666666019037e-02 +
                 z * (-1.38888888888741095749e-03 +
                      z * (2.48015872894767294178e-05 +
                           z * (-2.75573143513906633035e-07 +
                                z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
        const double hz = 0.5 * z;
        const double w = 1.0 - hz;
        const double cosR = w + (((1.0 - w) - hz) + z * cosPoly);
        const double sinR =
            r + r * z *
                    (-1.66666666666666324348e-01 +
                     z * (8.33333333332248946124e-03 +
                          z * (-1.98412698298579493134e-04 +
                               z * (2.75573137070700676789e-06 +
                                    z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
        // k = 0: cos r; 1: -sin r; 2: -cos r; 3 (q = -1): sin r. Selection by
        // 0/1 factors is exact.
        const double aq = __builtin_fabs(q);
        const double odd = static_cast<double>(aq == 1.0);
        const double negative = static_cast<double>((q == 1.0) | (aq == 2.0));
        const double value = odd * sinR + (1.0 - odd) * cosR;
        out[i] = value * (1.0 - 2.0 * negative);
    }
}

} // namespace ovantu::calendar::detail

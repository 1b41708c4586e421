#pragma once

// Cosines in bulk for the periodic series of the Sun and the Moon, which spend
// nearly all of a lunar-year table's time in cos. Each result is within one
// unit in the last place of the exact cosine (as std::cos), in IEEE arithmetic
// without fast-math; machines with AVX2 take four at a time.

namespace ovantu::calendar::detail {

// out[i] = cos(x[i]) for 0 <= i < n.
void cosines(const double* x, int n, double* out);

} // namespace ovantu::calendar::detail

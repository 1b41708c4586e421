#include "calendar/SeriesCosine.h"

#include "calendar/SeriesCosineKernel.h"

#include <cmath>

namespace ovantu::calendar::detail {

void cosinesAvx2(const double* __restrict x, int n, double* __restrict out);

namespace {

// Below this the three-part reduction by pi/2 is exact to the last bit of the
// reduced argument; the series of the years 1 to 4000 stay far below it.
constexpr double reductionLimit = 1.0e5;

// Both forms give the same bits: lane-wise IEEE operations, no contraction
// into fused multiply-adds.
bool hasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init(); // may run before the runtime's own initialisation
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

} // namespace

void cosines(const double* x, int n, double* out) {
    if (hasAvx2()) {
        cosinesAvx2(x, n, out);
    } else {
        cosinesKernel(x, n, out);
    }
    for (int i = 0; i < n; ++i) {
        if (!(std::fabs(x[i]) <= reductionLimit)) {
            out[i] = std::cos(x[i]);
        }
    }
}

} // namespace ovantu::calendar::detail

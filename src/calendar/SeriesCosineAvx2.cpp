// Built with -mavx2 (see CMakeLists.txt); called only where the processor has AVX2.
#include "calendar/SeriesCosineKernel.h"

namespace ovantu::calendar::detail {

void cosinesAvx2(const double* __restrict x, int n, double* __restrict out) {
    cosinesKernel(x, n, out);
}

} // namespace ovantu::calendar::detail

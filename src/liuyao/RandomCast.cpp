#include "liuyao/RandomCast.h"

namespace ovantu::liuyao {

RandomCast drawRandomCast()
{
    // All casts run on the user-interface thread; one seeded engine serves them.
    static std::mt19937 generator{std::random_device{}()};
    return drawRandomCast(generator);
}

} // namespace ovantu::liuyao

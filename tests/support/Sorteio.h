// A small deterministic random generator for the tests that mutate files: the same seed gives
// the same rounds, so that a failure repeats.
#pragma once

#include <cstdint>

namespace orlex::testsupport {

struct TSorteio {
    uint64_t Estado = 0x9E3779B97F4A7C15ull;
    uint32_t Proximo()
    {
        Estado = Estado * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(Estado >> 33);
    }
    // 0 to n - 1 (0 when n is not positive).
    int Ate(int n) { return n > 0 ? int(Proximo() % uint32_t(n)) : 0; }
};

} // namespace orlex::testsupport

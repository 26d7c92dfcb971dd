// The return file reader's first pass under any input: it must never crash, and what it
// hands on must be sound (a detail is refused with its line, or carries a numeric key without
// leading zeros, or a 30-digit CMC-7 code).
#pragma once

#include <cstddef>
#include <cstdint>

// Returns false when an invariant fails.
bool AnalisaRetornoParaFuzz(const uint8_t *data, size_t size);

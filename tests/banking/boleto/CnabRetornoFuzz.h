// The CNAB return readers under any input: they must never crash, loop or stop half way. A
// refused file leaves the batch without titles and with its file number and date as they were;
// a file read hands on titles of the reader's bank only.
#pragma once

#include <cstddef>
#include <cstdint>

enum class TLeitorCnab { Itau400, Caixa240, Caixa400 };

// Reads the bytes with the bank reader and through the batch's dispatch; false when an
// invariant fails.
bool LerRetornoParaFuzz(TLeitorCnab ALeitor, const uint8_t *data, size_t size);

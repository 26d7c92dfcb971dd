// One entry point that reads any bytes as the answer of a call of the test binding, for the
// libFuzzer target and for the mutation test that runs in every build.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads data as the response of both operations of the test service; returns normally or
// after one of the runtime's own exceptions, never otherwise.
void ReadAnswerForFuzzing(const uint8_t *data, size_t size);

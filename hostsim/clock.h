// Absolute time in microseconds from the performance counter, comparable with the times that
// other processes on the machine take the same way (counter * 1000000 / frequency).
#pragma once

#include <cstdint>

int64_t NowMicros();

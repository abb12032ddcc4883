// Comparing the 18 settings slots with an expectation written as the values of the first slots.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings.h"

// The slots' texts; a slot without a NUL within its 512 bytes is taken whole.
std::vector<std::string> SlotTexts(const JobSettings& settings);

// Loads into settings that were first filled with junk, so that empty slots must be cleared.
std::vector<std::string> LoadSlots();

// Succeeds when the first slots hold `first` and every later slot is empty.
testing::AssertionResult SlotsAre(const std::vector<std::string>& actual,
                                  const std::vector<std::string>& first);

// Printable form of bytes: printable ASCII as is, everything else as \xNN.
std::string Escaped(const std::string& bytes);

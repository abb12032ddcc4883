// Encoder command lines and the abort line. A job's five text pieces can hold 511 bytes each, so
// the buffer is sized for the longest line any template can produce: nothing is ever cut, and the
// encoder always gets the output name the settings ask for.
#pragma once

#include "engine/format.h"
#include "engine/jobs.h"
#include "engine/settings.h"

// Fixed text of the longest template (82 characters), five text pieces and four numbers.
inline constexpr int kCommandCapacity = 82 + 5 * (kTextCapacity - 1) + 4 * kLongestNumber + 1;

inline constexpr const char* kAbortTemplate = "<ABORT in %d> %s";

struct CommandLine {
  char text[kCommandCapacity];
};

// Every template of a generation must fit the command buffer whole.
template <class G>
constexpr bool TemplatesFitCommandBuffer() {
  return LongestLine(G::kAudioTemplate, kTextCapacity - 1) < kCommandCapacity &&
         LongestLine(G::kVideoTemplate, kTextCapacity - 1) < kCommandCapacity;
}

template <class G>
void ComposeCommand(int k, const JobSettings& settings, const char* baseName,
                    const typename G::Request& request, CommandLine* command) {
  static_assert(TemplatesFitCommandBuffer<G>());
  const char* encoderDir = settings.slot[kEncoderDirSlot];
  const char* options = settings.slot[OptionsSlot(k)];
  const char* namePrefix = settings.slot[NamePrefixSlot(k)];
  const char* nameSuffix = settings.slot[NameSuffixSlot(k)];
  if (KindOfJob(k) == JobKind::Audio) {
    const FormatArg args[] = {TextArg(encoderDir),         NumberArg(request.audioChannels),
                              NumberArg(request.audioRate), TextArg(options),
                              TextArg(namePrefix),          TextArg(baseName),
                              TextArg(nameSuffix)};
    FormatLine(command->text, kCommandCapacity, G::kAudioTemplate, args, 7);
  } else {
    const FormatArg args[] = {TextArg(encoderDir),
                              NumberArg(request.width),
                              NumberArg(request.height),
                              NumberArg(request.frameRateNum),
                              NumberArg(request.frameRateDen),
                              TextArg(options),
                              TextArg(namePrefix),
                              TextArg(baseName),
                              TextArg(nameSuffix)};
    FormatLine(command->text, kCommandCapacity, G::kVideoTemplate, args, 9);
  }
}

inline void ComposeAbortLine(int k, const char* baseName, CommandLine* command) {
  const FormatArg args[] = {NumberArg(k), TextArg(baseName)};
  FormatLine(command->text, kCommandCapacity, kAbortTemplate, args, 2);
}

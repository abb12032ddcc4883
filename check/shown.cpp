/*
 * Turns slot numbers, job numbers and values into the words that reports print. ValueLineName
 * builds on SlotMeaning, which builds on JobName, so a change of wording in one shows in the
 * others.
 */
#include "check/shown.h"

#include <windows.h>

#include <cstring>

#include "engine/jobs.h"

namespace {

// Longer values get their length shown, since a cut or a stray blank is hard to see in them.
constexpr size_t kLongValue = 40;

}  // namespace

std::string JobName(int k) {
  return "job " + std::to_string(k) + (KindOfJob(k) == JobKind::Audio ? " (audio)" : " (video)");
}

std::string SlotMeaning(int slot) {
  if (slot == kEncoderDirSlot) return "encoderDir";
  if (slot == kSubfolderFlagSlot) return "subfolderFlag";
  if (slot == kPostCommandSlot) return "postCommand";
  for (int k = 0; k < kJobCount; ++k) {
    if (slot == OptionsSlot(k)) return JobName(k) + " options";
    if (slot == NamePrefixSlot(k)) return JobName(k) + " namePrefix";
    if (slot == NameSuffixSlot(k)) return JobName(k) + " nameSuffix";
  }
  return "slot " + std::to_string(slot);
}

std::string ValueLineName(int valueLine) {
  const std::string line = "value line " + std::to_string(valueLine);
  if (valueLine > kSlotCount) return line + " (past the last slot, ignored)";
  return line + " (" + SlotMeaning(valueLine - 1) + ")";
}

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

std::string ShownValue(const char* value) {
  std::string shown = Quoted(value);
  // The length is in bytes, not characters; a value of exactly 40 bytes is still shown without it.
  const size_t length = std::strlen(value);
  if (length > kLongValue) shown += " (" + std::to_string(length) + " bytes)";
  return shown;
}

bool EndsWithSeparator(const char* text) {
  const char* last = nullptr;
  // Steps by whole characters, because in some double-byte code pages the second byte of a
  // character can equal a backslash. Empty text leaves last null and gives false.
  for (const char* p = text; *p != '\0'; p = CharNextA(p)) last = p;
  return last != nullptr && (*last == '\\' || *last == '/');
}

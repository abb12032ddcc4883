/*
 * Holds one settings file as an editable set of slot values, from finding it in a folder to
 * writing it back. Loading reads the bytes once; the scan, the slots as read and the shown values
 * are all derived from them, and an edit touches only the shown values. What has changed is never
 * recorded but found by comparing shown values with those read. Saving composes the new bytes,
 * looks at the folder again, replaces the file, then reopens the edit from the bytes written, so
 * the next comparison starts from the saved state.
 */
#include "check/settings_edit.h"

#include <cstring>

#include "check/folders.h"
#include "check/text.h"
#include "engine/jobs.h"

namespace {

// The line end is not counted here. A value of exactly this length passes CheckValue, but with a
// line end it no longer fits in one read, which ComposeSettingsEdit reports as LineTooLong.
constexpr size_t kLongestValue = kTextCapacity - 1;

// In slot order within a job: SlotKey indexes this with the slot's distance from OptionsSlot(k).
constexpr const char* kJobKeys[] = {"options", "namePrefix", "nameSuffix"};

std::string CodePage() { return "the ANSI code page " + std::to_string(GetACP()); }

bool Refuse(ValueProblem* problem, ValueRefusal refusal, int slot, const std::string& text) {
  *problem = {refusal, slot, text};
  return false;
}

std::string Hex(unsigned value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // Four digits up to 0xFFFF, six above: 0x20AC gives "20AC", 0x1F600 gives "01F600".
  for (int shift = value > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
    text += kDigits[(value >> shift) & 0xF];
  return text;
}

// The first character of the text that has no exact form in the ANSI code page, as U+XXXX.
std::string FirstCharacterOutside(std::wstring_view wide) {
  for (size_t i = 0; i < wide.size(); ++i) {
    // Both halves of a surrogate pair are tried together, since neither half is a character by
    // itself.
    const bool pair = i + 1 < wide.size() && IS_SURROGATE_PAIR(wide[i], wide[i + 1]);
    std::string ansi;
    if (!AnsiFromWide(wide.substr(i, pair ? 2 : 1), &ansi)) {
      // For the pair D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      const unsigned code =
          pair ? 0x10000u + ((wide[i] - 0xD800u) << 10) + (wide[i + 1] - 0xDC00u) : wide[i];
      return "U+" + Hex(code);
    }
    if (pair) ++i;
  }
  return "";
}

// A file whose attributes cannot be read gives the default stamp, the same as no file.
DiskStamp StampOf(const std::wstring& path) {
  DiskStamp stamp;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return stamp;
  stamp.exists = true;
  stamp.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  stamp.lastWrite = data.ftLastWriteTime;
  return stamp;
}

// A new file's name: the plug-in's pattern without its wildcard, "Redavuva.txt".
std::string NewFileName() {
  std::string name = kSettingsPattern;
  // The pattern must contain a '*': without one, find gives npos and erase throws.
  name.erase(name.find('*'), 1);
  return name;
}

}  // namespace

std::string SlotKey(int slot) {
  if (slot == kEncoderDirSlot) return "encoderDir";
  if (slot == kSubfolderFlagSlot) return "subfolderFlag";
  if (slot == kPostCommandSlot) return "postCommand";
  if (slot < kFirstJobSlot || slot >= kSlotCount) return "";
  // Jobs take three slots each. The slot five past kFirstJobSlot gives k = 5 / 3 = 1, and lies two
  // past that job's first slot, so its name is "job1.nameSuffix".
  const int k = (slot - kFirstJobSlot) / 3;
  return "job" + std::to_string(k) + "." + kJobKeys[slot - OptionsSlot(k)];
}

// Compares with the names SlotKey makes, so the two cannot drift apart. The invariant locale keeps
// the user's language settings from changing which letters match.
int SlotFromKey(std::string_view key) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::string name = SlotKey(slot);
    if (name.size() == key.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.data(),
                                                    static_cast<int>(name.size()), key.data(),
                                                    static_cast<int>(key.size())) == CSTR_EQUAL) {
      return slot;
    }
  }
  return -1;
}

// Stops at the first rule broken, so the order of the tests decides which reason is reported. The
// slot is only copied into the problem; its range is checked by the setters.
bool CheckValue(int slot, std::string_view ansi, ValueProblem* problem) {
  *problem = {};
  if (ansi.find('\0') != std::string_view::npos) {
    return Refuse(problem, ValueRefusal::Nul, slot,
                  "holds a NUL character, where the plug-in stops reading the file");
  }
  if (ansi.find_first_of("\r\n") != std::string_view::npos) {
    return Refuse(problem, ValueRefusal::LineBreak, slot,
                  "holds a line break: the plug-in would read the text after it as the next "
                  "value line");
  }
  if (ansi.size() > kLongestValue) {
    return Refuse(problem, ValueRefusal::TooLong, slot,
                  "is " + std::to_string(ansi.size()) + " bytes long in " + CodePage() +
                      ", and the plug-in reads at most " + std::to_string(kLongestValue) +
                      " bytes of a line: the rest would become the next value line");
  }
  // IsCommentLine takes a NUL-terminated string, which a view need not be, so the first byte is
  // copied into one. An empty value is allowed and becomes an empty line.
  if (!ansi.empty() && IsCommentLine(std::string(ansi.substr(0, 1)).c_str())) {
    return Refuse(problem, ValueRefusal::CommentMark, slot,
                  std::string("begins with \"") + ansi[0] +
                      "\": the plug-in takes such a line as a comment, and every later value "
                      "would move up one line");
  }
  return true;
}

// After a false result *ansi may still hold the converted text, for example of a value that is too
// long, so callers must go by the result.
bool ValueFromWide(int slot, std::wstring_view wide, std::string* ansi, ValueProblem* problem) {
  ansi->clear();
  // Checked before the conversion, which would end the text at a NUL.
  if (wide.find(L'\0') != std::wstring_view::npos)
    return CheckValue(slot, std::string(1, '\0'), problem);
  // Tested ahead of the conversion too, so a value with both a line break and a character the code
  // page lacks is refused for the line break. Passing just "\n" gets CheckValue's own wording.
  if (wide.find_first_of(L"\r\n") != std::wstring_view::npos)
    return CheckValue(slot, "\n", problem);
  if (!AnsiFromWide(wide, ansi)) {
    return Refuse(problem, ValueRefusal::NotInCodePage, slot,
                  "has a character that " + CodePage() + " lacks (" + FirstCharacterOutside(wide) +
                      "): the plug-in reads 8-bit text in that code page, where it would become "
                      "another character");
  }
  return CheckValue(slot, *ansi, problem);
}

void OpenSettingsEditBytes(SettingsEdit* doc, std::string_view bytes) {
  doc->bytes.assign(bytes);
  doc->scan = ScanSettingsBytes(doc->bytes, &doc->read);
  // Shown values start equal to those read, so ChangedSlots is empty afterwards and any edits made
  // before are gone.
  for (int s = 0; s < kSlotCount; ++s) doc->values[s] = doc->read.slot[s];
  doc->rewrite = false;
  doc->rewriteFrom.clear();
}

LoadStatus LoadSettingsEdit(const std::wstring& folder, SettingsEdit* doc, std::string* problem) {
  *doc = SettingsEdit{};
  problem->clear();
  doc->folder = WithBackslash(folder);
  if (!IsFolder(doc->folder)) {
    *problem = "the folder does not exist";
    return LoadStatus::NoFolder;
  }
  std::string ansiFolder;
  // The search and the read below take an ANSI path, as the plug-in does.
  if (!AnsiFromWide(doc->folder, &ansiFolder)) {
    *problem = "the folder's path has characters that " + CodePage() +
               " lacks, so the plug-in cannot export into it";
    return LoadStatus::FolderNotInCodePage;
  }
  const SettingsChoice choice = ChooseSettingsFile(ansiFolder);
  if (!choice.found) {
    // Scanning no bytes leaves the edit consistent for a new file. The empty fileName and the
    // stamp's exists = false then mark it as new.
    OpenSettingsEditBytes(doc, "");
    *problem = std::string("no settings file: nothing there matches ") + kSettingsPattern;
    return LoadStatus::NoSettingsFile;
  }
  if (choice.isFolder) {
    *problem = "\"" + choice.name + "\" is a folder named like a settings file, which the " +
               "plug-in takes first and cannot read; rename or move it";
    return LoadStatus::SettingsIsFolder;
  }
  doc->fileName = choice.name;
  std::string bytes;
  bool cutShort = false;
  bool readFailed = false;
  if (!ReadSettingsBytes(ansiFolder + choice.name, &bytes, &cutShort, &readFailed)) {
    *problem = "the settings file \"" + choice.name + "\" cannot be opened";
    return LoadStatus::CannotOpen;
  }
  // Saved, the part read would replace the whole file.
  if (readFailed) {
    *problem = "the settings file \"" + choice.name + "\" cannot be read to its end";
    return LoadStatus::CannotOpen;
  }
  if (cutShort) {
    *problem = "the settings file \"" + choice.name + "\" is larger than " +
               std::to_string(kMostScannedBytes >> 20) + " MB, too large to edit";
    return LoadStatus::TooLarge;
  }
  doc->stamp = StampOf(SettingsEditPath(*doc));
  OpenSettingsEditBytes(doc, bytes);
  return LoadStatus::Loaded;
}

std::wstring SettingsEditPath(const SettingsEdit& doc) {
  return doc.folder + WideFromAnsi(doc.fileName.empty() ? NewFileName() : doc.fileName);
}

bool SetSettingsEditValue(SettingsEdit* doc, int slot, std::string_view ansi,
                          ValueProblem* problem) {
  // The refusal stays None here, so a caller must test the result and not the refusal. The test
  // comes first because the slot indexes the values array.
  if (slot < 0 || slot >= kSlotCount)
    return Refuse(problem, ValueRefusal::None, slot, "no such slot");
  if (!CheckValue(slot, ansi, problem)) return false;
  doc->values[slot].assign(ansi);
  return true;
}

bool SetSettingsEditValueWide(SettingsEdit* doc, int slot, std::wstring_view wide,
                              ValueProblem* problem) {
  // Converted into a local, so a refused value leaves the slot untouched.
  std::string ansi;
  if (slot < 0 || slot >= kSlotCount)
    return Refuse(problem, ValueRefusal::None, slot, "no such slot");
  if (!ValueFromWide(slot, wide, &ansi, problem)) return false;
  doc->values[slot] = std::move(ansi);
  return true;
}

// Ascending order matters: composing in place copies the old bytes forwards from one changed line
// to the next.
std::vector<int> ChangedSlots(const SettingsEdit& doc) {
  std::vector<int> changed;
  for (int s = 0; s < kSlotCount; ++s) {
    if (doc.values[s] != doc.read.slot[s]) changed.push_back(s);
  }
  return changed;
}

bool SettingsEditModified(const SettingsEdit& doc) {
  // The middle test counts a new file as modified once the caller has named it, even with no value
  // edited. A new edit without a name is unmodified until a value differs.
  return doc.rewrite || (!doc.stamp.exists && !doc.fileName.empty()) || !ChangedSlots(doc).empty();
}

int SlotFileLine(const SettingsEdit& doc, int slot) {
  return slot >= 0 && static_cast<size_t>(slot) < doc.scan.values.size() && slot < kSlotCount
             ? doc.scan.values[static_cast<size_t>(slot)].fileLine
             : 0;
}

namespace {

// choice: what the plug-in's search finds in the folder now.
DiskChange Compare(const SettingsEdit& doc, SettingsChoice* choice) {
  *choice = SettingsChoice{};
  std::string ansiFolder;
  if (!AnsiFromWide(doc.folder, &ansiFolder)) return DiskChange::Removed;
  *choice = ChooseSettingsFile(ansiFolder);
  // For a new edit only the presence of a match counts, whatever it holds, even a folder.
  if (!doc.stamp.exists) return choice->found ? DiskChange::Appeared : DiskChange::Unchanged;
  if (!choice->found) return DiskChange::Removed;
  // File names are compared without regard to case, so a change of case alone is not another file.
  if (choice->isFolder || lstrcmpiA(choice->name.c_str(), doc.fileName.c_str()) != 0) {
    return DiskChange::OtherFileRead;
  }
  std::string bytes;
  bool cutShort = false;
  bool readFailed = false;
  if (!ReadSettingsBytes(ansiFolder + choice->name, &bytes, &cutShort, &readFailed) || readFailed) {
    return DiskChange::Removed;
  }
  // The whole content is compared, not size and time, so a change that keeps both is still
  // noticed. A read cut short cannot prove the file equal.
  return bytes == doc.bytes && !cutShort ? DiskChange::Unchanged : DiskChange::Changed;
}

}  // namespace

DiskChange CompareWithDisk(const SettingsEdit& doc) {
  SettingsChoice ignored;
  return Compare(doc, &ignored);
}

SaveOutcome SaveSettingsEdit(SettingsEdit* doc, const SaveRequest& request) {
  SaveOutcome outcome;
  std::string bytes;
  // Composed before the disk is looked at: a refusal leaves the outcome's path empty.
  if (!ComposeSettingsEdit(*doc, &bytes, &outcome.problem)) {
    outcome.status = SaveStatus::Refused;
    return outcome;
  }
  SettingsChoice now;
  outcome.disk = Compare(*doc, &now);
  // The file the plug-in takes first now is the one to write: beside it, a save would be ignored.
  std::string fileName = doc->fileName.empty() ? NewFileName() : doc->fileName;
  if (now.found) fileName = now.name;
  const std::wstring path = doc->folder + WideFromAnsi(fileName);
  outcome.path = path;
  // With overwriteChanged, the bytes composed from the loaded file replace what is there now;
  // nothing is merged.
  if (outcome.disk != DiskChange::Unchanged && !request.overwriteChanged) {
    outcome.status = SaveStatus::ChangedOnDisk;
    return outcome;
  }
  // Only a file that is still as loaded already holds what is shown.
  if (outcome.disk == DiskChange::Unchanged && doc->stamp.exists && bytes == doc->bytes) {
    outcome.status = SaveStatus::NothingToSave;
    return outcome;
  }
  // On failure the edit is left as it was, its changes included, so the save can be tried again.
  if (!ReplaceFileKeepingPrevious(path, bytes, &outcome.replace, request.write)) {
    outcome.status = SaveStatus::Failed;
    return outcome;
  }
  doc->fileName = fileName;
  for (int s : ChangedSlots(*doc)) {
    outcome.changes.push_back(
        {s, doc->read.slot[s], doc->values[s], 0, SlotFileLine(*doc, s) == 0});
  }
  doc->stamp = StampOf(path);
  OpenSettingsEditBytes(doc, bytes);
  // Filled in only now, because added lines or a rewrite give line numbers that only the new scan
  // knows.
  for (SlotChange& change : outcome.changes) change.fileLine = SlotFileLine(*doc, change.slot);
  outcome.status = SaveStatus::Saved;
  return outcome;
}

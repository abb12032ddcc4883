#include "check/job_output.h"

#include <cstring>

#include "check/program_lookup.h"
#include "check/shown.h"
#include "engine/jobs.h"

namespace {

// Whether options leave a double quote open where the template puts them, as the line's split
// reads them: the name's opening quote then closes it, and the name is no argument of its own.
bool LeavesQuoteOpen(const char* options) {
  const std::string probe = std::string("p -i \"-\"") + options + " \"n\"";
  std::vector<CommandArg> args;
  if (!SplitCommandLine(probe, &args)) return std::strchr(options, '"') != nullptr;
  return args.back().text != "n" || args.back().begin != probe.size() - 3;
}

// The value of job k that splits its name otherwise than the plug-in's quotes around it: a name
// value with a double quote, a nameSuffix that ends in a backslash, options with a quote they do
// not close, which turns the quotes around the name inside out. -1 for none: then a quote in
// encoderDir splits it.
int SplittingSlot(const JobSettings& s, int k, std::string* how) {
  *how = "holds a double quote";
  for (int slot : {NamePrefixSlot(k), NameSuffixSlot(k)}) {
    if (std::strchr(s.slot[slot], '"') != nullptr) return slot;
  }
  const std::string suffix = s.slot[NameSuffixSlot(k)];
  // The last character, not a double-byte character's trail byte.
  if (EndsWithSeparator(suffix.c_str()) && suffix.back() == '\\') {
    *how = "ends in a backslash before the plug-in's closing quote";
    return NameSuffixSlot(k);
  }
  *how = "holds a double quote that it does not close";
  return LeavesQuoteOpen(s.slot[OptionsSlot(k)]) ? OptionsSlot(k) : -1;
}

}  // namespace

NameArgs ArgsOfName(const FfmpegLine& scanned, const std::string& line, const JobSettings& s,
                    const std::string& baseName, int k) {
  const std::string name = s.slot[NamePrefixSlot(k)] + baseName + s.slot[NameSuffixSlot(k)];
  NameArgs result;
  if (scanned.split && !scanned.args.empty() && line.size() >= name.size() + 2) {
    // Where the name's opening quote stands: the line ends with "name".
    const size_t start = line.size() - name.size() - 2;
    result.last = scanned.args.size() - 1;
    result.first = result.last;
    while (result.first > 0 && scanned.args[result.first - 1].end > start) --result.first;
    result.asMeant = result.first == result.last && scanned.args[result.last].text == name;
    if (!result.asMeant) result.splitBy = SplittingSlot(s, k, &result.how);
    if (result.asMeant || result.splitBy >= 0) {
      for (const WrittenFile& file : scanned.files) {
        if (InName(result, file.arg)) result.files.push_back(file);
      }
      return result;
    }
  }
  // The line's last argument stands for the name, as the template puts it there.
  result = NameArgs{};
  result.asMeant = true;
  const int own = static_cast<int>(scanned.args.size()) - 1;
  if (own >= 0) result.first = result.last = static_cast<size_t>(own);
  result.files = FilesOfOutputName(name, own, "the job's output");
  return result;
}

bool InName(const NameArgs& name, int arg) {
  return arg < 0 ||
         (static_cast<size_t>(arg) >= name.first && static_cast<size_t>(arg) <= name.last);
}

bool FfmpegReadsLine(const std::string& line, const std::string& outputFolder) {
  const ProgramLookup lookup = LookUpProgram(line, SurroundingsOf(outputFolder));
  return !lookup.found || lookup.isFfmpeg;
}

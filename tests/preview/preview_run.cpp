/*
 * Runs the preview as a separate program and cuts its output into lines that tests query by text.
 * RunPreview fills `run` and `lines` once; the query methods scan `lines` anew on each call and
 * change nothing. They match literal leads such as "warning: ", so after a change of the report's
 * wording they return empty results instead of raising an error. CleanSettings and EncoderFolder
 * prepare the input for such a run.
 */
#include "preview_run.h"

#include "support/files.h"
#include "support/paths.h"

namespace {

bool StartsWith(const std::string& text, const std::string& lead) {
  return text.compare(0, lead.size(), lead) == 0;
}

}  // namespace

std::vector<std::string> PreviewReport::Warnings() const {
  const std::string lead = "warning: ";
  std::vector<std::string> warnings;
  for (const std::string& line : lines) {
    if (StartsWith(line, lead)) warnings.push_back(line.substr(lead.size()));
  }
  return warnings;
}

std::vector<int> PreviewReport::RunningJobs() const {
  std::vector<int> jobs;
  for (int k = 0; k < 5; ++k) {
    for (const std::string& line : lines) {
      // The two leading blanks keep out the command lines, which begin with "job 2: ", and "):
      // runs" keeps out "does not run" and "is not reached".
      if (StartsWith(line, "  job " + std::to_string(k) + " (") &&
          line.find("): runs") != std::string::npos) {
        jobs.push_back(k);
      }
    }
  }
  return jobs;
}

std::map<int, std::string> PreviewReport::CommandLines() const {
  std::map<int, std::string> commands;
  for (int k = 0; k < 5; ++k) {
    const std::string lead = "job " + std::to_string(k) + ": ";
    for (const std::string& line : lines) {
      if (StartsWith(line, lead)) commands[k] = line.substr(lead.size());
    }
  }
  return commands;
}

std::string PreviewReport::LineWith(const std::string& text) const {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return line;
  }
  return "";
}

PreviewReport RunPreview(const std::vector<std::string>& options, const std::string& folder) {
  std::string command = Quote(HostSimPath()) + " preview";
  for (const std::string& option : options) command += " " + Quote(option);
  PreviewReport report;
  report.run = RunProgram(command, folder);
  size_t start = 0;
  while (start < report.run.out.size()) {
    size_t end = report.run.out.find('\n', start);
    if (end == std::string::npos) end = report.run.out.size();
    report.lines.push_back(report.run.out.substr(start, end - start));
    start = end + 1;
  }
  return report;
}

// Tests change entries by index, so the order must stay: 1 is the encoder folder, 3 the
// post-command, 5 and 7 job 0's options and suffix. Lines appended at the end start with job 3's
// options.
std::vector<std::string> CleanSettings(const std::string& encoderDir) {
  return {"# encoder folder", encoderDir, "", "",
          "# job 0: audio",   " -c:a flac", "out-", ".flac", "", "", "",
          "# job 2: video",   " -c:v ffv1", "", ".mkv"};
}

std::string EncoderFolder() {
  const std::string folder = MakeTestFolder("encoder");
  WriteBytes(folder + "ffmpeg.exe", "");
  return folder;
}

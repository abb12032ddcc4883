/*
 * Builds both sides of an export test as plain strings: the settings values and request options
 * that go in, and the command and abort lines expected in the log. ExpectedCommand holds only for
 * a request made by SmallRequest, because both spell out the same size and rates.
 */
#include "integration/job_settings.h"

#include "generation_under_test.h"
#include "support/files.h"

JobTable OnlyJob(int k, const Job& job) {
  // The other jobs keep empty strings, and an empty suffix keeps a job from running. k must be
  // below kExpectedJobCount.
  JobTable jobs;
  jobs[k] = job;
  return jobs;
}

// Written in the file's own order, not through the engine's slot numbers, so that a slot taken
// from the wrong line shows.
std::vector<std::string> SettingsLines(const std::string& encoderDir,
                                       const std::string& subfolderFlag,
                                       const std::string& postCommand, const JobTable& jobs) {
  // Job k's options land at index 3 + 3k, so job 2 fills indexes 9 to 11.
  std::vector<std::string> lines = {encoderDir, subfolderFlag, postCommand};
  for (const Job& job : jobs) {
    lines.push_back(job.options);
    lines.push_back(job.namePrefix);
    lines.push_back(job.nameSuffix);
  }
  return lines;
}

std::vector<std::string> SmallRequest(std::vector<std::string> options) {
  const char* request[] = {"--width",    "64",       "--height",  "48",           "--rate",
                           "25/1",       "--frames", "2",         "--audio-rate", "48000",
                           "--channels", "2",        "--samples", "100"};
  options.insert(options.end(), std::begin(request), std::end(request));
  return options;
}

std::string ExpectedCommand(int k, const std::string& encoderDir, const Job& job,
                            const std::string& baseName) {
  const std::string exe = "\"" + encoderDir + "ffmpeg.exe\"";
  // The quotes enclose prefix, base name and suffix together: "clip" with suffix ".a1" and no
  // prefix gives "clip.a1".
  const std::string output = " \"" + job.namePrefix + baseName + job.nameSuffix + "\"";
  if (k < 2) {
    return exe + " -y -f " + kExpectedSampleFormat + " -acodec pcm_" + kExpectedSampleFormat +
           " -ac 2 -ar 48000 -i \"-\"" + job.options + output;
  }
  return exe + " -y -f rawvideo -vcodec rawvideo -pix_fmt " + kExpectedPixelFormat +
         " -s 64x48 -r 25/1 -i \"-\"" + job.options + output;
}

std::string AbortLine(int k, const std::string& baseName) {
  return "<ABORT in " + std::to_string(k) + "> " + baseName;
}

std::string LogPath(const std::string& folder) { return folder + kExpectedLogName; }

std::vector<std::string> ExportLog(const std::string& folder) {
  return LogLines(ReadBytes(LogPath(folder)));
}

std::string LogBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  // The last line is terminated too, and no lines give no bytes.
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

#include "check/ffmpeg_messages.h"

#include <windows.h>

namespace {

// A report longer than this is cut from the front: the last lines say why ffmpeg stopped.
constexpr size_t kMostOwnLines = 40;

std::string ReadFile(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char chunk[4096];
  DWORD read = 0;
  while (::ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  CloseHandle(file);
  return bytes;
}

// Progress lines end with a CR alone, so both CR and LF end a line.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool StartsWith(const std::string& text, const char* lead) {
  return text.compare(0, std::char_traits<char>::length(lead), lead) == 0;
}

bool Indented(const std::string& line) { return StartsWith(line, "  "); }

}  // namespace

std::vector<std::string> ReadLines(const std::wstring& path) { return Lines(ReadFile(path)); }

FfmpegMessages ReadFfmpegMessages(const std::wstring& path) {
  FfmpegMessages messages;
  const std::vector<std::string> lines = ReadLines(path);
  size_t i = 0;
  // The banner: the version line and the indented build lines after it.
  if (i < lines.size() && StartsWith(lines[i], "ffmpeg version")) {
    messages.banner = true;
    for (++i; i < lines.size() && Indented(lines[i]); ++i) {
    }
  }
  for (; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const bool output = StartsWith(line, "Output #");
    messages.openedOutput = messages.openedOutput || output;
    if (output || StartsWith(line, "Input #") || StartsWith(line, "Stream mapping:")) {
      // A section: its head and the indented lines under it.
      while (i + 1 < lines.size() && Indented(lines[i + 1])) {
        ++i;
        const size_t text = lines[i].find_first_not_of(' ');
        if (output && text != std::string::npos && lines[i].compare(text, 8, "Stream #") == 0) {
          messages.outputStreams.push_back(lines[i].substr(text));
        }
      }
      continue;
    }
    // Progress, the closing sizes, and the channel layout that ffmpeg always guesses for raw
    // sound: none of them says anything about the job.
    if (StartsWith(line, "frame=") || StartsWith(line, "size=") ||
        StartsWith(line, "Press [q] to stop") || StartsWith(line, "video:") ||
        StartsWith(line, "Guessed Channel Layout for Input Stream")) {
      continue;
    }
    messages.ownLines.push_back(line);
  }
  if (messages.ownLines.size() > kMostOwnLines) {
    messages.ownLines.erase(messages.ownLines.begin(),
                            messages.ownLines.end() - static_cast<long>(kMostOwnLines));
  }
  return messages;
}

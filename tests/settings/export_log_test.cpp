// AppendLogLine: one line per call, appended behind the log's last byte, no handle kept.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/export_log.h"
#include "generation_under_test.h"
#include "scratch_folder.h"
#include "support/held_log_cases.h"

namespace {

// The existence check does not stop the test, so a missing log is reported here and the comparison
// in the caller still runs.
std::string LogBytes() {
  EXPECT_TRUE(FileExists(kExpectedLogName));
  return ReadBytes(kExpectedLogName);
}

TEST(ExportLog, AppendsOneLine) {
  const std::string longLine(2600, 'L');
  const struct {
    const char* label;
    std::optional<std::string> before;  // none: no log yet
    std::string text, after;
  } cases[] = {
      {"creates the log", std::nullopt, "first", "first\r\n"},
      {"empty log", "", "first", "first\r\n"},
      {"after a full line", "one\r\n", "two", "one\r\ntwo\r\n"},
      {"right behind a last line without CR LF", "one", "two", "onetwo\r\n"},
      {"behind a lone LF", "one\n", "two", "one\ntwo\r\n"},
      {"empty text", "one\r\n", "", "one\r\n\r\n"},
      {"2600 characters", std::nullopt, longLine, longLine + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new folder for each case, so that a case without earlier bytes really starts with no log.
    ScratchFolder folder;
    ASSERT_TRUE(folder.entered());
    if (c.before) {
      ASSERT_TRUE(WriteBytes(kExpectedLogName, *c.before));
    }
    AppendLogLine(kExpectedLogName, c.text.c_str());
    EXPECT_EQ(LogBytes(), c.after);
  }
}

TEST(ExportLog, LogHeldOpenByAnotherHandle) {
  for (const HeldLogCase& c : kHeldLogCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    ASSERT_TRUE(folder.entered());
    ASSERT_TRUE(WriteBytes(kExpectedLogName, "kept\r\n"));
    // The holder shares both reading and writing, so its share mode refuses nobody. What decides
    // is c.access: an append whose own share mode does not allow that access cannot open the file,
    // and its line is lost.
    HANDLE holder = CreateFileA(kExpectedLogName, c.access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    AppendLogLine(kExpectedLogName, "while held");
    // Closed before the bytes are read, so the holder cannot affect that read or the second
    // append.
    CloseHandle(holder);
    EXPECT_EQ(LogBytes(), c.lineWritten ? "kept\r\nwhile held\r\n" : "kept\r\n");
    // A lost line stays lost: it is not kept back and written with the next one.
    AppendLogLine(kExpectedLogName, "after");
    EXPECT_EQ(LogBytes(), c.lineWritten ? "kept\r\nwhile held\r\nafter\r\n" : "kept\r\nafter\r\n");
  }
}

TEST(ExportLog, NoHandleOutlivesTheLine) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.entered());
  // The first pass creates the log and the second opens an existing one, so both ways are checked
  // for a handle left open.
  for (const char* text : {"creating", "appending"}) {
    SCOPED_TRACE(text);
    AppendLogLine(kExpectedLogName, text);
    // Share mode 0 asks for the file alone, so the open fails with a sharing violation while
    // another handle still has it open for reading or writing.
    HANDLE exclusive = CreateFileA(kExpectedLogName, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(exclusive, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    // Left open, this handle would itself block the next append.
    if (exclusive != INVALID_HANDLE_VALUE) CloseHandle(exclusive);
  }
}

}  // namespace

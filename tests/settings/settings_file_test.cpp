// LoadJobSettings over settings files written byte for byte, each in a fresh current folder.
#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "settings_file_cases.h"
#include "slot_check.h"

namespace {

TEST(SettingsFile, FileBytesGiveSlots) {
  for (const SettingsFileCase& c : SettingsFileCases()) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(folder.entered());
    ASSERT_TRUE(WriteBytes(c.fileName, c.bytes));
    EXPECT_TRUE(SlotsAre(LoadSlots(), c.firstSlots));
  }
}

}  // namespace

// The plug-in table as the host sees it: the built DLL loaded by path, its table read as raw
// memory at the offsets the host reads.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/version.h"
#include "generation_under_test.h"
#include "support/expected_limits.h"
#include "support/paths.h"

namespace {

using GetTableOp = const unsigned char*(__cdecl*)();
using EntryOp = int32_t(__cdecl*)(const Gen::Request*);
using PathChar = std::remove_cv_t<std::remove_pointer_t<decltype(Gen::Request::savePath)>>;

// Word 6 of the 32-bit table, the slot after the information text in the 64-bit one.
constexpr size_t kEntryOffset = kGenerationBits == 32 ? 24 : 32;

uintptr_t AddressAt(const unsigned char* table, size_t offset) {
  uintptr_t value;
  std::memcpy(&value, table + offset, sizeof value);
  return value;
}

uint32_t WordAt(const unsigned char* table, size_t offset) {
  uint32_t value;
  std::memcpy(&value, table + offset, sizeof value);
  return value;
}

const char* TextAt(const unsigned char* table, size_t offset) {
  return reinterpret_cast<const char*>(AddressAt(table, offset));
}

const wchar_t* WideTextAt(const unsigned char* table, size_t offset) {
  return reinterpret_cast<const wchar_t*>(AddressAt(table, offset));
}

int prepareCalls = 0;

// Only the 64-bit request has a preparation call.
template <class Request>
void CountPrepareCalls(Request* request) {
  if constexpr (requires { request->prepare; }) {
    request->prepare = [](int32_t, int32_t) -> int32_t {
      ++prepareCalls;
      return 1;
    };
  }
}

class PluginTable : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(PluginPath().c_str());
    ASSERT_NE(module_, nullptr) << "LoadLibraryA failed, error " << GetLastError();
    getTable_ = reinterpret_cast<GetTableOp>(
        reinterpret_cast<void*>(GetProcAddress(module_, "GetOutputPluginTable")));
    ASSERT_NE(getTable_, nullptr);
    table_ = getTable_();
    ASSERT_NE(table_, nullptr);
  }

  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  HMODULE module_ = nullptr;
  GetTableOp getTable_ = nullptr;
  const unsigned char* table_ = nullptr;
};

TEST_F(PluginTable, SameTableOnEveryCall) {
  EXPECT_EQ(getTable_(), table_);
  EXPECT_EQ(getTable_(), table_);
}

TEST_F(PluginTable, Layout) {
  if constexpr (kGenerationBits == 32) {
    EXPECT_EQ(WordAt(table_, 0), 0u);
    EXPECT_STREQ(TextAt(table_, 4), "Redavuva");
    const std::string filter("Redavuva (*.avi)\0*.avi\0\0", 24);
    EXPECT_EQ(std::string(TextAt(table_, 8), filter.size()), filter);
    const std::string info = TextAt(table_, 12);
    EXPECT_NE(info.find("Redavuva"), std::string::npos) << info;
    EXPECT_NE(info.find(PLUGIN_VERSION), std::string::npos) << info;
    EXPECT_NE(AddressAt(table_, kEntryOffset), 0u);
    for (int word = 4; word < 32; ++word) {
      if (word == 6) continue;
      EXPECT_EQ(WordAt(table_, 4 * word), 0u) << "word " << word;
    }
  } else {
    EXPECT_EQ(WordAt(table_, 0), 3u);
    EXPECT_EQ(WordAt(table_, 4), 0u);
    EXPECT_STREQ(WideTextAt(table_, 8), L"Rerevuri2");
    const std::wstring filter(L"Rerevuri2 (*.avi)\0*.avi\0\0", 25);
    EXPECT_EQ(std::wstring(WideTextAt(table_, 16), filter.size()), filter);
    const std::wstring info = WideTextAt(table_, 24);
    EXPECT_NE(info.find(L"Rerevuri2"), std::wstring::npos);
    EXPECT_NE(info.find(L"" PLUGIN_VERSION), std::wstring::npos);
    EXPECT_NE(AddressAt(table_, kEntryOffset), 0u);
    for (size_t slot = 40; slot < 64; slot += 8) {
      EXPECT_EQ(AddressAt(table_, slot), 0u) << "slot " << slot;
    }
  }
}

// A save path one byte too long for the engine's buffers ends the export before anything touches
// the disk, so the entry can be called here without a host behind it.
TEST_F(PluginTable, OutputEntryRefusesAnOverlongPath) {
  const std::basic_string<PathChar> path(kExpectedLongestText + 1, PathChar('a'));
  Gen::Request request{};
  request.flags = 3;
  request.savePath = path.c_str();
  CountPrepareCalls(&request);
  prepareCalls = 0;
  const auto entry = reinterpret_cast<EntryOp>(AddressAt(table_, kEntryOffset));
  EXPECT_EQ(entry(&request), 0);
  // The 64-bit host expects its preparation call even then.
  EXPECT_EQ(prepareCalls, kGenerationBits == 64 ? 1 : 0);
}

}  // namespace

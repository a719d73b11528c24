#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "files.hpp"

using namespace kvz;

// The module's text files: UTF-8 with universal line ends, or nothing at all.
TEST(ReadTextFile, Utf8WithUniversalLineEndsOrNothing) {
  auto dir = std::filesystem::temp_directory_path() / ("files_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto put = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  EXPECT_EQ(readTextFile(put("lines", "a\r\nb\rc\n\xC3\xA9")), "a\nb\nc\n\xC3\xA9");
  EXPECT_EQ(readTextFile(put("latin1", "caf\xE9")), std::nullopt);   // not UTF-8: unreadable
  EXPECT_EQ(readTextFile(put("cut", "\xE2\x82")), std::nullopt);     // a character cut short
  EXPECT_EQ(readTextFile((dir / "none").string()), std::nullopt);
  EXPECT_EQ(readTextFile(dir.string()), std::nullopt);               // a folder opens, then fails
  std::filesystem::remove_all(dir);
}

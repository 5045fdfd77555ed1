// SPDX-License-Identifier: MIT
// The rest of a stream read where it lies: a regular file from where its stream stands, never
// moved; a pipe or a stream past its file's end has no such rest.
#include "platform/dos/host_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace platform {
namespace {

TEST(HostInput, TheRestOfARegularFileIsReadAtOffsetsFromWhereItsStreamStands) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const std::string text = "0123456789abcdef";
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
  ASSERT_EQ(std::fflush(file), 0);
  ASSERT_EQ(std::fseek(file, 4, SEEK_SET), 0);
  EXPECT_TRUE(IsRegularFile(file));
  const auto rest = RestOfRegularFile(file);
  ASSERT_TRUE(rest.has_value());
  EXPECT_EQ(rest->bytes, 12u);
  std::array<uint8_t, 8> buffer{};
  int error = 0;
  // Within the rest, then cut short at the file's end.
  EXPECT_EQ(ReadRestAt(*rest, 2, std::span(buffer).first(3), &error), 3u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 3), "678");
  EXPECT_EQ(ReadRestAt(*rest, 9, buffer, &error), 3u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 3), "def");
  EXPECT_EQ(ReadRestAt(*rest, 12, buffer, &error), 0u);
  EXPECT_EQ(error, 0);
  // The stream has not moved.
  EXPECT_EQ(std::ftell(file), 4);
  // Past the end there is no rest.
  ASSERT_EQ(std::fseek(file, 40, SEEK_SET), 0);
  EXPECT_FALSE(RestOfRegularFile(file).has_value());
  std::fclose(file);
}

TEST(HostInput, APipeHasNoRestToReadWhereItLies) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::FILE* reading = fdopen(fds[0], "r");
  ASSERT_NE(reading, nullptr);
  EXPECT_FALSE(IsRegularFile(reading));
  EXPECT_FALSE(RestOfRegularFile(reading).has_value());
  std::fclose(reading);
  close(fds[1]);
}

}  // namespace
}  // namespace platform

// SPDX-License-Identifier: MIT
// Fuzzes the date and time pictures: any picture, any day number and any seconds of the
// day. Checks that results never exceed the 40-character maximum, that a picture of at most
// 40 characters keeps its length (every field is written within its own run), and that a
// valid day number round-trips through SplitDayNumber and DayNumber.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "chooser/dates.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  int32_t dayNumber;
  int32_t seconds;
  std::memcpy(&dayNumber, data, 4);
  std::memcpy(&seconds, data + 4, 4);
  std::string_view picture(reinterpret_cast<const char*>(data + 8), size - 8);

  auto date = chooser::FormatDate(picture, dayNumber);
  auto time = chooser::FormatTime(picture, seconds);
  Check(date.size() <= 40 && time.size() <= 40);
  if (picture.size() <= 40) {
    Check(date.size() == picture.size());
    Check(time.size() == picture.size());
  }

  auto parts = chooser::SplitDayNumber(dayNumber);
  if (dayNumber >= 0 && dayNumber <= 876581) {
    Check(chooser::DayNumber(parts.day, parts.month, parts.year) == dayNumber);
    Check(chooser::WeekDay(dayNumber) < 7);
  }
  auto clock = chooser::SplitSeconds(seconds);
  if (seconds >= 0 && seconds < 86400) {
    Check(chooser::SecondsOfDay(clock.hours, clock.minutes, clock.seconds) == seconds);
  }
  return 0;
}

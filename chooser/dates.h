// SPDX-License-Identifier: MIT
// The calendar and clock behind the date and time columns of the directory list: day numbers
// (days since 1 January 1600, which is day 0), seconds of the day, validity rules, DOS packed
// dates and times, and pictures in which letters stand for fields ("Mm/dd/yy", "Hh:mmt").
// Dates are Gregorian, from 1 January 1600 to 31 December 3999. Months are 1 to 12, days of
// the month from 1; picture positions are 0-based.
//
// Pictures and results hold at most 40 characters. The field letters are d (day), m (month),
// y (year), n (month name), w (weekday name) in dates, h, m, s in times, t (the am/pm letter)
// and e (the "m" of "am"/"pm") in times. A lower-case field letter zero-fills its position,
// an upper-case one leaves it blank; name letters in upper case give upper-case characters.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/short_string.h"

namespace chooser {

// "No date" and "no time".
constexpr int32_t kNoDate = -1;
constexpr int32_t kNoTime = -1;
// The day number of 31 December 3999, the last valid date.
constexpr int32_t kLastDayNumber = 876581;
constexpr int32_t kSecondsPerDay = 86400;

using PictureString = screen::ShortString<40>;

// The date and time settings, initialised data that the program never changes.
struct DateSettings {
  // A two-digit year y means 1900 + y, or 2000 + y when 1900 + y would be below this.
  uint16_t CenturyThreshold = 1900;
  char DateSeparator = '/';  // replaces every "/" of a date picture
  char TimeSeparator = ':';  // replaces every ":" of a time picture
  bool UpperAmPm = false;
  std::array<char, 2> AmPmLetters{'a', 'p'};  // before noon, from noon
  std::array<screen::ShortString<12>, 12> MonthNames{
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  std::array<screen::ShortString<15>, 7> DayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
};

// The settings of the program.
inline constexpr DateSettings kDateSettings{};

// Parts of a date; all 0 for "no date".
struct DateParts {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  friend bool operator==(const DateParts&, const DateParts&) = default;
};

// Parts of a time of day; all 0 for "no time".
struct TimeParts {
  uint8_t hours = 0;
  uint8_t minutes = 0;
  uint8_t seconds = 0;
  friend bool operator==(const TimeParts&, const TimeParts&) = default;
};

// A DOS packed date (bits 15-9 year - 1980, 8-5 month, 4-0 day) as its fields, unchecked:
// month 0 or day 0 come out as they are.
constexpr DateParts UnpackDosDate(uint16_t packed) {
  return {static_cast<uint16_t>(1980 + (packed >> 9)), static_cast<uint16_t>((packed >> 5) & 15),
          static_cast<uint16_t>(packed & 31)};
}
// A DOS packed time (bits 15-11 hours, 10-5 minutes, 4-0 seconds in two-second units) as its
// fields, the seconds doubled; unchecked.
constexpr TimeParts UnpackDosTime(uint16_t packed) {
  return {static_cast<uint8_t>(packed >> 11), static_cast<uint8_t>((packed >> 5) & 63),
          static_cast<uint8_t>((packed & 31) * 2)};
}

// Wherever a year is taken below (not by IsLeapYear), a year under 100 is a two-digit year
// (DateSettings::CenturyThreshold).

// The Gregorian rule: divisible by 4 and not by 100, or divisible by 400.
bool IsLeapYear(uint16_t year);
// 28 to 31; 0 for a month outside 1 to 12.
uint8_t DaysInMonth(uint16_t month, uint16_t year, const DateSettings& settings = kDateSettings);
// True for a day of 1 to DaysInMonth of a month 1 to 12 in a year 1600 to 3999.
bool DateIsValid(uint16_t day, uint16_t month, uint16_t year,
                 const DateSettings& settings = kDateSettings);
// The day number of a date, kNoDate when it is invalid. 1 January 1980 is 138792.
int32_t DayNumber(uint16_t day, uint16_t month, uint16_t year,
                  const DateSettings& settings = kDateSettings);
// The date of a day number; all parts 0 for kNoDate and any number outside 0 to
// kLastDayNumber.
DateParts SplitDayNumber(int32_t dayNumber);
// 0 Sunday to 6 Saturday; 7 for a number outside 0 to kLastDayNumber.
uint8_t WeekDay(int32_t dayNumber);

// ((hours mod 24) * 3600 + minutes * 60 + seconds) mod 86400.
int32_t SecondsOfDay(uint8_t hours, uint8_t minutes, uint8_t seconds);
// The time of day of a seconds count; all 0 for kNoTime and any count outside 0 to 86399.
TimeParts SplitSeconds(int32_t seconds);

// The picture with the date of dayNumber put into its fields (in the order m, d, y, n, w),
// then every "/" replaced by the date separator. Without a date (kNoDate, or any number
// outside 0 to kLastDayNumber) every field letter becomes a blank.
PictureString FormatDate(std::string_view picture, int32_t dayNumber,
                         const DateSettings& settings = kDateSettings);
// The picture with the time put into its fields h, m and s, then every ":" replaced by the
// time separator. A lower-case t in the picture makes it a 12-hour picture: every t becomes
// the am/pm letter, the first lower-case e becomes "m", and the hours run 12, 1, ... 11.
// Without a time (kNoTime, or a count outside 0 to 86399) the field letters, the t and that e
// become blanks.
PictureString FormatTime(std::string_view picture, int32_t seconds,
                         const DateSettings& settings = kDateSettings);

}  // namespace chooser

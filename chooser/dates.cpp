// SPDX-License-Identifier: MIT
// Day numbers, seconds of the day and picture formatting. Day numbers count years from March,
// so that the leap day is the last day of its counting year; 32-bit arithmetic throughout.
#include "chooser/dates.h"

#include <cstddef>

#include "screen/strings.h"

namespace chooser {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

uint16_t FullYear(uint16_t year, const DateSettings& settings) {
  if (year >= 100) return year;
  uint16_t inNineteens = static_cast<uint16_t>(1900 + year);
  return inNineteens < settings.CenturyThreshold ? static_cast<uint16_t>(2000 + year) : inNineteens;
}

constexpr char UpperLetter(char lower) {
  return static_cast<char>(lower - ('a' - 'A'));
}

bool IsLetter(char c, char lower) {
  return c == lower || c == UpperLetter(lower);
}

bool IsUpperCase(char c) {
  return c >= 'A' && c <= 'Z';
}

// The field of a letter (given in lower case): the run of that letter in either case holding
// its first lower-case occurrence, or its first upper-case one when there is none.
struct Field {
  std::size_t start = 0;
  std::size_t end = 0;  // one past the last position; start == end when there is no field
};

Field FindField(const PictureString& s, char lower) {
  std::string_view text(s);
  std::size_t at = text.find(lower);
  if (at == kNone) at = text.find(UpperLetter(lower));
  if (at == kNone) return {};
  Field f{at, at + 1};
  while (f.start > 0 && IsLetter(s[f.start - 1], lower))
    --f.start;
  while (f.end < s.size() && IsLetter(s[f.end], lower))
    ++f.end;
  return f;
}

// Writes value right-aligned into the field of letter, keeping its rightmost digits; the
// positions left of the digits become "0" under a lower-case letter and a blank under an
// upper-case one.
void PutNumber(PictureString& s, char letter, uint32_t value) {
  Field f = FindField(s, letter);
  screen::String255 digits = screen::NumberToString(static_cast<int32_t>(value));
  for (std::size_t k = 0; k < f.end - f.start; ++k) {
    std::size_t pos = f.end - 1 - k;
    if (k < digits.size()) {
      s[pos] = digits[digits.size() - 1 - k];
    } else {
      s[pos] = IsUpperCase(s[pos]) ? ' ' : '0';
    }
  }
}

// Writes the name, cut or padded with blanks to the field's length, into the field of letter;
// positions under an upper-case letter get the character in upper case.
void PutName(PictureString& s, char letter, std::string_view name) {
  Field f = FindField(s, letter);
  for (std::size_t j = 0; j < f.end - f.start; ++j) {
    std::size_t pos = f.start + j;
    uint8_t c = j < name.size() ? static_cast<uint8_t>(name[j]) : ' ';
    if (IsUpperCase(s[pos])) c = screen::UpperChar(c);
    s[pos] = static_cast<char>(c);
  }
}

// Every occurrence of the letter (given in lower case), in either case, becomes by.
void ReplaceLetter(PictureString& s, char lower, char by) {
  for (char& c : s)
    if (IsLetter(c, lower)) c = by;
}

void ReplaceChar(PictureString& s, char what, char by) {
  for (char& c : s)
    if (c == what) c = by;
}

bool IsDayNumber(int32_t n) {
  return n >= 0 && n <= kLastDayNumber;
}

}  // namespace

bool IsLeapYear(uint16_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

uint8_t DaysInMonth(uint16_t month, uint16_t year, const DateSettings& settings) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return IsLeapYear(FullYear(year, settings)) ? 29 : 28;
    default:
      return 0;
  }
}

bool DateIsValid(uint16_t day, uint16_t month, uint16_t year, const DateSettings& settings) {
  year = FullYear(year, settings);
  if (day < 1 || year < 1600 || year > 3999 || month < 1 || month > 12) return false;
  return day <= DaysInMonth(month, year, settings);
}

int32_t DayNumber(uint16_t day, uint16_t month, uint16_t year, const DateSettings& settings) {
  year = FullYear(year, settings);
  if (!DateIsValid(day, month, year, settings)) return kNoDate;
  // January and February 1600 lie before the first counting year.
  if (year == 1600 && month <= 2) return month == 1 ? day - 1 : day + 30;
  int32_t m = month >= 3 ? month - 3 : month + 9;
  int32_t y = (month >= 3 ? year : year - 1) - 1600;
  return ((y % 100) * 1461) / 4 + ((y / 100) * 146097) / 4 + (153 * m + 2) / 5 + day + 59;
}

DateParts SplitDayNumber(int32_t n) {
  if (!IsDayNumber(n)) return {};
  if (n <= 30) return {1600, 1, static_cast<uint16_t>(n + 1)};
  if (n <= 59) return {1600, 2, static_cast<uint16_t>(n - 30)};
  int32_t t = 4 * (n - 59) - 1;
  int32_t x = ((t % 146097) / 4) * 4 + 3;
  int32_t year = x / 1461 + (t / 146097) * 100;
  int32_t z = ((x % 1461) + 4) / 4 * 5 - 3;
  int32_t month = z / 153;
  int32_t day = ((z % 153) + 5) / 5;
  if (month < 10) {
    month += 3;
  } else {
    month -= 9;
    ++year;
  }
  return {static_cast<uint16_t>(year + 1600), static_cast<uint16_t>(month),
          static_cast<uint16_t>(day)};
}

uint8_t WeekDay(int32_t n) {
  if (!IsDayNumber(n)) return 7;
  return static_cast<uint8_t>((n + 6) % 7);
}

int32_t SecondsOfDay(uint8_t hours, uint8_t minutes, uint8_t seconds) {
  return ((hours % 24) * 3600 + minutes * 60 + seconds) % kSecondsPerDay;
}

TimeParts SplitSeconds(int32_t t) {
  if (t < 0 || t >= kSecondsPerDay) return {};
  int32_t hours = t / 3600;
  int32_t minutes = (t - hours * 3600) / 60;
  return {static_cast<uint8_t>(hours), static_cast<uint8_t>(minutes), static_cast<uint8_t>(t % 60)};
}

PictureString FormatDate(std::string_view picture, int32_t dayNumber,
                         const DateSettings& settings) {
  PictureString s(picture);
  if (IsDayNumber(dayNumber)) {
    DateParts date = SplitDayNumber(dayNumber);
    PutNumber(s, 'm', date.month);
    PutNumber(s, 'd', date.day);
    PutNumber(s, 'y', date.year);
    PutName(s, 'n', settings.MonthNames[date.month - 1]);
    PutName(s, 'w', settings.DayNames[WeekDay(dayNumber)]);
  } else {
    for (char letter : {'m', 'n', 'd', 'y', 'w'})
      ReplaceLetter(s, letter, ' ');
  }
  ReplaceChar(s, '/', settings.DateSeparator);
  return s;
}

PictureString FormatTime(std::string_view picture, int32_t seconds, const DateSettings& settings) {
  PictureString s(picture);
  bool known = seconds >= 0 && seconds < kSecondsPerDay;
  TimeParts time = SplitSeconds(seconds);
  std::size_t ePosition = kNone;
  if (std::string_view(s).find('t') != kNone) {
    char letter = settings.AmPmLetters[time.hours >= 12 ? 1 : 0];
    if (settings.UpperAmPm) letter = static_cast<char>(screen::UpperChar(letter));
    ReplaceLetter(s, 't', known ? letter : ' ');
    ePosition = std::string_view(s).find('e');
    if (time.hours == 0) {
      time.hours = 12;
    } else if (time.hours > 12) {
      time.hours = static_cast<uint8_t>(time.hours - 12);
    }
  }
  if (known) {
    PutNumber(s, 'h', time.hours);
    PutNumber(s, 'm', time.minutes);
    PutNumber(s, 's', time.seconds);
  } else {
    for (char letter : {'h', 'm', 's'})
      ReplaceLetter(s, letter, ' ');
  }
  ReplaceChar(s, ':', settings.TimeSeparator);
  if (ePosition != kNone) s[ePosition] = !known ? ' ' : settings.UpperAmPm ? 'M' : 'm';
  return s;
}

}  // namespace chooser

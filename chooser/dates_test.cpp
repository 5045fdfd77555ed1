// SPDX-License-Identifier: MIT
// Day numbers against the standard library's calendar, DOS packed fields, validity rules, and
// the placing of fields into date and time pictures (· in comments stands for a blank).
#include "chooser/dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace chooser {
namespace {

namespace chr = std::chrono;

// Builds packed values for the tests, the reverse of UnpackDosDate. Nothing is masked or checked,
// so impossible months and days can be made on purpose: 1994, 13, 5 gives 14 << 9 | 13 << 5 | 5 =
// 7589. The year must lie in 1980 to 2107, the month in 0 to 15 and the day in 0 to 31, or the
// fields run into each other.
constexpr uint16_t PackDosDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// Seconds are halved into two-second units, so an odd second is lost: 21:07:58 packs as 43008 +
// 224 + 29 = 43261.
constexpr uint16_t PackDosTime(int hours, int minutes, int seconds) {
  return static_cast<uint16_t>((hours << 11) | (minutes << 5) | (seconds / 2));
}

// The day number of a date by the standard library's proleptic Gregorian calendar.
int32_t ReferenceDayNumber(int year, unsigned month, unsigned day) {
  // The conversion to sys_days needs a real date, so callers check that first.
  chr::sys_days date = chr::year(year) / chr::month(month) / chr::day(day);
  chr::sys_days origin = chr::year(1600) / chr::January / 1;
  return static_cast<int32_t>((date - origin).count());
}

TEST(Calendar, LeapYearsAndMonthLengths) {
  struct Case {
    uint16_t year;
    bool leap;
  };
  // The century years decide between the rules: 1900 and 2100 divide by 100 but not by 400, while
  // 1600, 2000 and 2400 divide by 400.
  for (Case c : {Case{2000, true}, Case{1900, false}, Case{2100, false}, Case{1600, true},
                 Case{1996, true}, Case{1994, false}, Case{2400, true}}) {
    EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(DaysInMonth(2, c.year), c.leap ? 29 : 28) << c.year;
  }
  // Indexed by month. The zeros at 0, 13 and 14 are the answer for months outside the year, and
  // February has 28 days because 1994 is not a leap year.
  const uint8_t lengths[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0, 0};
  for (uint16_t month = 0; month <= 14; ++month)
    EXPECT_EQ(DaysInMonth(month, 1994), lengths[month]) << month;
}

TEST(Calendar, ValidityRules) {
  struct Case {
    uint16_t day, month, year;
    bool valid;
  };
  // The last two rows use two-digit years under the default threshold of 1900: 96 means 1996, a
  // leap year, and 0 means 1900, which is not one.
  const Case cases[] = {
      {29, 2, 2000, true},  {29, 2, 1900, false},  {29, 2, 2100, false}, {28, 2, 2100, true},
      {30, 2, 2000, false}, {31, 4, 1994, false},  {31, 12, 3999, true}, {1, 1, 4000, false},
      {1, 1, 1600, true},   {31, 12, 1599, false}, {0, 1, 1994, false},  {1, 0, 1994, false},
      {1, 13, 1994, false}, {32, 1, 1994, false},  {29, 2, 96, true},    {29, 2, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateIsValid(c.day, c.month, c.year), c.valid)
        << c.day << "." << c.month << "." << c.year;
    // Validity is compared with kNoDate and not with 0, since 0 is the number of a real date, 1
    // January 1600.
    EXPECT_EQ(DayNumber(c.day, c.month, c.year) != kNoDate, c.valid)
        << c.day << "." << c.month << "." << c.year;
  }
}

TEST(Calendar, KnownDayNumbersAndWeekDays) {
  struct Case {
    uint16_t day, month, year;
    int32_t number;
    uint8_t weekDay;
  };
  // The rows for 1600 straddle the special case in DayNumber: 29 February is the last number it
  // returns directly, and 1 March is the first from the general formula, 0 + 0 + 2 / 5 + 1 + 59 =
  // 60.
  const Case cases[] = {
      {1, 1, 1600, 0, 6},         // a Saturday
      {31, 1, 1600, 30, 1},       //
      {1, 2, 1600, 31, 2},        //
      {29, 2, 1600, 59, 2},       //
      {1, 3, 1600, 60, 3},        //
      {1, 1, 1980, 138792, 2},    // the first DOS date, a Tuesday
      {1, 1, 2000, 146097, 6},    //
      {5, 1, 1994, 143910, 3},    // a Wednesday
      {31, 12, 2107, 185542, 6},  // the last DOS date
      {31, 12, 3999, kLastDayNumber, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayNumber(c.day, c.month, c.year), c.number)
        << c.day << "." << c.month << "." << c.year;
    EXPECT_EQ(WeekDay(c.number), c.weekDay) << c.number;
    EXPECT_EQ(SplitDayNumber(c.number), (DateParts{c.year, c.month, c.day})) << c.number;
  }
  EXPECT_EQ(DayNumber(1, 1, 80), 138792);  // two-digit years are 1900 to 1999
  DateSettings from1950;
  from1950.CenturyThreshold = 1950;
  // 1900 + 0 lies below 1950, so the year becomes 2000; 1980 on the next line does not, so it
  // stays.
  EXPECT_EQ(DayNumber(1, 1, 0, from1950), 146097);
  EXPECT_EQ(DayNumber(1, 1, 80, from1950), 138792);
}

TEST(Calendar, NoDateAndNumbersOutsideTheCalendar) {
  // The extreme values need the range test to come before the arithmetic: 4 * (n - 59) and n + 6
  // would overflow for INT32_MAX.
  for (int32_t n : {kNoDate, -2, INT32_MIN, kLastDayNumber + 1, INT32_MAX}) {
    EXPECT_EQ(SplitDayNumber(n), DateParts{}) << n;
    EXPECT_EQ(WeekDay(n), 7) << n;
  }
}

TEST(Calendar, EveryDayOfTheCalendarMatchesTheReferenceAndRoundTrips) {
  chr::sys_days day = chr::year(1600) / chr::January / 1;
  const chr::sys_days last = chr::year(3999) / chr::December / 31;
  // n simply counts along with the library's days, so the expected number does not depend on the
  // formula under test.
  for (int32_t n = 0; day <= last; ++n, day += chr::days(1)) {
    chr::year_month_day ymd(day);
    uint16_t y = static_cast<uint16_t>(static_cast<int>(ymd.year()));
    uint16_t m = static_cast<uint16_t>(static_cast<unsigned>(ymd.month()));
    uint16_t d = static_cast<uint16_t>(static_cast<unsigned>(ymd.day()));
    // ASSERT ends the test at the first mismatch; an error in the formula could otherwise print a
    // message for hundreds of thousands of days.
    ASSERT_EQ(DayNumber(d, m, y), n) << d << "." << m << "." << y;
    ASSERT_EQ(SplitDayNumber(n), (DateParts{y, m, d})) << n;
    // c_encoding also counts from 0 for Sunday to 6 for Saturday, so no conversion is needed.
    ASSERT_EQ(WeekDay(n), chr::weekday(day).c_encoding()) << n;
  }
  // The loop would not notice a constant that is too large, so its exact value is checked here.
  EXPECT_EQ(ReferenceDayNumber(3999, 12, 31), kLastDayNumber);
}

TEST(DosDateTime, EveryPackedDateOfTheDosRange) {
  // All 65536 packed values: the fields come out as stored, and exactly the real dates have a
  // day number.
  for (uint32_t packed = 0; packed <= 0xFFFF; ++packed) {
    // The counter is wider than the packed value because a 16-bit one would wrap from 0xFFFF to 0
    // and the loop would never end.
    DateParts p = UnpackDosDate(static_cast<uint16_t>(packed));
    ASSERT_EQ(p.year, 1980 + (packed >> 9));
    ASSERT_EQ(p.month, (packed >> 5) & 15);
    ASSERT_EQ(p.day, packed & 31);
    // ok() applies the month lengths and the leap rule, so 29 February 2100 does not count as
    // real.
    bool real = p.month >= 1 && p.month <= 12 && p.day >= 1 &&
                chr::year_month_day(chr::year(p.year), chr::month(p.month), chr::day(p.day)).ok();
    int32_t n = DayNumber(p.day, p.month, p.year);
    ASSERT_EQ(n != kNoDate, real) << p.day << "." << p.month << "." << p.year;
    if (real) {
      ASSERT_EQ(n, ReferenceDayNumber(p.year, p.month, p.day));
    }
  }
  EXPECT_EQ(UnpackDosDate(PackDosDate(1980, 1, 1)), (DateParts{1980, 1, 1}));
  EXPECT_EQ(UnpackDosDate(PackDosDate(2107, 12, 31)), (DateParts{2107, 12, 31}));
}

TEST(DosDateTime, PackedTimesDoubleTheSeconds) {
  EXPECT_EQ(UnpackDosTime(PackDosTime(21, 7, 58)), (TimeParts{21, 7, 58}));
  EXPECT_EQ(UnpackDosTime(0), (TimeParts{0, 0, 0}));
  // With all bits set, the seconds field is 31 and doubles to 62; the fields come out without a
  // range check.
  EXPECT_EQ(UnpackDosTime(0xFFFF), (TimeParts{31, 63, 62}));
}

TEST(Clock, SecondsOfTheDayAndBack) {
  EXPECT_EQ(SecondsOfDay(0, 0, 0), 0);
  EXPECT_EQ(SecondsOfDay(12, 0, 0), 43200);
  EXPECT_EQ(SecondsOfDay(23, 59, 59), 86399);
  EXPECT_EQ(SecondsOfDay(24, 0, 0), 0);
  EXPECT_EQ(SecondsOfDay(25, 1, 2), 3662);
  EXPECT_EQ(SecondsOfDay(23, 59, 62), 2);  // unchecked DOS fields wrap past midnight
  // Only the hours are reduced, 31 to 7. The sum is 29042, below a full day, so the final modulo
  // leaves it alone.
  EXPECT_EQ(SecondsOfDay(31, 63, 62), 7 * 3600 + 63 * 60 + 62);
  for (int32_t t = 0; t < kSecondsPerDay; ++t) {
    // The ranges are checked besides the round trip because SecondsOfDay also accepts unreduced
    // parts: 0:60:00 and 1:00:00 both give 3600.
    TimeParts p = SplitSeconds(t);
    ASSERT_LT(p.hours, 24);
    ASSERT_LT(p.minutes, 60);
    ASSERT_LT(p.seconds, 60);
    ASSERT_EQ(SecondsOfDay(p.hours, p.minutes, p.seconds), t);
  }
  // The result is the same as for midnight, so a caller that must tell them apart has to test the
  // count itself.
  for (int32_t t : {kNoTime, -7, kSecondsPerDay, INT32_MAX})
    EXPECT_EQ(SplitSeconds(t), TimeParts{}) << t;
}

struct DateCase {
  std::string_view picture;
  int32_t dayNumber;
  std::string_view text;
};

TEST(DatePicture, PlacesFieldsByTheCaseOfTheirLetters) {
  const int32_t jan5 = DayNumber(5, 1, 1994);
  const int32_t dec3 = DayNumber(3, 12, 1993);
  const int32_t sep21 = DayNumber(21, 9, 2005);
  // In the first row the month 1 fills only the right position of "Mm" and the capital turns into
  // a blank; "dd" gets a zero, and "yy" keeps the last two digits of 1994. The "January" row
  // depends on names being placed after the numbers: otherwise its "y" would be taken for a year
  // field and overwritten with "4".
  const DateCase cases[] = {
      {"Mm/dd/yy", jan5, " 1/05/94"},
      {"mm/dd/yy", jan5, "01/05/94"},
      {"Mm/dd/yy", dec3, "12/03/93"},
      {"Mm/dd/yy", kNoDate, "  /  /  "},
      {"Mm/dd/yy", kLastDayNumber + 1, "  /  /  "},
      {"MM/DD/YY", jan5, " 1/ 5/94"},
      {"Mm/Dd/yyyy", DayNumber(1, 1, 2000), " 1/ 1/2000"},
      {"yy", DayNumber(1, 1, 2000), "00"},
      {"y", sep21, "5"},
      {"yyyyyy", jan5, "001994"},
      {"dd.mm.yyyy", sep21, "21.09.2005"},
      {"M/m", jan5, "M/1"},      // the field holds the first lower-case letter
      {"mm/mm", jan5, "01/mm"},  // later runs of the letter are left alone
      {"MM", dec3, "12"},
      {"nnn", jan5, "Jan"},
      {"NNN", jan5, "JAN"},
      {"nnnnnnnnn", jan5, "January  "},
      {"Nnnnnnnnnnnnn", sep21, "September    "},
      {"www, dd nnn yyyy", jan5, "Wed, 05 Jan 1994"},
      {"WWWWWWWWW", DayNumber(1, 1, 1980), "TUESDAY  "},
      {"www nnn", kNoDate, "       "},
      {"Date: Mm/dd/yy", jan5, "Date:  1/05/94"},  // the D of "Date" is another run
      {"", jan5, ""},
  };
  for (const DateCase& c : cases)
    EXPECT_EQ(FormatDate(c.picture, c.dayNumber), c.text) << c.picture << " " << c.dayNumber;
}

TEST(DatePicture, InvalidDosFieldsShowOnlyBlanksAndSeparators) {
  struct Case {
    uint16_t packed;
    std::string_view text;
  };
  // Follows the path from packed value to text. An impossible date becomes kNoDate in DayNumber,
  // and FormatDate then blanks the field letters but keeps the slashes.
  const Case cases[] = {
      {PackDosDate(1980, 1, 1), " 1/01/80"},  {PackDosDate(2107, 12, 31), "12/31/07"},
      {PackDosDate(2000, 2, 29), " 2/29/00"}, {PackDosDate(1994, 0, 5), "  /  /  "},
      {PackDosDate(1994, 13, 5), "  /  /  "}, {PackDosDate(1994, 15, 5), "  /  /  "},
      {PackDosDate(1994, 1, 0), "  /  /  "},  {PackDosDate(1994, 2, 30), "  /  /  "},
      {PackDosDate(2100, 2, 29), "  /  /  "}, {PackDosDate(1996, 4, 31), "  /  /  "},
  };
  for (const Case& c : cases) {
    DateParts p = UnpackDosDate(c.packed);
    EXPECT_EQ(FormatDate("Mm/dd/yy", DayNumber(p.day, p.month, p.year)), c.text)
        << p.day << "." << p.month << "." << p.year;
  }
}

TEST(DatePicture, SettingsChangeSeparatorAndNames) {
  DateSettings settings;
  settings.DateSeparator = '-';
  settings.MonthNames[0] = "Janvier";
  // Index 3 is Wednesday in WeekDay's numbering, the weekday of 5 January 1994; month names are
  // indexed by month - 1.
  settings.DayNames[3] = "Mercredi";
  int32_t jan5 = DayNumber(5, 1, 1994);
  EXPECT_EQ(FormatDate("Mm/dd/yy", jan5, settings), " 1-05-94");
  EXPECT_EQ(FormatDate("wwwwwwww nnnnnnn", jan5, settings), "Mercredi Janvier");
  EXPECT_EQ(FormatDate("Mm/dd/yy", kNoDate, settings), "  -  -  ");
}

TEST(DatePicture, PicturesAndResultsHoldAtMost40Characters) {
  // The picture has 43 characters. Cutting it to 40 happens before the fields are filled, so "dd"
  // survives as the last two and "/mm" is lost.
  std::string picture = std::string(38, 'x') + "dd/mm";
  PictureString text = FormatDate(picture, DayNumber(5, 1, 1994));
  EXPECT_EQ(text, std::string(38, 'x') + "05");
}

struct TimeCase {
  std::string_view picture;
  int32_t seconds;
  std::string_view text;
};

constexpr int32_t At(int hours, int minutes, int seconds = 0) {
  return hours * 3600 + minutes * 60 + seconds;
}

TEST(TimePicture, TwelveAndTwentyFourHourPictures) {
  // The am/pm letter is chosen from the 24-hour value before the hours are reduced: 21 gives "p"
  // and then 9, 0 gives "a" and then 12, and 12 stays 12 with "p". Seconds without a field are
  // dropped, not rounded, so 11:59:58 shows 11:59.
  const TimeCase cases[] = {
      {"Hh:mmt", At(21, 7), " 9:07p"},
      {"Hh:mmt", At(0, 30), "12:30a"},
      {"Hh:mmt", At(0, 0), "12:00a"},
      {"Hh:mmt", At(12, 0), "12:00p"},
      {"Hh:mmt", At(11, 59, 58), "11:59a"},
      {"Hh:mmt", At(13, 0), " 1:00p"},
      {"Hh:mmt", At(23, 59, 59), "11:59p"},
      {"Hh:mmt", At(10, 30), "10:30a"},
      {"hh:mm", At(21, 7), "21:07"},
      {"hh:mm", At(0, 5), "00:05"},
      {"Hh:mm", At(0, 5), " 0:05"},
      {"Hh:mm te", At(9, 5), " 9:05 am"},
      {"Hh:mm te", At(12, 45), "12:45 pm"},
      {"hh:mm:ss", At(23, 59, 58), "23:59:58"},
      {"Hh:mm:Ss", At(1, 2, 3), " 1:02: 3"},
      {"hh:mm e", At(21, 7), "21:07 e"},  // without a t, e means nothing
      {"Hh:mmT", At(21, 7), "21:07T"},    // only a lower-case t makes the 12-hour clock
      {"hh:mm", kNoTime, "  :  "},
      {"Hh:mmt", kNoTime, "  :   "},
      {"Hh:mm te", kSecondsPerDay, "  :     "},
  };
  for (const TimeCase& c : cases)
    EXPECT_EQ(FormatTime(c.picture, c.seconds), c.text) << c.picture << " " << c.seconds;
}

TEST(TimePicture, UpperAmPmAndSeparator) {
  DateSettings settings;
  settings.UpperAmPm = true;
  settings.TimeSeparator = '.';
  EXPECT_EQ(FormatTime("Hh:mmt", At(21, 7), settings), " 9.07P");
  // The setting raises both the letter put for t and the "M" put for e. That "M" is written last,
  // after the minutes, so it cannot be mistaken for a minutes field.
  EXPECT_EQ(FormatTime("Hh:mm te", At(9, 5), settings), " 9.05 AM");
  EXPECT_EQ(FormatTime("hh:mm", kNoTime, settings), "  .  ");
}

TEST(TimePicture, DosTimesThroughTheListPicture) {
  struct Case {
    uint16_t packed;
    std::string_view text;
  };
  const Case cases[] = {{PackDosTime(21, 7, 0), " 9:07p"},
                        {PackDosTime(0, 0, 0), "12:00a"},
                        {PackDosTime(23, 59, 58), "11:59p"},
                        {PackDosTime(12, 30, 10), "12:30p"}};
  for (const Case& c : cases) {
    TimeParts p = UnpackDosTime(c.packed);
    // The message casts the parts to int because a uint8_t would be printed as a character.
    EXPECT_EQ(FormatTime("Hh:mmt", SecondsOfDay(p.hours, p.minutes, p.seconds)), c.text)
        << int(p.hours) << ":" << int(p.minutes);
  }
}

}  // namespace
}  // namespace chooser

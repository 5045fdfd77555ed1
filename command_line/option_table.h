// SPDX-License-Identifier: MIT
// A program's command line read against a table of its options, so that a program says its
// options once, in one table, with what each takes and what it does. An option has a long
// name ("--rows") and maybe another spelling ("-h"); one that takes a value is given as
// "--rows N" or "--rows=N". Every other argument is an operand: "-" is one, and so is every
// argument after "--". Each option may be given once. What is wrong is said in one line, for
// the program to print before its usage.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace command_line {

struct Option {
  std::string_view name;       // "--rows"
  std::string_view alias;      // another spelling, such as "-h"; empty for none
  std::string_view valueName;  // the value's name in the help ("N"); empty: the option takes none
  std::string_view help;       // what it does, for the help; '\n' between its lines
  // Takes the option with its value (empty for an option that takes none): answers empty when
  // it is taken, else what is wrong, which is said after the option as it was given
  // ("must be a number from 25 to 255, not 10").
  std::function<std::string(std::string_view value)> take;
};

// Takes an operand: answers empty when it is taken, else the whole line of what is wrong.
using OperandFunction = std::function<std::string(std::string_view operand)>;

// Reads the arguments (the program's, without its name) in order, giving each option to its
// table entry and each operand to operand, and stops at the first that is wrong. Answers empty
// when every argument was taken, else the line that says what is wrong: an unknown option,
// a value missing or given to an option that takes none, an option given twice, or what take
// or operand answered.
std::string ReadArguments(std::span<const std::string_view> arguments,
                          std::span<const Option> options, const OperandFunction& operand);

// The table entry of an option spelled as given (its name or its other spelling, without any
// "=VALUE"); null when the table has none.
const Option* FindOption(std::span<const Option> options, std::string_view spelling);

// The help of the options, a line or more each: two spaces, the option's spellings and value
// name, then its help from column 17 (on a line of its own when the spellings are longer).
std::string OptionHelp(std::span<const Option> options);

// What is wrong when an option that goes alone (such as --help) was given, as name, with other
// arguments: "--help takes no other arguments"; empty when it was not given or is alone.
std::string GoesAlone(std::span<const std::string_view> arguments, std::string_view name,
                      bool given);

// The entry of an option that takes no value and sets flag.
Option Flag(std::string_view name, std::string_view alias, std::string_view help, bool& flag);

// The entry of an option that takes a whole number from min to max (TakeNumber) and sets number.
Option Number(std::string_view name, std::string_view valueName, std::string_view help, int min,
              int max, int& number);

// The take of a program's one operand: it sets operand; an empty one answers empty, a second
// one secondPrefix and the operand ("FILE is an empty name", "a second FILE: "). The messages
// are given whole, so that each stays one string in the program.
OperandFunction OneOperand(std::string_view empty, std::string_view secondPrefix,
                           std::string& operand);

// A take for numbers: a whole decimal number from min to max sets number and answers empty;
// anything else answers "must be a number from MIN to MAX, not VALUE".
std::string TakeNumber(std::string_view value, int min, int max, int& number);

// A take for one of a few words: the word's index in words sets index and answers empty;
// anything else answers "must be one of A, B, C, not VALUE".
std::string TakeWord(std::string_view value, std::span<const std::string_view> words, int& index);

// The entry of an option that takes one of a few words (TakeWord) and sets choice, an
// enumeration whose values are the words' indices.
template <typename Enum>
Option Choice(std::string_view name, std::string_view valueName, std::string_view help,
              std::span<const std::string_view> words, Enum& choice) {
  return {name, "", valueName, help, [words, &choice](std::string_view value) {
            int index = 0;
            std::string error = TakeWord(value, words, index);
            if (error.empty()) choice = static_cast<Enum>(index);
            return error;
          }};
}

}  // namespace command_line

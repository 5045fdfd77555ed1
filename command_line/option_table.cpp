// SPDX-License-Identifier: MIT
// Reading a command line against a table of options, and the help of the table.
#include "command_line/option_table.h"

#include <charconv>
#include <set>

#include "command_line/shown_name.h"

namespace command_line {
namespace {

// Reading is one pass from left to right: each option is looked up in the table and its value
// handed to the entry's take, which writes straight into a variable of the caller. Flag, Number
// and OneOperand build such callbacks around references, so those variables must outlive the table
// or callback. Errors travel back as strings, empty meaning success, and the first one ends the
// pass, while what earlier arguments set stays set.
constexpr size_t kHelpColumn = 16;  // 0-based: the help starts in column 17

}  // namespace

const Option* FindOption(std::span<const Option> options, std::string_view spelling) {
  for (const Option& option : options)
    if (spelling == option.name || (!option.alias.empty() && spelling == option.alias))
      return &option;
  return nullptr;
}

std::string ReadArguments(std::span<const std::string_view> arguments,
                          std::span<const Option> options, const OperandFunction& operand) {
  // Keyed by the table entry, not the spelling, so a name followed by its alias counts as given
  // twice.
  std::set<const Option*> given;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--") {
      for (++i; i < arguments.size(); ++i)
        if (std::string error = operand(arguments[i]); !error.empty()) return error;
      break;
    }
    if (!argument.starts_with("-") || argument == "-") {
      if (std::string error = operand(argument); !error.empty()) return error;
      continue;
    }
    const size_t equals = argument.find('=');
    // Without a '=' equals is npos and substr takes the whole argument; only the first '=' splits,
    // so "--x=a=b" has the value "a=b".
    const std::string_view spelling = argument.substr(0, equals);
    const Option* option = FindOption(options, spelling);
    if (option == nullptr) return "unknown option " + ShownName(spelling);
    const std::string named(spelling);
    if (!given.insert(option).second) return named + " is given twice";
    std::string_view value;
    if (option->valueName.empty()) {
      if (equals != std::string_view::npos) return named + " takes no value";
    } else if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is the value whatever it looks like, even "--"; advancing i keeps the
      // loop from reading it again.
      value = arguments[++i];
    }
    // Catches "--rows=", an empty next argument and "--rows" as the last argument alike.
    if (!option->valueName.empty() && value.empty()) return named + " needs a value";
    if (const std::string error = option->take(value); !error.empty())
      return std::string(named).append(" ").append(error);
  }
  return {};
}

std::string OptionHelp(std::span<const Option> options) {
  std::string help;
  for (const Option& option : options) {
    std::string line = "  ";
    if (!option.alias.empty()) line.append(option.alias).append(", ");
    line.append(option.name);
    if (!option.valueName.empty()) line.append(" ").append(option.valueName);
    // "  --rows N" is 10 characters and gets padded to 16; at 16 or more the resize below would
    // cut the spellings or leave no gap before the help.
    if (line.size() >= kHelpColumn) {
      help += line + "\n";
      line.clear();
    }
    std::string_view text = option.help;
    for (;;) {
      const size_t end = text.find('\n');
      // On later rounds line is empty, so this makes the whole indent.
      line.resize(kHelpColumn, ' ');
      line.append(text.substr(0, end));
      help += line + "\n";
      line.clear();
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }
  return help;
}

std::string GoesAlone(std::span<const std::string_view> arguments, std::string_view name,
                      bool given) {
  if (!given || arguments.size() <= 1) return {};
  return std::string(name) + " takes no other arguments";
}

Option Flag(std::string_view name, std::string_view alias, std::string_view help, bool& flag) {
  return {name, alias, "", help, [&flag](std::string_view) {
            flag = true;
            return std::string();
          }};
}

Option Number(std::string_view name, std::string_view valueName, std::string_view help, int min,
              int max, int& number) {
  return {name, "", valueName, help, [min, max, &number](std::string_view value) {
            return TakeNumber(value, min, max, number);
          }};
}

OperandFunction OneOperand(std::string_view empty, std::string_view secondPrefix,
                           std::string& operand) {
  return [empty, secondPrefix, &operand](std::string_view given) {
    if (given.empty()) return std::string(empty);
    // A non-empty operand is the only sign that one was taken, so the caller's string must start
    // empty.
    if (!operand.empty()) return std::string(secondPrefix).append(ShownName(given));
    operand = given;
    return std::string();
  };
}

std::string TakeNumber(std::string_view value, int min, int max, int& number) {
  int parsed = 0;
  // from_chars accepts no leading blank or '+' and reports overflow; comparing end refuses
  // trailing text such as "12x". number changes only after all checks pass.
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
  if (error == std::errc() && end == value.data() + value.size() && parsed >= min &&
      parsed <= max) {
    number = parsed;
    return {};
  }
  return "must be a number from " + std::to_string(min) + " to " + std::to_string(max) + ", not " +
         ShownName(value);
}

std::string TakeWord(std::string_view value, std::span<const std::string_view> words, int& index) {
  std::string list;
  for (size_t i = 0; i < words.size(); ++i) {
    if (value == words[i]) {
      index = static_cast<int>(i);
      return {};
    }
    // Words are gathered while searching, so the list is complete exactly when none matched.
    list.append(i == 0 ? "" : ", ").append(words[i]);
  }
  return std::string("must be one of ").append(list).append(", not ").append(ShownName(value));
}

}  // namespace command_line

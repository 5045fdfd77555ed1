// SPDX-License-Identifier: MIT
// The command codes of the system: what a key or key sequence means once the key mapper has
// looked it up. Codes are 8 bits in a key binding table and 16 bits where a command is
// returned or stored (a window's last command).
#pragma once

#include <cstdint>
#include <string_view>

namespace input {

using CommandCode = uint16_t;

constexpr CommandCode CmdNone = 0;         // an unbound key or sequence, not a lone character
constexpr CommandCode CmdChar = 1;         // a lone unbound printable character
constexpr CommandCode CmdSelect = 3;       // Enter
constexpr CommandCode CmdQuit = 4;         // Esc
constexpr CommandCode CmdError = 5;        // set by a keyed window, never by the key mapper
constexpr CommandCode CmdMouseSelect = 6;  // the left mouse button's key word
constexpr CommandCode CmdCtrlKH = 7;       // Ctrl-K Ctrl-H
constexpr CommandCode CmdHome = 8;         // Home, Ctrl-Q Ctrl-R
constexpr CommandCode CmdEnd = 9;          // End, Ctrl-Q Ctrl-C
constexpr CommandCode CmdLeft = 10;        // Left, Ctrl-S
constexpr CommandCode CmdRight = 11;       // Right, Ctrl-D
constexpr CommandCode CmdUp = 12;          // Up, Ctrl-E, Ctrl-W
constexpr CommandCode CmdDown = 13;        // Down, Ctrl-X, Ctrl-Z
constexpr CommandCode CmdPageUp = 18;      // PgUp, Ctrl-R
constexpr CommandCode CmdPageDown = 19;    // PgDn, Ctrl-C
constexpr CommandCode CmdDelKey = 25;      // Del, -
constexpr CommandCode CmdInsKey = 30;      // Ins
constexpr CommandCode CmdHelp = 31;        // F1
constexpr CommandCode CmdCtrlKB = 81;      // Ctrl-K Ctrl-B, F7
constexpr CommandCode CmdCtrlKK = 82;      // Ctrl-K Ctrl-K, F8
constexpr CommandCode CmdCtrlEnter = 84;   // Ctrl-J (Ctrl-Enter)
constexpr CommandCode CmdSpaceKey = 119;   // Space, +

// The name of a command code ("CmdSelect"), or "" for a code the system never produces.
constexpr std::string_view CommandName(CommandCode code) {
  switch (code) {
    case CmdNone:
      return "CmdNone";
    case CmdChar:
      return "CmdChar";
    case CmdSelect:
      return "CmdSelect";
    case CmdQuit:
      return "CmdQuit";
    case CmdError:
      return "CmdError";
    case CmdMouseSelect:
      return "CmdMouseSelect";
    case CmdCtrlKH:
      return "CmdCtrlKH";
    case CmdHome:
      return "CmdHome";
    case CmdEnd:
      return "CmdEnd";
    case CmdLeft:
      return "CmdLeft";
    case CmdRight:
      return "CmdRight";
    case CmdUp:
      return "CmdUp";
    case CmdDown:
      return "CmdDown";
    case CmdPageUp:
      return "CmdPageUp";
    case CmdPageDown:
      return "CmdPageDown";
    case CmdDelKey:
      return "CmdDelKey";
    case CmdInsKey:
      return "CmdInsKey";
    case CmdHelp:
      return "CmdHelp";
    case CmdCtrlKB:
      return "CmdCtrlKB";
    case CmdCtrlKK:
      return "CmdCtrlKK";
    case CmdCtrlEnter:
      return "CmdCtrlEnter";
    case CmdSpaceKey:
      return "CmdSpaceKey";
    default:
      return "";
  }
}

}  // namespace input

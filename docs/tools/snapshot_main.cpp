// SPDX-License-Identifier: MIT
// termshow-snapshot: the README's pictures of the program, made by the program itself. It runs
// TERMSHOW on the headless machine with drive C: rooted at a folder and started in one of its
// folders, types the keys given, and writes the screen as it is when the program next waits
// for a key, as a PNG drawn with the 8x16 console font.
//
//     termshow-snapshot ROOT START ROWS OUT.png KEY...
//
// Keys are names: esc, enter, up, down, home, end, pgup, pgdn, or one character.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "app/termshow.h"
#include "command_line/shown_name.h"
#include "platform/machine.h"
#include "platform/pc/key_words.h"
#include "platform/terminal/headless_front_end.h"
#include "render/font_lookup.h"
#include "render/screen_picture.h"

namespace {

uint16_t KeyWord(const std::string& name) {
  using namespace platform::key;
  static const std::map<std::string, uint16_t> kNamed = {
      {"esc", kEsc},   {"enter", kEnter}, {"up", kUp},       {"down", kDown},
      {"home", kHome}, {"end", kEnd},     {"pgup", kPageUp}, {"pgdn", kPageDown}};
  if (auto it = kNamed.find(name); it != kNamed.end()) return it->second;
  return name.size() == 1 ? KeyWordForChar(name[0]) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: termshow-snapshot ROOT START ROWS OUT.png KEY...\n");
    return 2;
  }
  render::Cp437Glyphs glyphs;
  int missing = 0;
  std::string error;
  if (!render::LoadCp437Font(render::kDefaultFontPath, &glyphs, &missing, &error)) {
    std::fprintf(stderr, "termshow-snapshot: %s\n", error.c_str());
    return 1;
  }
  platform::HeadlessFrontEnd front;
  for (int i = 5; i < argc; ++i) {
    uint16_t key = KeyWord(argv[i]);
    if (key == 0) {
      std::fprintf(stderr, "termshow-snapshot: unknown key '%s'\n",
                   command_line::ShownName(argv[i]).c_str());
      return 2;
    }
    front.Pause().Key(key);
  }
  const std::string out = argv[4];
  bool written = false;
  front.Pause().Then([&](platform::Pc& machine) {
    std::ofstream(out, std::ios::binary)
        << render::ScreenPng(render::PaintScreen(platform::CaptureFrame(machine), glyphs));
    written = true;
    machine.Halt(0);
  });
  platform::MachineConfig config;
  config.rows = static_cast<uint16_t>(std::atoi(argv[3]));
  config.dos.driveRoot = argv[1];
  config.dos.startDirectory = argv[2];
  platform::Machine machine(front, config);
  app::RunTermshow(machine);
  if (!written) {
    std::fprintf(stderr, "termshow-snapshot: the program ended before the keys were typed\n");
    return 1;
  }
  return 0;
}

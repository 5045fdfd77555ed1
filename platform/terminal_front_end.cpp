// Placeholder until the terminal front end lands: refuses to run.
#include "platform/terminal_front_end.h"

namespace platform {

// Stands in for a front end with no working one behind it: Open yields only an error and null, and
// the other members have empty or zero-value bodies.
struct TerminalFrontEnd::State {};

// error must not be null.
std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::Open(std::string* error) {
  *error = "no terminal front end yet";
  return nullptr;
}
TerminalFrontEnd::~TerminalFrontEnd() = default;
MachineConfig TerminalFrontEnd::MachineSetup() const {
  return {};
}
void TerminalFrontEnd::Restore() {}
void TerminalFrontEnd::Present(const Machine&) {}
void TerminalFrontEnd::PumpInput(Machine&, int) {}
void TerminalFrontEnd::Bell() {}
uint64_t TerminalFrontEnd::NowMs() {
  return 0;
}
void TerminalFrontEnd::Sleep(uint32_t) {}

}  // namespace platform

// SPDX-License-Identifier: MIT
// DOS error numbers and the result types of the emulated DOS services: every service answers
// success or a DOS error number (the carry flag and AX of the real call), never an exception.
#pragma once

#include <cstdint>
#include <utility>

namespace platform {

namespace dos_error {
constexpr uint16_t kNone = 0;
constexpr uint16_t kInvalidFunction = 1;
constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kInvalidHandle = 6;
constexpr uint16_t kInvalidAccessCode = 12;
constexpr uint16_t kInvalidDrive = 15;
constexpr uint16_t kNoMoreFiles = 18;
}  // namespace dos_error

// The answer of a service without a value: 0 for success, else the DOS error number.
struct DosResult {
  uint16_t error = dos_error::kNone;

  bool Ok() const { return error == dos_error::kNone; }
};

// The answer of a service with a value: the value is meaningful only when Ok().
template <typename T>
struct DosValue {
  T value{};
  uint16_t error = dos_error::kNone;

  bool Ok() const { return error == dos_error::kNone; }
  static DosValue Failure(uint16_t dosError) { return DosValue{T{}, dosError}; }
  static DosValue Success(T v) { return DosValue{std::move(v), dos_error::kNone}; }
};

}  // namespace platform

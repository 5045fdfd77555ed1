// SPDX-License-Identifier: MIT
// Test support: the corpus's MANIFEST.tsv, one row a file, each field found by the name its
// column has in the first line (local_name, has_sauce, sauce_width, ...).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ManifestRow {
  std::map<std::string, std::string> fields;
  // The row's field in the named column; empty when it has none.
  std::string operator[](const std::string& column) const {
    const auto found = fields.find(column);
    return found == fields.end() ? std::string() : found->second;
  }
};

// The rows of corpus/MANIFEST.tsv; none when there is no manifest.
std::vector<ManifestRow> ReadManifest(const std::filesystem::path& corpus);

}  // namespace testsupport

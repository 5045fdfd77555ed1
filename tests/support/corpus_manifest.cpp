// SPDX-License-Identifier: MIT
// Reading the corpus's manifest: tab-separated fields under a line of column names.
#include "tests/support/corpus_manifest.h"

#include <fstream>
#include <sstream>

namespace testsupport {
namespace {

// Empty fields between tabs are kept, so later ones stay under their columns, but a tab at the
// very end adds no field and an empty line gives none.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '\t');)
    fields.push_back(field);
  return fields;
}

}  // namespace

std::vector<ManifestRow> ReadManifest(const std::filesystem::path& corpus) {
  std::vector<ManifestRow> rows;
  std::ifstream manifest(corpus / "MANIFEST.tsv");
  std::string line;
  // A manifest that cannot be opened fails here too, and gives no rows.
  if (!std::getline(manifest, line)) return rows;
  const std::vector<std::string> columns = Fields(line);
  while (std::getline(manifest, line)) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.empty()) continue;
    ManifestRow row;
    // Surplus fields are dropped; columns the line does not reach stay unset and read as empty.
    for (size_t i = 0; i < fields.size() && i < columns.size(); ++i)
      row.fields[columns[i]] = fields[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace testsupport

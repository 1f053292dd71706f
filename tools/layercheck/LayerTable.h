#pragma once
// The table of which folder may include which (tools/layers.txt) and the check of a source tree against it.

#include <filesystem>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace layercheck {

class LayerTable {
 public:
  // One row per line, "folder: allowed allowed ..."; '#' starts a comment. Malformed lines and repeated
  // folders are listed in `errors`.
  static LayerTable Parse(std::istream& in, std::vector<std::string>& errors);

  // The longest folder of the table that holds `path` (a path from the repository root), if any.
  std::optional<std::string> Owner(const std::string& path) const;
  // A folder may include itself and what its row lists; a listed folder stands for every folder under it.
  bool Allows(const std::string& from, const std::string& to) const;
  // The first components of the table's folders ("client", "platform", ...): where sources are checked.
  std::vector<std::string> Roots() const;

 private:
  std::map<std::string, std::vector<std::string>> rows_;
};

// Every source file under the table's roots, and each of its quoted includes that names a file of the
// repository, checked against the table. One line per problem: "file:line: ...".
std::vector<std::string> CheckTree(const std::filesystem::path& root, const LayerTable& table);

}  // namespace layercheck

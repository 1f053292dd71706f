/*
 * Parses the folder table and checks a source tree against it. Parse fills a map from each folder
 * to the folders it may include, and the queries only read that map. CheckTree collects source
 * files under the table's roots, finds the owner of each file and of each file it includes, and
 * asks Allows about the pair.
 */
#include "tools/layercheck/LayerTable.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace layercheck {
namespace {

// The character after the prefix must be a slash: client/net holds client/net/Join.cpp but not
// client/netx/A.h, where index 10 is 'x'. The size test keeps that index inside the path.
bool Holds(const std::string& folder, const std::string& path) {
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

std::string FirstComponent(const std::string& path) {
  return path.substr(0, path.find('/'));
}

bool IsSource(const std::filesystem::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".inc";
}

}  // namespace

LayerTable LayerTable::Parse(std::istream& in, std::vector<std::string>& errors) {
  LayerTable table;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Comments go before the colon is looked for, so a colon inside one cannot turn the line into
    // a row.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const auto colon = line.find(':');
    std::istringstream head(line.substr(0, colon));
    std::string folder;
    std::string extra;
    // A second word lands in `extra` and marks the line as malformed; with just one word it stays
    // empty.
    head >> folder >> extra;
    if (colon == std::string::npos || folder.empty() || !extra.empty() || folder.back() == '/') {
      errors.push_back("line " + std::to_string(number) + ": expected \"folder: allowed ...\"");
      continue;
    }
    if (table.rows_.count(folder)) {
      errors.push_back("line " + std::to_string(number) + ": " + folder + " is listed twice");
      continue;
    }
    std::istringstream rest(line.substr(colon + 1));
    // The row is created even when nothing follows the colon, so "protocol:" makes a known folder
    // that may include only itself.
    auto& allowed = table.rows_[folder];
    for (std::string to; rest >> to;)
      allowed.push_back(to);
  }
  return table;
}

std::optional<std::string> LayerTable::Owner(const std::string& path) const {
  std::optional<std::string> best;
  for (const auto& [folder, allowed] : rows_) {
    // Nested folders can both hold a path, as client and client/net do for client/net/Join.cpp;
    // the longer one wins.
    if (Holds(folder, path) && (!best || folder.size() > best->size())) best = folder;
  }
  return best;
}

// Only the exact row of `from` counts, so client/core gains nothing from what client lists.
// Listing client/core does not permit client either, since matching runs downwards only.
bool LayerTable::Allows(const std::string& from, const std::string& to) const {
  if (from == to) return true;
  const auto row = rows_.find(from);
  if (row == rows_.end()) return false;
  return std::any_of(row->second.begin(), row->second.end(),
                     [&](const std::string& a) { return Holds(a, to); });
}

std::vector<std::string> LayerTable::Roots() const {
  // The set merges client/core and client/net into one client, so no tree is walked twice.
  std::set<std::string> roots;
  for (const auto& [folder, allowed] : rows_)
    roots.insert(FirstComponent(folder));
  return {roots.begin(), roots.end()};
}

std::vector<std::string> CheckTree(const std::filesystem::path& root, const LayerTable& table) {
  namespace fs = std::filesystem;
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> problems;
  std::vector<fs::path> files;
  for (const std::string& top : table.Roots()) {
    // A root missing on disk is skipped, as the directory iterator would throw on it.
    if (!fs::is_directory(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
    }
  }
  // Directory iteration has no specified order; sorting keeps the report the same between runs.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // Table folders are relative and use forward slashes, so the file name is brought to that form
    // before the lookup.
    const std::string name = fs::relative(file, root).generic_string();
    const auto owner = table.Owner(name);
    if (!owner) {
      problems.push_back(name + ": in no folder of the table");
      continue;
    }
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch match;
      if (!std::regex_search(line, match, kInclude)) continue;
      const std::string included = match[1].str();
      // Includes beside the file, and headers that are not ours, are no layer's business.
      if (included.find('/') == std::string::npos || !fs::is_regular_file(root / included)) continue;
      // An included file that no row holds is judged by its first component:
      // platform/engine/Orphan.h counts as platform, which a row listing platform permits.
      const std::string to = table.Owner(included).value_or(FirstComponent(included));
      if (!table.Allows(*owner, to)) {
        problems.push_back(name + ":" + std::to_string(number) + ": includes \"" + included +
                           "\": " + *owner + " may not include " + to);
      }
    }
  }
  return problems;
}

}  // namespace layercheck

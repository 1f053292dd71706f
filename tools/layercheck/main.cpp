// tp-layer-check ROOT [TABLE]: checks the includes of the source tree at ROOT against the table of which
// folder may include which (ROOT/tools/layers.txt by default). Prints one line per problem; the exit
// status is 0 when there is none.
#include <fstream>
#include <iostream>

#include "tools/layercheck/LayerTable.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: tp-layer-check ROOT [TABLE]\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::filesystem::path tablePath = argc == 3 ? argv[2] : root / "tools" / "layers.txt";
  std::ifstream in(tablePath);
  if (!in) {
    std::cerr << tablePath.string() << ": cannot be read\n";
    return 2;
  }
  std::vector<std::string> errors;
  const auto table = layercheck::LayerTable::Parse(in, errors);
  for (const auto& e : errors)
    std::cerr << tablePath.string() << ": " << e << "\n";
  if (!errors.empty()) return 2;
  const auto problems = layercheck::CheckTree(root, table);
  for (const auto& p : problems)
    std::cerr << p << "\n";
  if (!problems.empty()) {
    std::cerr << problems.size() << " include(s) cross a layer the wrong way; the table is "
              << tablePath.string() << "\n";
    return 1;
  }
  return 0;
}

#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "protocol/fairness/ShuffleProof.h"

namespace protocol::fairness {

// The "open" array of a proof and of a seat's own openings: `{pos, card, salt}` items.
class OpeningsJson {
 public:
  static nlohmann::json Write(const std::vector<ShuffleProof::Opening>& openings) {
    nlohmann::json open = nlohmann::json::array();
    for (const auto& o : openings)
      open.push_back({{"pos", o.position}, {"card", o.card}, {"salt", o.salt}});
    return open;
  }
  // Throws (nlohmann's exceptions, std::out_of_range) on an item that is not an opening.
  static std::vector<ShuffleProof::Opening> Read(const nlohmann::json& open) {
    if (!open.is_array()) throw std::invalid_argument("open");
    std::vector<ShuffleProof::Opening> out;
    for (const auto& o : open) {
      const int card = o.at("card").get<int>();
      if (card < 0 || card >= kDeckCards) throw std::out_of_range("card");
      out.push_back({o.at("pos").get<int>(), static_cast<CardIndex>(card), o.at("salt").get<std::string>()});
    }
    return out;
  }
};

}  // namespace protocol::fairness

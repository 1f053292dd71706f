/*
 * Writes a shuffle proof as JSON, reads it back and derives the copy without secret and deck.
 * ToJson and FromJson must agree on the key names, and the two store-only fields are simply absent
 * when empty, so a public copy survives the round trip too. Every read failure becomes nullopt
 * with a reason.
 */
#include "protocol/fairness/ShuffleProof.h"

#include <nlohmann/json.hpp>

#include "protocol/fairness/OpeningsJson.h"

namespace protocol::fairness {

using json = nlohmann::json;

ShuffleProof ShuffleProof::Public() const {
  ShuffleProof out = *this;
  out.secret.clear();
  out.deck.clear();
  return out;
}

// Cards go round the table one at a time, so position k belongs to dealt[k % seats]. With dealt
// {2, 0, 1}, seat 0 gets positions 1, 4 and 7. An empty dealt never enters the loop, so there is
// no modulo by zero.
std::vector<int> ShuffleProof::PositionsOf(const std::vector<int>& dealt, int seat) {
  std::vector<int> out;
  const int seats = static_cast<int>(dealt.size());
  for (int k = 0; k < seats * kCardsPerSeat; ++k) {
    if (dealt[static_cast<std::size_t>(k % seats)] == seat) out.push_back(k);
  }
  return out;
}

std::string ShuffleProof::ToJson() const {
  json j = {{"v", kVersion},    {"hand", hand},     {"commit", commitment},
            {"leaves", leaves}, {"dealer", dealer}, {"dealt", dealt}};
  // JSON object keys are strings, so seat numbers are written as text here and FromJson parses
  // them back.
  json mix = json::object();
  for (const auto& [seat, value] : contributions)
    mix[std::to_string(seat)] = value;
  j["mix"] = std::move(mix);
  j["open"] = OpeningsJson::Write(openings);
  if (!secret.empty()) j["secret"] = secret;
  if (!deck.empty()) j["deck"] = deck;
  return j.dump();
}

std::optional<ShuffleProof> ShuffleProof::FromJson(std::string_view text, std::string& error) {
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "the proof is not a JSON object";
    return std::nullopt;
  }
  try {
    if (j.at("v").get<int>() != kVersion) {
      error = "the proof has another version";
      return std::nullopt;
    }
    ShuffleProof p;
    p.hand = j.at("hand").get<std::int64_t>();
    p.commitment = j.at("commit").get<std::string>();
    p.leaves = j.at("leaves").get<std::vector<std::string>>();
    p.dealer = j.at("dealer").get<int>();
    p.dealt = j.at("dealt").get<std::vector<int>>();
    for (const auto& [seat, value] : j.at("mix").items()) {
      std::size_t used = 0;
      const int number = std::stoi(seat, &used);
      // stoi stops at the first non-digit, so "3x" would pass as 3 without this check. The throw
      // ends in the catch below.
      if (used != seat.size()) throw std::invalid_argument("seat");
      p.contributions[number] = value.get<std::string>();
    }
    p.openings = OpeningsJson::Read(j.at("open"));
    if (const auto s = j.find("secret"); s != j.end()) p.secret = s->get<std::string>();
    if (const auto d = j.find("deck"); d != j.end()) {
      for (const int card : d->get<std::vector<int>>()) {
        // The range is tested on the int, before the cast to CardIndex could alter the number.
        if (card < 0 || card >= kDeckCards) throw std::out_of_range("card");
        p.deck.push_back(static_cast<CardIndex>(card));
      }
    }
    return p;
  } catch (const std::exception&) {
    error = "the proof lacks a field or holds one of the wrong type";
    return std::nullopt;
  }
}

}  // namespace protocol::fairness

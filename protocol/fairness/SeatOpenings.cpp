/*
 * Turns one seat's openings into JSON text and back, with OpeningsJson handling the list of cards.
 * Reading checks the version before the other fields, and a failure comes back as nullopt with its
 * reason in error.
 */
#include "protocol/fairness/SeatOpenings.h"

#include <nlohmann/json.hpp>

#include "protocol/fairness/OpeningsJson.h"

namespace protocol::fairness {

using json = nlohmann::json;

std::string SeatOpenings::ToJson() const {
  return json{{"v", kVersion}, {"hand", hand}, {"seat", seat}, {"open", OpeningsJson::Write(openings)}}
      .dump();
}

std::optional<SeatOpenings> SeatOpenings::FromJson(std::string_view text, std::string& error) {
  // With exceptions off, bad text yields a discarded value, so syntax errors are handled here and
  // only missing or mistyped fields reach the catch.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "the openings are not a JSON object";
    return std::nullopt;
  }
  try {
    if (j.at("v").get<int>() != kVersion) {
      error = "the openings have another version";
      return std::nullopt;
    }
    SeatOpenings out;
    out.hand = j.at("hand").get<std::int64_t>();
    out.seat = j.at("seat").get<int>();
    out.openings = OpeningsJson::Read(j.at("open"));
    return out;
  } catch (const std::exception&) {
    error = "the openings lack a field or hold one of the wrong type";
    return std::nullopt;
  }
}

}  // namespace protocol::fairness

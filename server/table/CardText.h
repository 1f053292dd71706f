#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/table/Card.h"

namespace server {

// The client's card text: comma-separated codes, each "<SUIT> <RANK>" with the exact member names.
class CardText {
 public:
  struct Parsed {
    std::vector<Card> cards;
    std::string error;  // empty when the text was read
    bool ok() const { return error.empty(); }
  };

  static std::string Format(const Card& card);
  static std::string Format(const std::vector<Card>& cards);

  // Reads one code; blanks around it are ignored, the two names must be separated by one blank.
  static bool ParseCard(std::string_view code, Card& out);

  // Reads a whole hand; an empty text is a hand without cards.
  static Parsed Parse(std::string_view text);
};

}  // namespace server

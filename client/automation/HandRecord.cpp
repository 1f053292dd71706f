/*
 * Formats one finished hand as text: own cards, actions in order, pot with winners and shown
 * cards, then chips before and after. Print only reads the record, and its lists may be empty.
 */
#include "client/automation/HandRecord.h"

#include <sstream>

#include "client/automation/HandPolicy.h"

std::string HandRecord::Print() const {
  std::ostringstream out;
  out << "hand " << number << ": my cards " << (cards.empty() ? "unseen" : HandPolicy::Describe(cards))
      << '\n';
  out << "  actions:";
  if (actions.empty()) out << " none";
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const Action& a = actions[i];
    out << (i == 0 ? " " : "; ") << a.who << ' ' << a.what;
    // An amount of 0 means nothing was paid, so a pack prints as "Asha Packed" with no number
    // after it.
    if (a.amount != 0) out << ' ' << a.amount;
  }
  out << '\n';
  out << "  pot " << pot << "; ";
  if (winners.empty()) out << "no winner";
  for (std::size_t i = 0; i < winners.size(); ++i)
    out << (i == 0 ? "won by " : " and ") << winners[i].who << " (" << winners[i].amount << ')';
  if (!shown.empty()) {
    out << "; shown:";
    for (std::size_t i = 0; i < shown.size(); ++i)
      out << (i == 0 ? " " : ", ") << shown[i].who << ' ' << HandPolicy::Describe(shown[i].cards);
  }
  out << '\n';
  // No newline follows this last line, because Say in PlayHandsVerb.cpp ends the text itself.
  out << "  chips " << chipsBefore << " -> " << chipsAfter << " after table hand " << handId;
  return out.str();
}

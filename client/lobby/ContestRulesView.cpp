/*
 * Writes one prize rule into its two labels, with a rupee sign before the price; unset labels are
 * skipped.
 */
#include "client/lobby/ContestRulesView.h"

#include <string>

#include "client/lobby/LobbyFormat.h"
#include "platform/engine/Label.h"

void ContestRulesView::Bind(const ContestRules& rules) {
  if (ruleNameText != nullptr) ruleNameText->SetText(rules.rankName);
  if (priceText != nullptr) priceText->SetText(lobbyformat::Fill("₹ {0}", {std::to_string(rules.price)}));
}

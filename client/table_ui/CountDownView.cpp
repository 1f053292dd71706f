/*
 * Passes show, hide and text on to the wired objects, and does nothing for one left null.
 */
#include "client/table_ui/CountDownView.h"

#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

void CountDownView::Show() {
  if (Parent != nullptr) Parent->SetActive(true);
}

void CountDownView::Hide() {
  if (Parent != nullptr) Parent->SetActive(false);
}

void CountDownView::SetText(std::string_view message) {
  if (text != nullptr) text->SetText(message);
}

#pragma once

// A view whose texts come from code: it writes them again, in the language now chosen, when the
// player switches the language.
class ILocalisedView {
 public:
  virtual ~ILocalisedView() = default;
  virtual void Relabel() = 0;
};

#pragma once
#include <functional>
#include <vector>

#include "platform/engine/Component.h"

class BackKeyDialog;

// The one receiver of the back key (Escape) in a scene. The key closes the dialog that was opened last
// and is still open; with no dialog open it runs the scene's own back action (the login screen and the
// lobby quit, a table goes back to the lobby). Screens never handle the back key themselves: a dialog
// carries a BackKeyDialog on its panel, and the scene builder sets `sceneBack` on the scene's router.
class BackKeyRouter final : public engine::Component {
 public:
  // The latest created router: the scene's.
  static BackKeyRouter* Instance;

  // What the back key does when no dialog is open; nothing when empty.
  std::function<void()> sceneBack;

  // Closes the dialog opened last, or runs `sceneBack`; what a press of the back key does.
  void Back();

  // The open dialogs, oldest first (kept by BackKeyDialog as its panel shows and hides).
  static const std::vector<BackKeyDialog*>& OpenDialogs();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnBackKey() override;

 private:
  friend class BackKeyDialog;
  static std::vector<BackKeyDialog*>& Stack();
};

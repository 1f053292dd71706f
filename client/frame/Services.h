#pragma once

class Contexts;
class GameController;

// Hands the table scene's references to the shared services when the table scene starts.
class Services {
 public:
  static Services& singleton();
  void Initialize(Contexts& contexts, GameController& gameController);
};

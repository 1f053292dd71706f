#pragma once
#include "platform/engine/fwd.h"

// The program's three scenes, each built by its own builder; a run starts in "Login".
namespace scenes {
inline constexpr const char* kLogin = "Login";
inline constexpr const char* kDashboard = "Dashboard";
inline constexpr const char* kTeenPatti = "TeenPatti";

void RegisterScenes(engine::Engine& engine);

void BuildLoginScene(engine::Engine& engine);
void BuildDashboardScene(engine::Engine& engine);
void BuildTeenPattiScene(engine::Engine& engine);
}  // namespace scenes

#pragma once

// Forward declarations of the bots library's public types.
namespace server {

struct BotAction;
class BotDriver;
class BotSeating;
class BotStrategy;

}  // namespace server

#pragma once
// Types that component fields refer to. Components hold screen objects, assets and the server
// client library's values by reference; the layers that define them include the full headers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace protocol {
class ParamObject;
class ParamArray;
}  // namespace protocol

namespace netlib {
class ServerClient;
class RoomVariable;
class UserVariable;
}  // namespace netlib

namespace engine {
class Object;
class Label;
}  // namespace engine

// The program's own screen objects, assets and records.
class BetPanelHandler;
class Cards;
class ConnectionConfigs;
class IAdsConfig;
class ISeatView;
class SideShowPanel;
struct Sounds;
class TeenPattiConfigs;
struct Refs;
enum class ButtonType : int;
enum class CommandType : int;

using ParamObjectPtr = std::shared_ptr<protocol::ParamObject>;
using ParamArrayPtr = std::shared_ptr<protocol::ParamArray>;
using ServerClientPtr = std::shared_ptr<netlib::ServerClient>;
using RoomVariablePtr = std::shared_ptr<netlib::RoomVariable>;
using UserVariablePtr = std::shared_ptr<netlib::UserVariable>;
using ConnectionConfigsPtr = std::shared_ptr<ConnectionConfigs>;
using AdsConfigPtr = std::shared_ptr<IAdsConfig>;
using SeatViewList = std::vector<ISeatView*>;

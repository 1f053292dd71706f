#pragma once
// Forward declarations of the game-server client library.

namespace netlib {

class ServerClient;
class ClientModel;
class LagMonitor;
class Room;
class User;
class Variable;
class RoomVariable;
class UserVariable;
class ErrorMessages;
class Transport;
struct ConfigData;
struct ServerEvent;
enum class ServerEventType;

}  // namespace netlib

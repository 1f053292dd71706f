#pragma once
// Forward declarations of the server's connection core.

namespace server::net {

struct ServerConfig;
struct RoomSettings;
struct LoginRequest;
struct LoginDecision;
struct ExtensionRequest;
class LoginCheck;
class DevLoginCheck;
class Server;
class SendBatch;
class Session;
class Zone;
class Room;
class User;

}  // namespace server::net

#pragma once

#include <functional>

// Forward declarations of the identity SDK's public types.
namespace platform::identity {

class App;
class Auth;
class User;
class PhoneAuthProvider;
class SmsRetriever;
struct AppOptions;
struct Credential;
struct UserInfo;
struct TaskError;
struct PhoneAuthOptions;
struct PhoneVerificationCallbacks;
template <typename T>
class Task;
template <typename T>
class TaskCompletionSource;
enum class AuthError;
enum class DependencyStatus;

// Runs a piece of work on the program's frame thread: the engine's dispatcher, handed in by the program.
// Empty means "run it right here", which only tests and tools should rely on.
using FramePost = std::function<void(std::function<void()>)>;

}  // namespace platform::identity

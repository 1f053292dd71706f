#pragma once

// Forward declarations of the social SDK stand-in's public types.
namespace platform::social {

class SocialSdk;
struct SocialConfig;
struct AccessToken;
struct LoginResult;
struct ShareResult;

}  // namespace platform::social

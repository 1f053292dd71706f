#pragma once

// Forward declarations of the identity service's public types.
namespace server::identity {

class Clock;
class SystemClock;
class SigningKeys;
class IdTokenSigner;
class TokenVerifier;
class PasswordHasher;
class SmsGateway;
class OutboxSmsGateway;
class SocialTokenChecker;
class SignedSocialTokenChecker;
class IdentityStore;
class IdentityApi;
class IdentityService;
struct IdTokenClaims;
struct TokenCheck;
struct IdentitySettings;

}  // namespace server::identity

#pragma once

#include <optional>
#include <string>
#include <string_view>

// Byte/text encodings used by tokens and key files. Decoders are strict: they refuse padding, stray
// characters and non-zero trailing bits, so that one token has exactly one text form.
namespace server::identity {

std::string Base64UrlEncode(std::string_view bytes);
std::optional<std::string> Base64UrlDecode(std::string_view text);
std::string HexEncode(std::string_view bytes);
std::optional<std::string> HexDecode(std::string_view text);

// Random bytes from the operating system's CSPRNG, as base64url text (for ids and refresh tokens).
std::string RandomToken(std::size_t byteCount);

// BLAKE2b-256 of the text, hex encoded: how refresh tokens and codes are kept at rest.
std::string HashForStorage(std::string_view text);

}  // namespace server::identity

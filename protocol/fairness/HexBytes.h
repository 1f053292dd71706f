#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace protocol::fairness {

using Bytes = std::vector<std::uint8_t>;

// Lower-case hexadecimal, two digits a byte, as the proof writes every hash, salt and contribution.
class HexBytes {
 public:
  static std::string Encode(const std::uint8_t* data, std::size_t size);
  static std::string Encode(const Bytes& bytes) { return Encode(bytes.data(), bytes.size()); }
  // None unless the text is an even number of hex digits (either case).
  static std::optional<Bytes> Decode(std::string_view text);
  // SHA-256 of the bytes.
  static Bytes Sha256(const Bytes& bytes);
  // Appends bytes or the characters of a text, one by one.
  static void Append(Bytes& to, const Bytes& bytes);
  static void Append(Bytes& to, std::string_view text);
};

}  // namespace protocol::fairness

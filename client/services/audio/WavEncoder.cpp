/*
 * Serialises a clip into one byte vector: a header, then the samples, each number split by
 * shifting so the low byte comes first. The sizes are worked out before the first byte is written,
 * so no field is patched afterwards.
 */
#include "client/services/audio/WavEncoder.h"

#include "client/services/audio/PcmClip.h"

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xff));
}

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  // The array's fifth byte is the terminating zero, which must not reach the file.
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::vector<std::uint8_t> WavEncoder::Encode(const PcmClip& clip) {
  const auto channels = static_cast<std::uint16_t>(clip.channels);
  const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
  // Bytes per sample frame: 2 for mono, 4 for stereo.
  const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * 2);
  const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);

  std::vector<std::uint8_t> out;
  out.reserve(kHeaderBytes + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes, hence 36.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * blockAlign);
  Put16(out, blockAlign);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  // Samples are little-endian in the file whatever the machine.
  for (std::int16_t s : clip.samples)
    Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

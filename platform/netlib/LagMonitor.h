#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace netlib {

// The mean of the last N round-trip measurements, in whole milliseconds (rounded).
class LagMonitor {
 public:
  explicit LagMonitor(std::size_t window = 10) : window_(window ? window : 1) {}

  void SetWindow(std::size_t window);
  // Adds one measurement and returns the new mean.
  std::int32_t Add(std::int32_t roundTripMs);
  std::int32_t Average() const;
  std::size_t Count() const { return samples_.size(); }

 private:
  std::size_t window_;
  std::size_t next_ = 0;
  std::vector<std::int32_t> samples_;
};

}  // namespace netlib

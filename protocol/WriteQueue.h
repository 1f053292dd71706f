#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace protocol {

// The encoded frames waiting to be written to one peer, bounded in bytes. Any thread may Push; one writer
// at a time takes batches for a gather write each, reports each batch Written once it is on the wire, and
// stops when TakeBatch finds nothing. A peer that does not read is not buffered for: a push past the byte
// limit is refused (kFull) and the caller drops the connection. Closing refuses every later push; its last
// frame (a Disconnect) may go past the limit. Thread-safe.
class WriteQueue {
 public:
  using Frame = std::shared_ptr<const std::string>;
  using Clock = std::chrono::steady_clock;
  // Frames per gather write.
  static constexpr std::size_t kMaxBatch = 16;

  enum class Push { kQueued, kStartWriter, kFull, kClosing };

  explicit WriteQueue(std::size_t maxBytes) : maxBytes_(maxBytes) {}
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  // kStartWriter: queued while no writer runs; the caller starts one.
  Push Add(Frame frame);
  // The next frames for one write, into batch (cleared first). False when none is queued: the writer stops,
  // and `closing` tells whether the close it was flushing for may finish now.
  bool TakeBatch(std::vector<Frame>& batch, bool& closing);
  // A batch from TakeBatch is written; its bytes no longer count.
  void Written(const std::vector<Frame>& batch);

  // Begins closing; false when that had begun already (nothing changes then). `last` (may be null) is
  // queued past the byte limit. With keepQueued, what waits is still written and `flushFirst` tells whether
  // the caller must let the writer run (it is then counted as running); without it, what waits is dropped.
  bool BeginClose(Frame last, bool keepQueued, bool& flushFirst);
  // Closing (if not yet) with everything waiting dropped: the connection is gone.
  void Clear();

  bool Closing() const;
  // When closing began, while closing.
  std::optional<Clock::time_point> ClosingSince() const;
  // When a frame was last accepted (the queue's creation before any).
  Clock::time_point LastAdd() const;
  // Bytes waiting or being written.
  std::size_t QueuedBytes() const;

 private:
  const std::size_t maxBytes_;
  mutable std::mutex mutex_;
  std::deque<Frame> queue_;
  std::size_t queuedBytes_ = 0;
  bool writing_ = false;
  bool closing_ = false;
  Clock::time_point closingSince_{};
  Clock::time_point lastAdd_{};
};

}  // namespace protocol

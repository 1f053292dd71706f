#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace protocol {

// The encoded frames waiting to be written to one peer, bounded in bytes. Any thread may Push; one writer
// at a time takes batches for a gather write each, reports each batch Written once it is on the wire, and
// stops when TakeBatch finds nothing. A peer that does not read is not buffered for: a push past the byte
// limit is refused (kFull) and the caller drops the connection. Closing refuses every later push; its last
// frame (a Disconnect) may go past the limit. Thread-safe.
//
// The writer's turn is held by one party at a time: the writer the owner runs (started on kStartWriter),
// or a caller of AddOrWrite that found nothing queued and writes its frame itself. Whoever holds the turn
// is the only one writing to the socket, so frames reach the wire in the order they were accepted.
class WriteQueue {
 public:
  using Frame = std::shared_ptr<const std::string>;
  using Clock = std::chrono::steady_clock;
  // Frames per gather write.
  static constexpr std::size_t kMaxBatch = 16;

  // kWritten: AddOrWrite put the whole frame on the wire itself.
  enum class Push { kQueued, kStartWriter, kFull, kClosing, kWritten };
  // What BeginClose asks of the caller. kAlready: closing had begun, nothing changed. kFinish: nothing is
  // left to write (or what waited was dropped): finish the close now. kStartWriter: frames wait and no writer
  // runs; the caller now holds the turn and starts the writer. kWriterRuns: the writer running now writes
  // what waits. In the last two cases the writer finishes the close when TakeBatch finds nothing left.
  enum class CloseStep { kAlready, kFinish, kStartWriter, kWriterRuns };

  explicit WriteQueue(std::size_t maxBytes) : maxBytes_(maxBytes) {}
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  // kStartWriter: queued while no writer runs; the caller starts one.
  Push Add(Frame frame);
  // Like Add, but when nothing is queued or being written the frame skips the queue: writeNow(bytes) is
  // called at once on this thread, must not block, and returns how many bytes it wrote (0 when the socket
  // would block or has failed). kWritten: all of them. Otherwise what is left goes first in the queue and
  // kStartWriter asks the caller to start the writer, which writes it or meets the socket's failure.
  template <typename WriteNow>
  Push AddOrWrite(Frame frame, WriteNow&& writeNow) {
    const Push claim = Claim(frame);
    if (claim != Push::kWritten) return claim;
    const std::size_t written = writeNow(*frame);
    return Wrote(std::move(frame), written);
  }
  // Like AddOrWrite for a caller that gathers several frames and writes them together later: kWritten
  // means the caller now holds the turn and keeps `frame` itself, unwritten. Until it calls WroteGathered,
  // the frames it gathers go to the wire before anything pushed meanwhile, which queues behind them.
  Push ClaimForGather(const Frame& frame) { return Claim(frame); }
  // The holder of a gathering turn wrote `written` bytes of `frames`, in order. As AddOrWrite: kWritten
  // when all of them went and nothing waits; otherwise what is left goes first in the queue and
  // kStartWriter asks the caller to start the writer.
  Push WroteGathered(const std::vector<Frame>& frames, std::size_t written);
  // Writes bytes to a connected stream socket without blocking and without SIGPIPE: how many it wrote, 0
  // when it would block or failed (the writer meets the error again and reports it).
  static std::size_t SendWithoutBlocking(int socket, const std::string& bytes);
  // The same for several frames in one gather write.
  static std::size_t SendWithoutBlocking(int socket, const std::vector<Frame>& frames);
  // The next frames for one write, into batch (cleared first). False when none is queued: the writer stops,
  // and `closing` tells whether the close it was flushing for may finish now.
  bool TakeBatch(std::vector<Frame>& batch, bool& closing);
  // A batch from TakeBatch is written; its bytes no longer count.
  void Written(const std::vector<Frame>& batch);

  // Begins closing. `last` (may be null) is queued past the byte limit. With keepQueued, what waits is
  // still written; without it, what waits is dropped (and a write in progress is abandoned by the caller).
  CloseStep BeginClose(Frame last, bool keepQueued);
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
  // kWritten: the caller holds the turn and writes frame itself; otherwise as Add, with frame queued.
  Push Claim(const Frame& frame);
  // The caller of a successful Claim wrote `written` bytes of frame.
  Push Wrote(Frame frame, std::size_t written);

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

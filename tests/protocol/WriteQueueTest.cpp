#include "protocol/WriteQueue.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace protocol {
namespace {

using Push = WriteQueue::Push;
using Step = WriteQueue::CloseStep;

WriteQueue::Frame FrameOf(std::size_t bytes, char fill = 'f') {
  return std::make_shared<const std::string>(bytes, fill);
}

TEST(WriteQueueTest, OneWriterAtATimeBoundedInBytes) {
  WriteQueue queue(100);
  EXPECT_EQ(queue.Add(FrameOf(40)), Push::kStartWriter);
  EXPECT_EQ(queue.Add(FrameOf(40)), Push::kQueued) << "a writer runs already";
  EXPECT_EQ(queue.Add(FrameOf(21)), Push::kFull);
  EXPECT_EQ(queue.Add(FrameOf(20)), Push::kQueued) << "exactly the limit fits";
  EXPECT_EQ(queue.QueuedBytes(), 100u);

  std::vector<WriteQueue::Frame> batch;
  bool closing = true;
  ASSERT_TRUE(queue.TakeBatch(batch, closing));
  EXPECT_FALSE(closing);
  EXPECT_EQ(batch.size(), 3u);
  EXPECT_EQ(queue.Add(FrameOf(1)), Push::kFull) << "bytes count until written";
  queue.Written(batch);
  EXPECT_EQ(queue.QueuedBytes(), 0u);
  EXPECT_FALSE(queue.TakeBatch(batch, closing)) << "empty: the writer stops";
  EXPECT_EQ(queue.Add(FrameOf(1)), Push::kStartWriter) << "so the next frame starts one";

  // A gather write takes at most kMaxBatch frames.
  WriteQueue many(1000);
  for (std::size_t i = 0; i < WriteQueue::kMaxBatch + 3; ++i)
    many.Add(FrameOf(1));
  ASSERT_TRUE(many.TakeBatch(batch, closing));
  EXPECT_EQ(batch.size(), WriteQueue::kMaxBatch);
  ASSERT_TRUE(many.TakeBatch(batch, closing));
  EXPECT_EQ(batch.size(), 3u);
}

TEST(WriteQueueTest, ClosingSendsTheLastFramePastTheLimitOrDropsWhatWaits) {
  WriteQueue queue(10);
  ASSERT_EQ(queue.Add(FrameOf(10)), Push::kStartWriter);
  EXPECT_FALSE(queue.ClosingSince().has_value());
  EXPECT_EQ(queue.BeginClose(FrameOf(5, 'b'), true), Step::kWriterRuns) << "the running writer flushes";
  EXPECT_EQ(queue.QueuedBytes(), 15u) << "the goodbye goes past the limit";
  EXPECT_EQ(queue.Add(FrameOf(1)), Push::kClosing);
  EXPECT_EQ(queue.BeginClose(nullptr, false), Step::kAlready) << "closing begins once";
  EXPECT_TRUE(queue.ClosingSince().has_value());
  std::vector<WriteQueue::Frame> batch;
  bool closing = false;
  ASSERT_TRUE(queue.TakeBatch(batch, closing));
  EXPECT_TRUE(closing);
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(*batch.back(), "bbbbb");
  queue.Written(batch);
  EXPECT_FALSE(queue.TakeBatch(batch, closing));
  EXPECT_TRUE(closing) << "flushed: the close may finish";

  // Closing at once: waiting frames are dropped, those being written count until their write ends.
  WriteQueue abrupt(100);
  abrupt.Add(FrameOf(10));
  ASSERT_TRUE(abrupt.TakeBatch(batch, closing));
  abrupt.Add(FrameOf(20));
  EXPECT_EQ(abrupt.BeginClose(nullptr, false), Step::kFinish);
  EXPECT_EQ(abrupt.QueuedBytes(), 10u);
  abrupt.Written(batch);
  EXPECT_EQ(abrupt.QueuedBytes(), 0u);
  EXPECT_FALSE(abrupt.TakeBatch(batch, closing));

  WriteQueue gone(100);
  gone.Add(FrameOf(10));
  gone.Clear();
  EXPECT_EQ(gone.QueuedBytes(), 0u);
  EXPECT_EQ(gone.Add(FrameOf(1)), Push::kClosing);

  // With no writer running, the goodbye needs one started, and a close with nothing to write is done.
  WriteQueue idle(100);
  EXPECT_EQ(idle.BeginClose(FrameOf(5), true), Step::kStartWriter);
  ASSERT_TRUE(idle.TakeBatch(batch, closing));
  EXPECT_EQ(batch.size(), 1u);
  WriteQueue empty(100);
  EXPECT_EQ(empty.BeginClose(nullptr, true), Step::kFinish);
}

// A frame offered with nothing queued is written by its sender; what the socket does not take, and what
// arrives meanwhile, waits for the writer in order.
TEST(WriteQueueTest, ASenderWritesItsFrameItselfWhileNothingWaits) {
  struct Case {
    const char* what;
    std::size_t takes;           // bytes the socket takes of the 10-byte frame
    std::size_t addedMeanwhile;  // frames another thread queues during the write
    bool closeMeanwhile;
    Push result;
    std::vector<std::string> batch;  // what the writer then finds
  };
  const Case cases[] = {
      {"all taken", 10, 0, false, Push::kWritten, {}},
      {"part taken", 4, 0, false, Push::kStartWriter, {"456789"}},
      {"would block", 0, 0, false, Push::kStartWriter, {"0123456789"}},
      {"frames queued meanwhile", 10, 2, false, Push::kStartWriter, {"later", "later"}},
      {"part taken, frames queued meanwhile", 7, 1, false, Push::kStartWriter, {"789", "later"}},
      {"close begun meanwhile", 10, 0, true, Push::kStartWriter, {"bye"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteQueue queue(100);
    int calls = 0;
    const auto result =
        queue.AddOrWrite(std::make_shared<const std::string>("0123456789"), [&](const std::string& bytes) {
          ++calls;
          EXPECT_EQ(bytes, "0123456789");
          for (std::size_t i = 0; i < c.addedMeanwhile; ++i)
            EXPECT_EQ(queue.Add(std::make_shared<const std::string>("later")), Push::kQueued);
          if (c.closeMeanwhile) {
            EXPECT_EQ(queue.BeginClose(std::make_shared<const std::string>("bye"), true), Step::kWriterRuns);
          }
          return c.takes;
        });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, c.result);
    std::vector<WriteQueue::Frame> batch;
    bool closing = false;
    if (c.batch.empty()) {
      EXPECT_EQ(queue.QueuedBytes(), 0u);
      // The turn is free again: the next frame is written by its sender too.
      EXPECT_EQ(queue.AddOrWrite(FrameOf(3), [](const std::string& b) { return b.size(); }), Push::kWritten);
      continue;
    }
    ASSERT_TRUE(queue.TakeBatch(batch, closing));
    std::vector<std::string> got;
    for (const auto& f : batch)
      got.push_back(*f);
    EXPECT_EQ(got, c.batch);
    EXPECT_EQ(closing, c.closeMeanwhile);
  }

  // While a writer holds the turn, a sender queues; refusals are Add's.
  WriteQueue queue(10);
  ASSERT_EQ(queue.Add(FrameOf(4)), Push::kStartWriter);
  const auto never = [](const std::string&) -> std::size_t {
    ADD_FAILURE() << "wrote while the writer held the turn";
    return 0;
  };
  EXPECT_EQ(queue.AddOrWrite(FrameOf(4), never), Push::kQueued);
  EXPECT_EQ(queue.AddOrWrite(FrameOf(3), never), Push::kFull);
  queue.BeginClose(nullptr, true);
  EXPECT_EQ(queue.AddOrWrite(FrameOf(1), never), Push::kClosing);
}

// A sender that gathers frames holds the turn from its first frame until it reports the gathered write:
// what others push meanwhile waits behind its frames, and what the socket does not take (which may end
// inside any of them) goes first.
TEST(WriteQueueTest, AGatheringSenderHoldsTheTurnUntilItsWriteIsReported) {
  struct Case {
    const char* what;
    std::size_t takes;           // bytes the socket takes of "abc" "defg" "hi"
    std::size_t addedMeanwhile;  // frames others push before the write is reported
    bool closeMeanwhile;
    Push result;
    std::vector<std::string> batch;  // what the writer then finds
  };
  const Case cases[] = {
      {"all taken", 9, 0, false, Push::kWritten, {}},
      {"would block", 0, 0, false, Push::kStartWriter, {"abc", "defg", "hi"}},
      {"ends inside the second frame", 5, 0, false, Push::kStartWriter, {"fg", "hi"}},
      {"ends between frames", 7, 0, false, Push::kStartWriter, {"hi"}},
      {"frames queued meanwhile", 9, 2, false, Push::kStartWriter, {"later", "later"}},
      {"part taken, frames queued meanwhile", 2, 1, false, Push::kStartWriter, {"c", "defg", "hi", "later"}},
      {"close begun meanwhile", 9, 0, true, Push::kStartWriter, {"bye"}},
  };
  const auto never = [](const std::string&) -> std::size_t {
    ADD_FAILURE() << "wrote while a gathering sender held the turn";
    return 0;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteQueue queue(100);
    std::vector<WriteQueue::Frame> gathered = {std::make_shared<const std::string>("abc")};
    ASSERT_EQ(queue.ClaimForGather(gathered.front()), Push::kWritten);
    gathered.push_back(std::make_shared<const std::string>("defg"));
    for (std::size_t i = 0; i < c.addedMeanwhile; ++i)
      EXPECT_EQ(queue.AddOrWrite(std::make_shared<const std::string>("later"), never), Push::kQueued);
    gathered.push_back(std::make_shared<const std::string>("hi"));
    if (c.closeMeanwhile) {
      EXPECT_EQ(queue.BeginClose(std::make_shared<const std::string>("bye"), true), Step::kWriterRuns);
    }
    EXPECT_EQ(queue.WroteGathered(gathered, c.takes), c.result);
    std::vector<WriteQueue::Frame> batch;
    bool closing = false;
    std::size_t left = 0;
    for (const auto& b : c.batch)
      left += b.size();
    EXPECT_EQ(queue.QueuedBytes(), left) << "what is left counts against the limit";
    if (c.batch.empty()) {
      EXPECT_EQ(queue.ClaimForGather(FrameOf(1)), Push::kWritten) << "the turn is free again";
      continue;
    }
    ASSERT_TRUE(queue.TakeBatch(batch, closing));
    std::vector<std::string> got;
    for (const auto& f : batch)
      got.push_back(*f);
    EXPECT_EQ(got, c.batch);
    EXPECT_EQ(closing, c.closeMeanwhile);
  }
}

// A TCP pair on the loopback interface.
struct Loopback {
  int writer = -1;
  int reader = -1;
  Loopback() {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    writer = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(writer, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    reader = ::accept(listener, nullptr, nullptr);
    ::close(listener);
  }
  ~Loopback() {
    ::close(writer);
    ::close(reader);
  }
};

// Counts who writes to the socket at a time: never more than one, or frames would interleave.
class WriterTurn {
 public:
  struct Hold {
    explicit Hold(WriterTurn& t) : turn(t) {
      if (++turn.active_ > 1) ++turn.overlaps_;
    }
    ~Hold() { --turn.active_; }
    WriterTurn& turn;
  };
  int Overlaps() const { return overlaps_; }

 private:
  std::atomic<int> active_{0};
  std::atomic<int> overlaps_{0};
};

// The writer a queue's owner runs: woken when Add says so, it gather-writes batches until none is left.
class Writer {
 public:
  Writer(WriteQueue& queue, int fd, WriterTurn& turn)
      : queue_(queue), fd_(fd), turn_(turn), thread_([this] { Run(); }) {}
  ~Writer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Start() {
    {
      std::lock_guard lock(mutex_);
      ++starts_;
    }
    wake_.notify_one();
  }
  int Overlaps() const { return overlaps_; }

 private:
  void Run() {
    std::vector<WriteQueue::Frame> batch;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || starts_ > 0; });
        if (starts_ == 0) return;
        // A second start while this writer runs would mean two writers.
        if (starts_ > 1) ++overlaps_;
        starts_ = 0;
      }
      bool closing = false;
      while (queue_.TakeBatch(batch, closing)) {
        WriterTurn::Hold hold(turn_);
        std::vector<iovec> parts;
        for (const auto& f : batch)
          parts.push_back({const_cast<char*>(f->data()), f->size()});
        std::size_t left = 0;
        for (const auto& p : parts)
          left += p.iov_len;
        std::size_t first = 0;
        while (left > 0) {
          msghdr message{};
          message.msg_iov = parts.data() + first;
          message.msg_iovlen = parts.size() - first;
          const ssize_t n = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
          if (n <= 0) return;
          left -= static_cast<std::size_t>(n);
          for (std::size_t done = static_cast<std::size_t>(n); done > 0 && first < parts.size();) {
            const std::size_t take = std::min(done, parts[first].iov_len);
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + take;
            parts[first].iov_len -= take;
            done -= take;
            if (parts[first].iov_len == 0) ++first;
          }
        }
        queue_.Written(batch);
      }
    }
  }

  WriteQueue& queue_;
  const int fd_;
  WriterTurn& turn_;
  std::mutex mutex_;
  std::condition_variable wake_;
  int starts_ = 0;
  bool stop_ = false;
  std::atomic<int> overlaps_{0};
  std::thread thread_;
};

// Four threads send numbered frames at once over a real socket: every frame arrives whole, each sender's in
// its order, and no frame is ever refused while the reader keeps up. With senders writing frames themselves
// into small socket buffers, writes stop part-way and would-block often, and the writer takes over; senders
// that gather three frames for one write also stop part-way, inside any of them.
TEST(WriteQueueTest, FramesFromManyThreadsArriveWholeAndInOrderOverLoopback) {
  struct Mode {
    const char* what;
    bool sendersWrite;
    std::size_t frameBytes;
    int socketBuffer;  // 0: the system's
    int gather = 1;    // frames a sender writes together once it holds the turn
  };
  for (const Mode mode :
       {Mode{"queued for the writer", false, 8, 0}, Mode{"written by the senders", true, 8, 0},
        Mode{"written by the senders, small buffers", true, 1500, 32768},
        Mode{"gathered by the senders, small buffers", true, 1500, 32768, 3}}) {
    SCOPED_TRACE(mode.what);
    Loopback pair;
    if (mode.socketBuffer > 0) {
      ::setsockopt(pair.writer, SOL_SOCKET, SO_SNDBUF, &mode.socketBuffer, sizeof mode.socketBuffer);
      ::setsockopt(pair.reader, SOL_SOCKET, SO_RCVBUF, &mode.socketBuffer, sizeof mode.socketBuffer);
    }
    WriteQueue queue(64 * 1024);
    WriterTurn turn;
    std::optional<Writer> writer(std::in_place, queue, pair.writer, turn);
    constexpr int kSenders = 4;
    constexpr int kFrames = 2000;
    const std::size_t bytes = mode.frameBytes;
    const std::size_t expected = static_cast<std::size_t>(kSenders) * kFrames * bytes;
    std::string received;
    std::thread reader([&] {
      std::vector<char> buf(65536);
      while (received.size() < expected) {
        const ssize_t n = ::recv(pair.reader, buf.data(), buf.size(), 0);
        if (n <= 0) break;
        received.append(buf.data(), static_cast<std::size_t>(n));
      }
    });
    const auto writeNow = [&](const std::string& frame) {
      WriterTurn::Hold hold(turn);
      return WriteQueue::SendWithoutBlocking(pair.writer, frame);
    };
    std::vector<std::thread> senders;
    std::atomic<int> refused{0};
    for (int s = 0; s < kSenders; ++s) {
      senders.emplace_back([&, s] {
        const auto frameOf = [&](int i) {
          char head[9];
          std::snprintf(head, sizeof head, "%c%07d", 'a' + s, i);
          auto frame = std::make_shared<std::string>(bytes, static_cast<char>('a' + s));
          frame->replace(0, 8, head, 8);
          return WriteQueue::Frame(std::move(frame));
        };
        for (int i = 0; i < kFrames;) {
          const auto frame = frameOf(i);
          Push result;
          if (mode.gather > 1) {
            result = queue.ClaimForGather(frame);
            if (result == Push::kWritten) {
              std::vector<WriteQueue::Frame> gathered = {frame};
              while (static_cast<int>(gathered.size()) < mode.gather && i + 1 < kFrames)
                gathered.push_back(frameOf(++i));
              std::size_t written = 0;
              {
                WriterTurn::Hold hold(turn);
                written = WriteQueue::SendWithoutBlocking(pair.writer, gathered);
              }
              result = queue.WroteGathered(gathered, written);
            }
          } else {
            result = mode.sendersWrite ? queue.AddOrWrite(frame, writeNow) : queue.Add(frame);
          }
          switch (result) {
            case Push::kStartWriter:
              writer->Start();
              [[fallthrough]];
            case Push::kQueued:
            case Push::kWritten:
              ++i;
              break;
            case Push::kFull:
              ++refused;
              std::this_thread::yield();
              break;
            case Push::kClosing:
              return;
          }
        }
      });
    }
    for (auto& t : senders)
      t.join();
    reader.join();
    EXPECT_EQ(writer->Overlaps(), 0);
    EXPECT_EQ(turn.Overlaps(), 0) << "two wrote to the socket at once";
    ASSERT_EQ(received.size(), expected);
    std::map<char, int> next;
    for (std::size_t at = 0; at < received.size(); at += bytes) {
      const char sender = received[at];
      const int number = std::stoi(received.substr(at + 1, 7));
      ASSERT_EQ(number, next[sender]) << "sender " << sender;
      ASSERT_EQ(received.compare(at + 8, bytes - 8, std::string(bytes - 8, sender)), 0)
          << "frame " << number << " of sender " << sender << " was cut";
      ++next[sender];
    }
    writer.reset();  // its last batch may be on the wire and not yet reported written
    EXPECT_EQ(queue.QueuedBytes(), 0u);
  }
}

// Nobody reads: the socket's buffers fill, the writer blocks, and the queue refuses past its limit instead of
// growing.
TEST(WriteQueueTest, APeerThatDoesNotReadMeetsTheLimitOverLoopback) {
  Loopback pair;
  int small = 4096;
  ::setsockopt(pair.writer, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ::setsockopt(pair.reader, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  constexpr std::size_t kLimit = 256 * 1024;
  WriteQueue queue(kLimit);
  std::size_t accepted = 0;
  {
    WriterTurn turn;
    Writer writer(queue, pair.writer, turn);
    for (;;) {
      const auto result = queue.Add(FrameOf(1024));
      if (result == Push::kFull) break;
      if (result == Push::kStartWriter) writer.Start();
      accepted += 1024;
      ASSERT_LT(accepted, 64u * 1024 * 1024) << "never refused";
    }
    EXPECT_LE(queue.QueuedBytes(), kLimit);
    // Closing at once lets the stuck writer go: the reader end is shut.
    queue.BeginClose(nullptr, false);
    ::shutdown(pair.reader, SHUT_RDWR);
    ::shutdown(pair.writer, SHUT_RDWR);
  }
  EXPECT_GE(accepted, kLimit - 1024 * WriteQueue::kMaxBatch);
}

}  // namespace
}  // namespace protocol

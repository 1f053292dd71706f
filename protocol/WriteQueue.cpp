#include "protocol/WriteQueue.h"

#include <limits.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace protocol {
namespace {

// Frames in one sendmsg; well under the system's IOV_MAX.
constexpr std::size_t kGatherParts = 64;
static_assert(kGatherParts <= IOV_MAX);

}  // namespace

WriteQueue::Push WriteQueue::Add(Frame frame) {
  std::lock_guard lock(mutex_);
  if (closing_) return Push::kClosing;
  if (queuedBytes_ + frame->size() > maxBytes_) return Push::kFull;
  queuedBytes_ += frame->size();
  queue_.push_back(std::move(frame));
  lastAdd_ = Clock::now();
  if (writing_) return Push::kQueued;
  writing_ = true;
  return Push::kStartWriter;
}

WriteQueue::Push WriteQueue::Claim(const Frame& frame) {
  std::lock_guard lock(mutex_);
  if (closing_) return Push::kClosing;
  if (queuedBytes_ + frame->size() > maxBytes_) return Push::kFull;
  lastAdd_ = Clock::now();
  if (writing_) {
    queuedBytes_ += frame->size();
    queue_.push_back(frame);
    return Push::kQueued;
  }
  writing_ = true;
  return Push::kWritten;
}

WriteQueue::Push WriteQueue::Wrote(Frame frame, std::size_t written) {
  std::lock_guard lock(mutex_);
  if (written < frame->size()) {
    // Ahead of whatever was queued meanwhile: those frames were accepted after this one.
    if (written > 0) frame = std::make_shared<const std::string>(*frame, written);
    queuedBytes_ += frame->size();
    queue_.push_front(std::move(frame));
    return Push::kStartWriter;
  }
  // Frames queued meanwhile, or a close that waits for the writer to find the queue empty, keep the turn.
  if (!queue_.empty() || closing_) return Push::kStartWriter;
  writing_ = false;
  return Push::kWritten;
}

WriteQueue::Push WriteQueue::WroteGathered(const std::vector<Frame>& frames, std::size_t written) {
  // The frames the socket did not take whole, the first perhaps begun.
  std::vector<Frame> rest;
  for (const auto& frame : frames) {
    if (written >= frame->size()) {
      written -= frame->size();
    } else if (written > 0) {
      rest.push_back(std::make_shared<const std::string>(*frame, written));
      written = 0;
    } else {
      rest.push_back(frame);
    }
  }
  std::lock_guard lock(mutex_);
  if (rest.empty() && queue_.empty() && !closing_) {
    writing_ = false;
    return Push::kWritten;
  }
  // Ahead of whatever was queued meanwhile: those frames were accepted after these.
  for (auto it = rest.rbegin(); it != rest.rend(); ++it) {
    queuedBytes_ += (*it)->size();
    queue_.push_front(std::move(*it));
  }
  return Push::kStartWriter;
}

std::size_t WriteQueue::SendWithoutBlocking(int socket, const std::vector<Frame>& frames) {
  std::array<iovec, kGatherParts> parts{};
  std::size_t total = 0;
  std::size_t i = 0;
  while (i < frames.size()) {
    // At most one gather write's worth of parts at a time; a short write ends the run.
    std::size_t count = 0;
    std::size_t want = 0;
    for (; i < frames.size() && count < parts.size(); ++i, ++count) {
      parts[count] = {const_cast<char*>(frames[i]->data()), frames[i]->size()};
      want += frames[i]->size();
    }
    msghdr message{};
    message.msg_iov = parts.data();
    message.msg_iovlen = count;
    ssize_t n;
    do {
      n = ::sendmsg(socket, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return total;
    total += static_cast<std::size_t>(n);
    if (static_cast<std::size_t>(n) < want) return total;
  }
  return total;
}

std::size_t WriteQueue::SendWithoutBlocking(int socket, const std::string& bytes) {
  ssize_t n;
  do {
    n = ::send(socket, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool WriteQueue::TakeBatch(std::vector<Frame>& batch, bool& closing) {
  batch.clear();
  std::lock_guard lock(mutex_);
  closing = closing_;
  if (queue_.empty()) {
    writing_ = false;
    return false;
  }
  while (!queue_.empty() && batch.size() < kMaxBatch) {
    batch.push_back(std::move(queue_.front()));
    queue_.pop_front();
  }
  return true;
}

void WriteQueue::Written(const std::vector<Frame>& batch) {
  std::lock_guard lock(mutex_);
  for (const auto& f : batch)
    queuedBytes_ -= f->size();
}

WriteQueue::CloseStep WriteQueue::BeginClose(Frame last, bool keepQueued) {
  std::lock_guard lock(mutex_);
  if (closing_) return CloseStep::kAlready;
  closing_ = true;
  closingSince_ = Clock::now();
  if (last) {
    queuedBytes_ += last->size();  // past the byte limit on purpose: it is the last frame
    queue_.push_back(std::move(last));
  }
  if (!keepQueued) {
    // Frames in a write still count until it ends; the waiting ones would never be read.
    for (const auto& f : queue_)
      queuedBytes_ -= f->size();
    queue_.clear();
    return CloseStep::kFinish;
  }
  if (writing_) return CloseStep::kWriterRuns;
  if (queue_.empty()) return CloseStep::kFinish;
  writing_ = true;
  return CloseStep::kStartWriter;
}

void WriteQueue::Clear() {
  std::lock_guard lock(mutex_);
  if (!closing_) closingSince_ = Clock::now();
  closing_ = true;
  for (const auto& f : queue_)
    queuedBytes_ -= f->size();
  queue_.clear();
}

bool WriteQueue::Closing() const {
  std::lock_guard lock(mutex_);
  return closing_;
}

std::optional<WriteQueue::Clock::time_point> WriteQueue::ClosingSince() const {
  std::lock_guard lock(mutex_);
  if (!closing_) return std::nullopt;
  return closingSince_;
}

WriteQueue::Clock::time_point WriteQueue::LastAdd() const {
  std::lock_guard lock(mutex_);
  return lastAdd_;
}

std::size_t WriteQueue::QueuedBytes() const {
  std::lock_guard lock(mutex_);
  return queuedBytes_;
}

}  // namespace protocol

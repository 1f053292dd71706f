#include "protocol/WriteQueue.h"

namespace protocol {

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

bool WriteQueue::BeginClose(Frame last, bool keepQueued, bool& flushFirst) {
  std::lock_guard lock(mutex_);
  flushFirst = false;
  if (closing_) return false;
  closing_ = true;
  closingSince_ = Clock::now();
  if (last) {
    queuedBytes_ += last->size();  // past the byte limit on purpose: it is the last frame
    queue_.push_back(std::move(last));
  }
  if (keepQueued) {
    flushFirst = !queue_.empty() || writing_;
    writing_ = writing_ || !queue_.empty();
  } else {
    // Frames in a write still count until it ends; the waiting ones would never be read.
    for (const auto& f : queue_)
      queuedBytes_ -= f->size();
    queue_.clear();
  }
  return true;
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

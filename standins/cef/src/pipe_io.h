#pragma once

#include <windows.h>

#include <json/json.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "scoped_handle.h"

namespace cefstandin {

// The most a single read of a pipe takes.
constexpr size_t kPipeReadChunk = 64 * 1024;

// Length-prefixed JSON messages over a pipe handle (4-byte little-endian size,
// then the UTF-8 text).
bool WritePipeMessage(HANDLE pipe, const Json::Value& message);
// One message as it goes on the pipe (its size, then its text).
std::string PipeFrame(const Json::Value& message);

// A pipe end that messages are sent on from any thread. One thread may hold its own messages
// while it works through a batch (what one read of its own pipe brought): they go out in one
// write when it flushes, and the peer wakes once for them rather than once each. A message from
// another thread meanwhile goes at once, after the held ones, so the pipe keeps the order in
// which messages were sent.
//
// Thread: Send and Close from any thread; Hold and Flush on the holding thread.
class PipeWriter {
 public:
  PipeWriter() = default;
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;

  // Takes |pipe| (closed with the writer).
  void Reset(HANDLE pipe);
  bool valid();
  // Closes the pipe; what is held is dropped.
  void Close();
  // Writes |message| now, or keeps it with the held ones when this thread holds.
  void Send(const Json::Value& message);
  // Holds this thread's messages until Flush.
  void Hold();
  // Writes the held messages in one write and ends the hold.
  void Flush();

  // Holds the current thread's messages for its life.
  class Batch {
   public:
    explicit Batch(PipeWriter* writer) : writer_(writer) { writer_->Hold(); }
    ~Batch() { writer_->Flush(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PipeWriter* writer_;
  };

 private:
  // With lock_ held: writes the held messages.
  void WriteHeldLocked();

  std::mutex lock_;
  ScopedHandle pipe_;
  std::string held_;
  DWORD holder_ = 0;  // the thread that holds, or 0
};

// Splits the bytes read from a pipe into messages. Whatever a read brings (part of a message,
// several of them) is taken at once, so one read serves every message that is waiting.
class PipeFrames {
 public:
  // Adds bytes read; false once the stream holds a size beyond the limit or a frame that is no
  // JSON (the pipe is then unusable).
  bool Append(const char* data, size_t size);
  // The next whole message, if any.
  bool Next(Json::Value* message);

 private:
  std::string buffer_;
  std::deque<Json::Value> ready_;
};

// Reads messages from a pipe opened for blocking reads, a chunk at a time.
class PipeReader {
 public:
  // |reads|, when given, counts the reads that brought bytes.
  explicit PipeReader(HANDLE pipe, std::atomic<int64_t>* reads = nullptr);
  // Blocks for the next message; false when the pipe breaks or carries garbage.
  bool Read(Json::Value* message);

 private:
  HANDLE pipe_;
  std::atomic<int64_t>* reads_;
  std::vector<char> chunk_;
  PipeFrames frames_;
};

}  // namespace cefstandin

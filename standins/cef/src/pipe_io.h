#pragma once

#include <windows.h>

#include <json/json.h>

#include <deque>
#include <string>
#include <vector>

#include "scoped_handle.h"

namespace cefstandin {

// The most a single read of a pipe takes.
constexpr size_t kPipeReadChunk = 64 * 1024;

// Length-prefixed JSON messages over a pipe handle (4-byte little-endian size,
// then the UTF-8 text).
bool WritePipeMessage(HANDLE pipe, const Json::Value& message);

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
  explicit PipeReader(HANDLE pipe);
  // Blocks for the next message; false when the pipe breaks or carries garbage.
  bool Read(Json::Value* message);

 private:
  HANDLE pipe_;
  std::vector<char> chunk_;
  PipeFrames frames_;
};

}  // namespace cefstandin

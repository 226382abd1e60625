/*
 * Frames JSON messages for a byte pipe and splits them apart again. PipeFrame puts a 4-byte size
 * in front of the serialized text, and WritePipeMessage and PipeWriter push frames out through
 * WriteAll. PipeWriter lets one thread gather its frames under the mutex and write them in a
 * single call. On the reading side, PipeReader feeds each ReadFile chunk to PipeFrames, which
 * keeps the bytes of a partial frame across calls and queues every whole message it can parse.
 */
#include "pipe_io.h"

#include <cstring>
#include <memory>

#include "control/json_lines.h"

namespace cefstandin {
namespace {

// Cap on a frame's declared size, 64 MiB. A larger size prefix makes Append fail instead of
// buffering more bytes.
const uint32_t kMaxMessage = 64 * 1024 * 1024;

bool WriteAll(HANDLE pipe, const char* data, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    // WriteFile may write fewer bytes than asked, so the loop advances by what was written. A
    // failed call or a zero-byte write ends it with false and leaves the rest unsent.
    if (!WriteFile(pipe, data, static_cast<DWORD>(size), &written, nullptr) || written == 0)
      return false;
    data += written;
    size -= written;
  }
  return true;
}

bool ParseMessage(const char* begin, const char* end, Json::Value* message) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(begin, end, message, &errors);
}

}  // namespace

std::string PipeFrame(const Json::Value& message) {
  // The text is written after room for its size, which is filled in afterwards.
  std::string frame = standin::JsonLineAfter(std::string(4, '\0'), message);
  // For example, if 20 bytes follow the four placeholder bytes, size is 20 and the frame is 24
  // bytes long.
  const uint32_t size = static_cast<uint32_t>(frame.size() - 4);
  memcpy(&frame[0], &size, 4);
  return frame;
}

bool WritePipeMessage(HANDLE pipe, const Json::Value& message) {
  const std::string frame = PipeFrame(message);
  return WriteAll(pipe, frame.data(), frame.size());
}

void PipeWriter::Reset(HANDLE pipe) {
  std::lock_guard<std::mutex> g(lock_);
  held_.clear();
  holder_ = 0;
  pipe_.Reset(pipe);
}

bool PipeWriter::valid() {
  std::lock_guard<std::mutex> g(lock_);
  return pipe_.valid();
}

void PipeWriter::Close() { Reset(nullptr); }

void PipeWriter::Send(const Json::Value& message) {
  std::string frame = PipeFrame(message);
  std::lock_guard<std::mutex> g(lock_);
  if (!pipe_.valid()) return;
  held_ += frame;
  // A holding thread only appends. Any other thread writes everything held so far together with
  // its own frame, so frames leave in the order Send took the lock.
  if (holder_ != GetCurrentThreadId()) WriteHeldLocked();
}

void PipeWriter::Hold() {
  std::lock_guard<std::mutex> g(lock_);
  holder_ = GetCurrentThreadId();
}

void PipeWriter::Flush() {
  std::lock_guard<std::mutex> g(lock_);
  // Flush from a thread that does not hold does nothing, so it cannot end another thread's hold.
  if (holder_ != GetCurrentThreadId()) return;
  holder_ = 0;
  WriteHeldLocked();
}

void PipeWriter::WriteHeldLocked() {
  // The held bytes are cleared whether or not the pipe is still valid or the write succeeded, so a
  // later write never repeats them.
  if (!held_.empty() && pipe_.valid()) WriteAll(pipe_.get(), held_.data(), held_.size());
  held_.clear();
}

bool PipeFrames::Append(const char* data, size_t size) {
  buffer_.append(data, size);
  size_t used = 0;
  // Each pass needs the 4-byte size first. used counts the bytes of whole frames taken, and they
  // are erased in one step at the end, so a partial frame stays at the front of buffer_. Example:
  // 10 bytes holding a size of 3, those 3 bytes and 3 more yield one message and keep 3 bytes.
  while (buffer_.size() - used >= 4) {
    uint32_t length = 0;
    memcpy(&length, buffer_.data() + used, 4);
    if (length > kMaxMessage) return false;
    if (buffer_.size() - used - 4 < length) break;
    const char* text = buffer_.data() + used + 4;
    Json::Value message;
    if (!ParseMessage(text, text + length, &message)) return false;
    ready_.push_back(std::move(message));
    used += 4 + length;
  }
  buffer_.erase(0, used);
  return true;
}

bool PipeFrames::Next(Json::Value* message) {
  if (ready_.empty()) return false;
  *message = std::move(ready_.front());
  ready_.pop_front();
  return true;
}

PipeReader::PipeReader(HANDLE pipe, std::atomic<int64_t>* reads)
    : pipe_(pipe), reads_(reads), chunk_(kPipeReadChunk) {}

bool PipeReader::Read(Json::Value* message) {
  // Reads happen only when no parsed message is queued, so one chunk that holds several frames
  // answers several calls without another ReadFile.
  while (!frames_.Next(message)) {
    DWORD read = 0;
    if (!ReadFile(pipe_, chunk_.data(), static_cast<DWORD>(chunk_.size()), &read, nullptr) ||
        read == 0) {
      return false;
    }
    if (reads_) ++*reads_;
    if (!frames_.Append(chunk_.data(), read)) return false;
  }
  return true;
}

}  // namespace cefstandin

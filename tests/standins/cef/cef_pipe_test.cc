// The stand-in's pipe messages: framing and the writer that batches one thread's messages.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "src/pipe_io.h"

namespace {

using cefstandin::PipeFrames;
using cefstandin::PipeWriter;

// Each test message carries only its name, under "t"; the readers below collect these names.
Json::Value Message(const char* name) {
  Json::Value m;
  m["t"] = name;
  return m;
}

// An anonymous pipe whose write end a PipeWriter takes.
class PipeWriterTest : public ::testing::Test {
 protected:
  // The pipe gets a 64 KiB buffer. The writer owns the write end, and TearDown closes it before
  // the read end.
  void SetUp() override {
    HANDLE write = nullptr;
    ASSERT_TRUE(CreatePipe(&read_, &write, nullptr, 1 << 16));
    writer_.Reset(write);
  }
  void TearDown() override {
    writer_.Close();
    CloseHandle(read_);
  }

  // Peeking tells how many bytes are waiting without consuming them. It shows that held messages
  // have not been written yet.
  DWORD Waiting() {
    DWORD available = 0;
    EXPECT_TRUE(PeekNamedPipe(read_, nullptr, 0, nullptr, &available, nullptr));
    return available;
  }

  // The message names one read brings.
  std::vector<std::string> ReadOnce() {
    // One read of up to 64 KiB. Messages flushed in one write therefore come back from a single
    // read.
    std::vector<char> chunk(1 << 16);
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(read_, chunk.data(), static_cast<DWORD>(chunk.size()), &read, nullptr));
    PipeFrames frames;
    EXPECT_TRUE(frames.Append(chunk.data(), read));
    std::vector<std::string> names;
    Json::Value m;
    while (frames.Next(&m)) names.push_back(m["t"].asString());
    return names;
  }

  HANDLE read_ = nullptr;
  PipeWriter writer_;
};

TEST_F(PipeWriterTest, UnheldMessagesGoAtOnce) {
  writer_.Send(Message("a"));
  EXPECT_EQ(ReadOnce(), std::vector<std::string>({"a"}));
  writer_.Send(Message("b"));
  EXPECT_EQ(ReadOnce(), std::vector<std::string>({"b"}));
}

TEST_F(PipeWriterTest, HeldMessagesGoInOneWriteAtTheFlush) {
  {
    // While the Batch is in scope, this thread's messages stay in the writer. Leaving the scope
    // writes them together.
    PipeWriter::Batch batch(&writer_);
    writer_.Send(Message("a"));
    writer_.Send(Message("b"));
    EXPECT_EQ(Waiting(), 0u);
  }
  EXPECT_EQ(ReadOnce(), std::vector<std::string>({"a", "b"}));
  // The hold is over: the next message goes at once.
  writer_.Send(Message("c"));
  EXPECT_EQ(ReadOnce(), std::vector<std::string>({"c"}));
}

TEST_F(PipeWriterTest, AnotherThreadsMessageGoesAtOnceAfterTheHeldOnes) {
  PipeWriter::Batch batch(&writer_);
  writer_.Send(Message("held"));
  // The other thread's message is not held. It is written at once, after the held ones that went
  // out first.
  std::thread([this] { writer_.Send(Message("other")); }).join();
  EXPECT_EQ(ReadOnce(), std::vector<std::string>({"held", "other"}));
  // The holding thread still holds.
  writer_.Send(Message("later"));
  EXPECT_EQ(Waiting(), 0u);
  // An explicit Flush writes what the still-active batch holds, even before the batch leaves
  // scope.
  writer_.Flush();
  EXPECT_EQ(ReadOnce(), std::vector<std::string>({"later"}));
}

TEST(PipeFramesTest, SplitsWhateverAReadBrings) {
  const std::string stream = cefstandin::PipeFrame(Message("one")) +
                             cefstandin::PipeFrame(Message("two"));
  // Each cut: the first read ends there, the second brings the rest.
  for (size_t cut : {size_t(1), size_t(4), size_t(7), stream.size() / 2, stream.size()}) {
    PipeFrames frames;
    std::vector<std::string> names;
    Json::Value m;
    ASSERT_TRUE(frames.Append(stream.data(), cut)) << cut;
    while (frames.Next(&m)) names.push_back(m["t"].asString());
    ASSERT_TRUE(frames.Append(stream.data() + cut, stream.size() - cut)) << cut;
    while (frames.Next(&m)) names.push_back(m["t"].asString());
    EXPECT_EQ(names, std::vector<std::string>({"one", "two"})) << cut;
  }
}

}  // namespace

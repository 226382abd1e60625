/*
 * Drives the process-wide logger from outside and reads back what reached the disk. Each LogTest
 * points the singleton at a temporary folder, logs through VLOG, VLOGW or Write, then splits the
 * bytes into CR LF lines to check the header, the single byte-order mark and the message text.
 * Lines refused while a viewer shares no writing are expected to wait, follow in order, and be
 * counted by a warning when some are dropped. KeepFileTail and ShrinkLogFile are checked on exact,
 * sparse, missing and shared files. Writer processes, released together by a named event, check
 * that concurrent appends and trims lose and tear no line. The lifetime tests tie the logger to
 * AtExitManager, which writes waiting lines at exit and leaves an inert logger behind.
 */
#include "base/log/log.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/file/file_util.h"
#include "base/util/at_exit.h"
#include "core_temp_dir.h"
#include "gtest/gtest.h"

namespace velt {
namespace {

// Three bytes the logger writes only at the start of a file it creates itself, which is why the
// readers below skip three bytes with substr(3).
constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr uint32_t kProgramFlags = 0x21B;  // date, time, file, line, plain name

// Points the process's logger at |name|.txt in |folder| with the program's flags, at level
// LV_APP, as the client's start does.
void LogTo(const std::wstring& folder, const wchar_t* name) {
  // Adds to whatever flags the singleton holds rather than replacing them; every caller creates
  // its own AtExitManager first, so the additions land on a fresh logger's defaults.
  Log_Impl* log = Log_Impl::GetInstance();
  log->AddFlags(kProgramFlags);
  log->SetDirectory(folder.c_str());
  log->SetFileName(name);
  log->SetLevel(LV_APP);
}

// A read failure is ignored, so a missing file reads as an empty string and the expectations below
// can still compare it.
std::string ReadAll(const std::wstring& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

// Splits on CR LF; fails the test on a bare LF or CR.
std::vector<std::string> Lines(const std::string& text) {
  // Example: "a\r\nb" gives {"a"} and a failure for the tail "b"; everything after the first
  // unterminated piece is not returned.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "unterminated line: " << text.substr(start);
      break;
    }
    std::string line = text.substr(start, end - start);
    // A CR or LF left inside a CR LF line means a message broke out of its entry, which the
    // escaping tests rely on catching.
    EXPECT_EQ(std::string::npos, line.find_first_of("\r\n")) << line;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    // The fixture's AtExitManager member is constructed before SetUp runs, so the logger fetched
    // here has to be a live one.
    log_ = Log_Impl::GetInstance();
    ASSERT_FALSE(log_->IsInert());
    Configure(L"test_log", kProgramFlags, LV_APP);
  }

  void Configure(const wchar_t* name, uint32_t flags, int level) {
    // Clears what an earlier Configure added, so the HeaderByFlags cases each see only their own
    // flags instead of a growing union.
    log_->RemoveFlags(0xFFFFFEFFu);
    log_->AddFlags(flags);
    // The folder from CoreTempDir ends in a separator, as the "missing\\" suffix in
    // UnusableTargetsDropTheLine also assumes.
    log_->SetDirectory(temp_.path().c_str());
    log_->SetFileName(name);
    log_->SetLevel(level);
  }

  std::wstring LogPath(const wchar_t* name = L"test_log") const {
    // With LOG_PLAIN_NAME the file is just the name plus ".txt"; without it a date prefix is
    // added, as DatedFileNameWithoutPlainNameFlag shows.
    return temp_.File(std::wstring(name) + L".txt");
  }

  velt_test::CoreTempDir temp_;
  AtExitManager exit_manager_;  // destroyed first: takes the logger with it
  // Borrowed pointer to the singleton; the test never deletes it, and the manager above decides
  // its lifetime.
  Log_Impl* log_ = nullptr;
};

TEST_F(LogTest, FreshLoggerDefaults) {
  // A logger built on the stack, apart from the singleton, so its defaults are not changed by the
  // fixture's Configure.
  Log_Impl fresh;
  EXPECT_EQ(0x1Bu, fresh.GetFlags());
  EXPECT_EQ(LV_KER, fresh.GetLevel());
  EXPECT_EQ(-1, fresh.GetDescriptor());
  EXPECT_STREQ("QLOGv1.0", fresh.GetVersion());
}

TEST_F(LogTest, FirstLineHasMarkAndProgramHeader) {
  VLOG(LV_APP, "------- start app (%d)-------", 0);
  VLOG(LV_APP, "second %s", "line");
  std::string text = ReadAll(LogPath());
  ASSERT_EQ(0u, text.find(kBom));
  EXPECT_EQ(std::string::npos, text.find(kBom, 1));
  std::vector<std::string> lines = Lines(text.substr(3));
  ASSERT_EQ(2u, lines.size());
  // Header shape under kProgramFlags: date, time, two numbers joined by a slash, the source base
  // name with its line, and the level name, followed by one space before the message.
  const std::string head =
      R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \d+/\d+ log_test\.cc:\d+ LV_APP\] )";
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(head + R"(------- start app \(0\)-------)")))
      << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(head + "second line"))) << lines[1];
}

TEST_F(LogTest, ExistingFileGetsNoSecondMark) {
  // The file exists before the first line, so the logger appends to it directly: the new entry's
  // '[' comes right after "old\r\n" and no mark is written.
  ASSERT_EQ(5, WriteWholeFile(LogPath(), "old\r\n"));
  VLOG(LV_APP, "appended");
  std::string text = ReadAll(LogPath());
  EXPECT_EQ(0u, text.find("old\r\n["));
  EXPECT_EQ(std::string::npos, text.find(kBom));
}

// Counts how often a VLOG argument is evaluated; a filtered call must skip its arguments entirely,
// so the count stays 0 until the LV_ERR line.
int g_evaluations = 0;
int CountEvaluation() { return ++g_evaluations; }

TEST_F(LogTest, LevelFilterSkipsLineAndArguments) {
  g_evaluations = 0;
  VLOG(LV_PRO, "filtered %d", CountEvaluation());
  VLOGW(LV_PRO, L"filtered %d", CountEvaluation());
  EXPECT_EQ(0, g_evaluations);
  // A filtered line creates no file at all: the size lookup reports -1.
  EXPECT_EQ(-1, GetFileSize(LogPath()));
  VLOG(LV_ERR, "kept %d", CountEvaluation());
  EXPECT_EQ(1, g_evaluations);
  EXPECT_NE(std::string::npos, ReadAll(LogPath()).find(" LV_ERR] kept 1\r\n"));
}

TEST_F(LogTest, LongNarrowAndWideMessagesAreWhole) {
  std::string narrow(5000, 'n');
  // Each character of the wide string becomes several UTF-8 bytes, so the written body must equal
  // UTF16ToUTF8 of it, not its UTF-16 length.
  std::wstring wide(5000, L'\x4E2D');
  VLOG(LV_APP, "%s", narrow.c_str());
  VLOGW(LV_APP, L"%s|%d", wide.c_str(), 7);
  std::vector<std::string> lines = Lines(ReadAll(LogPath()).substr(3));
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(narrow, lines[0].substr(lines[0].find("] ") + 2));
  EXPECT_EQ(UTF16ToUTF8(wide) + "|7", lines[1].substr(lines[1].find("] ") + 2));
}

// Text from outside (a page's request, a server's reply) may hold line breaks and bytes that are
// not UTF-8: each entry still takes one line of UTF-8 text, so none can pass for another entry.
TEST_F(LogTest, EachMessageStaysOneLineOfUtf8) {
  VLOG(LV_APP, "page said %s|%d", "a\r\nb\nc\rd", 7);
  VLOGW(LV_APP, L"wide %s", L"x\ny\r\xD800z");
  VLOG(LV_APP, "bytes %s", "a\xFF" "b\xED\xB2\x80" "c\xE4\xB8\xAD\xF0\x9F\x98");
  const std::string text = ReadAll(LogPath()).substr(3);
  std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(3u, lines.size()) << text;
  // Each byte the writer rejects becomes one EF BF BD; the byte sequence kept verbatim in the
  // third expectation passes through untouched.
  const std::string bad = "\xEF\xBF\xBD";
  EXPECT_EQ("page said a\\r\\nb\\nc\\rd|7", lines[0].substr(lines[0].find("] ") + 2));
  EXPECT_EQ("wide x\\ny\\r" + bad + bad + bad + "z", lines[1].substr(lines[1].find("] ") + 2));
  EXPECT_EQ("bytes a" + bad + "b" + bad + bad + bad + "c\xE4\xB8\xAD" + bad + bad + bad,
            lines[2].substr(lines[2].find("] ") + 2));
}

TEST_F(LogTest, UnformattableMessageIsLoggedWithEmptyBody) {
  // A 32 MiB argument cannot be formatted; the entry is still written with its header, so the line
  // ends right after "] " and find gives size minus 2.
  std::string huge(32 * 1024 * 1024, 'h');
  VLOG(LV_APP, "%s", huge.c_str());
  std::vector<std::string> lines = Lines(ReadAll(LogPath()).substr(3));
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ(lines[0].size() - 2, lines[0].find("] "));
}

TEST_F(LogTest, HeaderByFlags) {
  struct Case {
    uint32_t flags;
    const char* pattern;  // whole line for the message "m" at level LV_APP
  };
  const Case cases[] = {
      {LOG_PLAIN_NAME, R"( LV_APP\] m)"},
      {LOG_PLAIN_NAME | LOG_FILE | LOG_LINE, R"( app\.cc:144 LV_APP\] m)"},
      {LOG_PLAIN_NAME | LOG_DATE, R"(\[\d{4}-\d\d-\d\d \d+/\d+ LV_APP\] m)"},
      {LOG_PLAIN_NAME | LOG_TIME, R"(\[\d\d:\d\d:\d\d \d+/\d+ LV_APP\] m)"},
      {LOG_PLAIN_NAME | LOG_STAMP_MS | LOG_DATE | LOG_LINE,
       R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} \d+/\d+:144 LV_APP\] m)"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // Each case logs to a file of its own name, so its file holds exactly one line to match
    // against the whole pattern.
    std::wstring name = L"flags" + std::to_wstring(index++);
    Configure(name.c_str(), c.flags, LV_APP);
    log_->Write(LV_APP, "C:\\work\\src\\app\\app.cc", 144, "m");
    std::vector<std::string> lines = Lines(ReadAll(LogPath(name.c_str())).substr(3));
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(c.pattern))) << lines[0];
  }
}

TEST_F(LogTest, SourceBaseNameWithEitherSeparator) {
  // The base name is cut after the last backslash or slash, whichever comes later, so all four
  // paths, mixed ones included, give "app.cc".
  const char* const files[] = {"C:\\src\\app\\app.cc", "/work/src/app/app.cc",
                               "src\\app/app.cc", "app.cc"};
  Configure(L"names", LOG_PLAIN_NAME | LOG_FILE | LOG_LINE, LV_APP);
  for (const char* file : files) log_->Write(LV_APP, file, 9, "x");
  std::vector<std::string> lines = Lines(ReadAll(LogPath(L"names")).substr(3));
  ASSERT_EQ(4u, lines.size());
  for (const std::string& line : lines) EXPECT_EQ(" app.cc:9 LV_APP] x", line);
}

TEST_F(LogTest, UnknownLevelPrintsNone) {
  // The level is raised to 9 first so the line passes the filter; a level the logger has no name
  // for prints NONE.
  log_->SetLevel(9);
  log_->Write(9, __FILE__, __LINE__, "odd level");
  EXPECT_NE(std::string::npos, ReadAll(LogPath()).find(" NONE] odd level\r\n"));
}

TEST_F(LogTest, ErrnoFlags) {
  Configure(L"errno", LOG_PLAIN_NAME | LOG_ERRNO, LV_APP);
  // errno is set immediately before Write so nothing in between can change it; the header shows "
  // {2}", or " {2:<strerror text>}" with LOG_ERRNO_TEXT, and the message follows on the next line.
  errno = 2;
  log_->Write(LV_APP, __FILE__, 1, "after");
  Configure(L"errno_text", LOG_PLAIN_NAME | LOG_ERRNO | LOG_ERRNO_TEXT, LV_APP);
  errno = 2;
  log_->Write(LV_APP, __FILE__, 1, "after");
  EXPECT_EQ(std::string(kBom) + " LV_APP]  {2}\r\nafter\r\n", ReadAll(LogPath(L"errno")));
  EXPECT_EQ(std::string(kBom) + " LV_APP]  {2:" + strerror(2) + "}\r\nafter\r\n",
            ReadAll(LogPath(L"errno_text")));
}

TEST_F(LogTest, DescriptorFlagIsOnlyForSetDescriptor) {
  // Every call below that names LOG_DESCRIPTOR, even with LOG_DATE beside it, is expected to leave
  // the flags as they were; only SetDescriptor switches modes.
  const uint32_t before = log_->GetFlags();
  log_->AddFlags(LOG_DESCRIPTOR | LOG_DEBUGGER);
  EXPECT_EQ(before, log_->GetFlags());
  log_->RemoveFlags(LOG_DESCRIPTOR | LOG_DATE);
  EXPECT_EQ(before, log_->GetFlags());
  // SetDescriptor(-1) keeps file mode and its directory.
  log_->SetDescriptor(-1);
  EXPECT_EQ(before, log_->GetFlags());
  EXPECT_EQ(-1, log_->GetDescriptor());
  ASSERT_NE(nullptr, log_->GetDirectory());
  EXPECT_EQ(temp_.path(), log_->GetDirectory());
}

TEST_F(LogTest, DescriptorModeAndBackToFile) {
  const std::wstring fd_path = temp_.File(L"fd.txt");
  // Opened with _O_BINARY so the CR LF the logger writes reaches the file unchanged and the find
  // below matches.
  int fd = _wopen(fd_path.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
  ASSERT_GE(fd, 0);
  log_->SetDescriptor(fd);
  EXPECT_EQ(fd, log_->GetDescriptor());
  // Descriptor mode drops the directory, and with it the file name, as the nameless step below
  // relies on.
  EXPECT_EQ(nullptr, log_->GetDirectory());
  VLOG(LV_APP, "to descriptor");
  _close(fd);
  std::string text = ReadAll(fd_path);
  EXPECT_EQ(0u, text.find('['));  // no mark on a descriptor
  EXPECT_NE(std::string::npos, text.find("] to descriptor\r\n"));

  // Back to file mode: the name was cleared with the descriptor.
  log_->SetDirectory(temp_.path().c_str());
  EXPECT_EQ(-1, log_->GetDescriptor());
  VLOG(LV_APP, "nameless");
  // With a directory but no name, the line goes nowhere and no test_log.txt appears.
  EXPECT_EQ(-1, GetFileSize(LogPath()));
  log_->SetFileName(L"test_log");
  VLOG(LV_APP, "named again");
  EXPECT_NE(std::string::npos, ReadAll(LogPath()).find("] named again\r\n"));
}

TEST_F(LogTest, DatedFileNameWithoutPlainNameFlag) {
  Configure(L"tessaly_log", LOG_DATE | LOG_TIME, LV_APP);
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  VLOG(LV_APP, "dated");
  wchar_t name[64];
  swprintf(name, 64, L"%04d%02d%02d_tessaly_log.txt", now.wYear, now.wMonth, now.wDay);
  EXPECT_NE(-1, GetFileSize(temp_.File(name)));
  EXPECT_EQ(-1, GetFileSize(LogPath(L"tessaly_log")));
}

TEST_F(LogTest, UnusableTargetsDropTheLine) {
  // A relative directory and a folder that does not exist both drop the line; the logger creates
  // neither.
  log_->SetDirectory(L"nodirectory");
  VLOG(LV_APP, "lost");
  log_->SetDirectory((temp_.path() + L"missing\\").c_str());
  VLOG(LV_APP, "lost too");
  EXPECT_EQ(-1, GetFileSize(temp_.File(L"missing")));
  EXPECT_EQ(-1, GetFileSize(temp_.path() + L"nodirectory"));
}

TEST_F(LogTest, ConcurrentFirstLinesGiveOneMark) {
  constexpr int kThreads = 8;
  constexpr int kLinesEach = 25;
  for (int round = 0; round < 10; ++round) {
    std::wstring name = L"race" + std::to_wstring(round);
    log_->SetFileName(name.c_str());
    // All eight threads spin on this flag and are released at once, so their first lines race to
    // create the new file of each round.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&go, t] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < kLinesEach; ++i) VLOG(LV_APP, "thread %d line %d", t, i);
      });
    }
    go = true;
    for (std::thread& thread : threads) thread.join();
    std::string text = ReadAll(LogPath(name.c_str()));
    // Exactly one mark at offset 0, and all 200 lines whole and starting with '[', even though
    // several threads found the file missing at once.
    ASSERT_EQ(0u, text.find(kBom)) << round;
    EXPECT_EQ(std::string::npos, text.find(kBom, 1)) << round;
    std::vector<std::string> lines = Lines(text.substr(3));
    EXPECT_EQ(static_cast<size_t>(kThreads * kLinesEach), lines.size());
    for (const std::string& line : lines) EXPECT_EQ('[', line[0]) << line;
  }
}

TEST_F(LogTest, ReaderThatSharesNoWritingDelaysOneLineOnly) {
  VLOG(LV_APP, "before");
  // Sharing only reading refuses the logger's own write open, so each line below is turned away
  // while the handle stays open.
  HANDLE viewer = ::CreateFileW(LogPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, viewer);
  const ULONGLONG start = ::GetTickCount64();
  for (int i = 0; i < 20; ++i) VLOG(LV_APP, "refused %d", i);  // they wait for the reader
  // Twenty refused calls must together take under two seconds: a refused line is held back instead
  // of retried at length.
  EXPECT_LT(::GetTickCount64() - start, 2000u);
  ::CloseHandle(viewer);
  VLOG(LV_APP, "after");
  const std::string text = ReadAll(LogPath());
  EXPECT_NE(std::string::npos, text.find("] before\r\n"));
  EXPECT_NE(std::string::npos, text.find("] after\r\n"));
}

// A log viewer that holds the file open for reading and lets nobody else write it.
HANDLE OpenViewerSharingNoWriting(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The messages of the lines, in the order of the file.
std::vector<std::string> Messages(const std::string& text) {
  std::vector<std::string> messages;
  // Drops the leading mark if present, then keeps what follows the first "] " of each line, or the
  // whole line when it has no header.
  for (const std::string& line : Lines(text.substr(text.find(kBom) == 0 ? 3 : 0)))
    messages.push_back(line.find("] ") == std::string::npos ? line
                                                             : line.substr(line.find("] ") + 2));
  return messages;
}

double Milliseconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  // Converts two performance-counter readings to milliseconds using the counter's ticks per
  // second.
  return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

TEST_F(LogTest, LinesRefusedByAViewerWaitWithoutBlockingAndFollowInOrder) {
  VLOG(LV_APP, "before");
  HANDLE viewer = OpenViewerSharingNoWriting(LogPath());
  ASSERT_NE(INVALID_HANDLE_VALUE, viewer);
  double worst_ms = 0;
  std::vector<std::string> expected = {"before"};
  for (int i = 0; i < 40; ++i) {
    LARGE_INTEGER start, end;
    ::QueryPerformanceCounter(&start);
    VLOG(LV_APP, "held %d", i);
    ::QueryPerformanceCounter(&end);
    worst_ms = std::max(worst_ms, Milliseconds(start, end));
    expected.push_back("held " + std::to_string(i));
  }
  // Far below the second a call used to wait; the exact figure is the benchmark's.
  EXPECT_LT(worst_ms, 250.0);
  // While the viewer holds the file only "before" is there; all forty held lines are waiting in
  // memory.
  EXPECT_EQ(std::vector<std::string>{"before"}, Messages(ReadAll(LogPath())));
  ::CloseHandle(viewer);
  // The first line after the viewer closes writes the waiting lines ahead of itself, so the order
  // in the file matches the call order.
  VLOG(LV_APP, "after");
  expected.push_back("after");
  EXPECT_EQ(expected, Messages(ReadAll(LogPath())));
}

TEST_F(LogTest, FullBacklogDropsItsOldestLinesAndSaysHowMany) {
  VLOG(LV_APP, "before");
  HANDLE viewer = OpenViewerSharingNoWriting(LogPath());
  ASSERT_NE(INVALID_HANDLE_VALUE, viewer);
  // Worked example: with kMaxLines + 25 refused lines, the backlog keeps the newest kMaxLines,
  // held 25 onward, and counts 25 as dropped.
  const int total = static_cast<int>(LogBacklog::kMaxLines) + 25;
  for (int i = 0; i < total; ++i) VLOG(LV_APP, "held %d", i);
  ::CloseHandle(viewer);
  VLOG(LV_APP, "after");
  const std::string text = ReadAll(LogPath());
  // The count is written first, as an LV_WAR line, ahead of the kept lines it refers to.
  std::vector<std::string> expected = {"before",
                                       "25 log lines were dropped while the file was refused"};
  for (int i = 25; i < total; ++i) expected.push_back("held " + std::to_string(i));
  expected.push_back("after");
  EXPECT_EQ(expected, Messages(text));
  EXPECT_NE(std::string::npos, text.find(" LV_WAR] 25 log lines were dropped"));
}

TEST_F(LogTest, SingletonIsSharedAndRecreatedPerManager) {
  std::vector<std::future<Log_Impl*>> callers;
  for (int i = 0; i < 8; ++i)
    callers.push_back(std::async(std::launch::async, [] { return Log_Impl::GetInstance(); }));
  for (auto& caller : callers) EXPECT_EQ(log_, caller.get());
}

class KeepFileTailTest : public testing::Test {
 protected:
  velt_test::CoreTempDir temp_;
};

// A log of CR LF lines that also holds the bytes a text-mode copy would
// mangle: a lone LF and the end-of-file mark 0x1A.
std::string MakeLogBytes(size_t size) {
  // Every seventh line, i = 0, 7, 14 and so on, gets 0x1A and a lone LF before its CR LF; the
  // final resize may cut the last line short.
  std::string bytes;
  bytes.reserve(size);
  for (int i = 0; bytes.size() < size; ++i) {
    bytes += "[2021-06-01 09:15:42 4120/7316 app:144 LV_APP] line " + std::to_string(i);
    bytes += (i % 7 == 0) ? "\x1A\n\r\n" : "\r\n";
  }
  bytes.resize(size);
  return bytes;
}

TEST_F(KeepFileTailTest, KeepsExactlyTheLastBytes) {
  constexpr int64_t kMiB = 1024 * 1024;
  const std::wstring path = temp_.File(L"tessaly_log.txt");
  const std::string bytes = MakeLogBytes(10 * kMiB);
  ASSERT_EQ(10 * kMiB, WriteWholeFile(path, bytes));
  // At exactly the 10 MiB limit the file is trimmed to its last 5 MiB, 5242880 bytes, compared
  // byte for byte with the source tail.
  KeepFileTail(path, 10 * kMiB, 5 * kMiB);
  std::string kept = ReadAll(path);
  ASSERT_EQ(5242880u, kept.size());
  EXPECT_TRUE(kept == bytes.substr(bytes.size() - 5242880));
  EXPECT_EQ(-1, GetFileSize(path + L".old"));
}

TEST_F(KeepFileTailTest, LeavesFilesThatShouldNotChange) {
  const std::wstring path = temp_.File(L"log.txt");
  const std::string bytes = MakeLogBytes(100000);
  ASSERT_EQ(100000, WriteWholeFile(path, bytes));
  // 100000 bytes against a limit of 100001 is below the limit, so nothing is cut.
  KeepFileTail(path, 100001, 10);  // one byte below the limit
  EXPECT_EQ(bytes, ReadAll(path));
  // A keep of 100001 exceeds the 100000 bytes held, so the file stays as it is even at limit 0.
  KeepFileTail(path, 0, 100001);  // keep more than the file holds
  EXPECT_EQ(bytes, ReadAll(path));
  KeepFileTail(temp_.File(L"missing.txt"), 0, 1);
  EXPECT_EQ(-1, GetFileSize(temp_.File(L"missing.txt")));
  // A null path does nothing, and no ".old" copy appears for the real file.
  KeepFileTail(static_cast<const wchar_t*>(nullptr), 0, 1);
  EXPECT_EQ(-1, GetFileSize(path + L".old"));
}

TEST_F(KeepFileTailTest, FileBeyondFourGibibytes) {
  // A sparse 5 GiB file: only its tail holds data.
  const std::wstring path = temp_.File(L"huge.log");
  // Writing only the last 64 KiB at an offset beyond 4 GiB yields a 5 GiB file whose size does not
  // fit 32 bits, testing 64-bit offsets without writing gigabytes.
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  const int64_t size = 5LL * 1024 * 1024 * 1024;
  const std::string tail = MakeLogBytes(64 * 1024);
  LARGE_INTEGER offset;
  offset.QuadPart = size - static_cast<int64_t>(tail.size());
  ASSERT_TRUE(::SetFilePointerEx(file, offset, nullptr, FILE_BEGIN));
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(file, tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr));
  ::CloseHandle(file);
  ASSERT_EQ(size, GetFileSize(path));

  // With the limit at 4 GiB and the keep equal to the tail's length, only the written tail
  // remains.
  KeepFileTail(path, 4LL * 1024 * 1024 * 1024, static_cast<int64_t>(tail.size()));
  EXPECT_EQ(tail, ReadAll(path));
}

TEST_F(KeepFileTailTest, LoggerAppendsToTrimmedFileWithoutMark) {
  AtExitManager exit_manager;
  const std::wstring path = temp_.File(L"client.txt");
  const std::string bytes = MakeLogBytes(4096);
  // 4096 log bytes plus the three-byte mark make 4099.
  ASSERT_EQ(4099, WriteWholeFile(path, std::string(kBom) + bytes));
  // Keeping the last 1000 bytes cuts the mark away with the head, so the logger later finds an
  // existing file and must not add another mark.
  ShrinkLogFile(path, 1000, 1000);
  // A null path is a no-op here too.
  ShrinkLogFile(static_cast<const wchar_t*>(nullptr), 0, 0);
  LogTo(temp_.path(), L"client");
  VLOG(LV_APP, "after trim");
  std::string text = ReadAll(path);
  EXPECT_EQ(bytes.substr(bytes.size() - 1000), text.substr(0, 1000));
  EXPECT_EQ(std::string::npos, text.find(kBom));
  EXPECT_NE(std::string::npos, text.find("] after trim\r\n", 1000));
}

TEST_F(KeepFileTailTest, ReaderWithDeleteSharingNeverStrandsTheTail) {
  const std::wstring path = temp_.File(L"viewed.txt");
  const std::string bytes = MakeLogBytes(20000);
  ASSERT_EQ(20000, WriteWholeFile(path, bytes));
  // A log viewer that lets others delete and rename the file under it.
  HANDLE viewer = ::CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, viewer);
  KeepFileTail(path, 10000, 5000);
  ::CloseHandle(viewer);
  const std::string after = ReadAll(path);
  // Either outcome passes as long as the tail is never left behind in ".old".
  EXPECT_TRUE(after == bytes || after == bytes.substr(15000)) << after.size();
  EXPECT_EQ(-1, GetFileSize(path + L".old"));
}

// Processes of base_log_writer.exe that log |lines| lines each to "<folder>\\<name>.txt" once
// their start event is set.
class LogWriterProcesses {
 public:
  LogWriterProcesses()
      : start_name_(L"log_writers_start_" + std::to_wstring(::GetCurrentProcessId())),
        start_(::CreateEventW(nullptr, TRUE, FALSE, start_name_.c_str())) {}
  ~LogWriterProcesses() {
    // Waits up to a minute for each writer before closing its handles; each test declares its
    // temporary folder before this object, so the folder is removed only after the writers end.
    for (PROCESS_INFORMATION& process : writers_) {
      ::WaitForSingleObject(process.hProcess, 60000);
      ::CloseHandle(process.hThread);
      ::CloseHandle(process.hProcess);
    }
    if (start_) ::CloseHandle(start_);
  }

  // |folder| ends in a separator.
  bool Launch(const std::wstring& folder, const wchar_t* name, int lines) {
    const std::wstring program = GetCurrentModuleDirectory() + L"base_log_writer.exe";
    // The folder's trailing separator is stripped because a backslash right before the closing
    // quote would escape that quote when the writer splits its command line.
    std::wstring command = L"\"" + program + L"\" \"" + folder.substr(0, folder.size() - 1) +
                           L"\" " + name + L" " + std::to_wstring(lines) + L" " + start_name_;
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    // CreateProcessW may modify the command line buffer, so it is passed the string's writable
    // storage rather than a constant.
    if (!start_ || !::CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0,
                                     nullptr, nullptr, &startup, &process))
      return false;
    writers_.push_back(process);
    return true;
  }
  void Start() { ::SetEvent(start_); }
  bool Running() const {
    // True while any writer's process handle is not yet signalled, that is, while any writer is
    // still running.
    for (const PROCESS_INFORMATION& process : writers_)
      if (::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) return true;
    return false;
  }
  void ExpectAllEndWell() {
    for (PROCESS_INFORMATION& process : writers_) {
      EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process.hProcess, 60000));
      // Preset to a nonzero code so a failed GetExitCodeProcess also fails the expectation.
      DWORD code = 1;
      ::GetExitCodeProcess(process.hProcess, &code);
      EXPECT_EQ(0u, code);
    }
  }

 private:
  const std::wstring start_name_;
  const HANDLE start_;
  std::vector<PROCESS_INFORMATION> writers_;
};

// The writers' lines in the order of the file, as "<pid>/<line>"; fails the test for any other
// line (a torn one).
std::vector<std::string> WriterLines(const std::vector<std::string>& lines) {
  // Each writer puts its own process number into the message, so the number in the header must
  // equal it; the 150 x characters make lines long enough for a torn write to break the match.
  const std::regex whole(R"(\[.* (\d+)/\d+ log_writer_main.cc:\d+ LV_APP\] writer (\d+) line (\d+) x{150})");
  std::vector<std::string> seen;
  for (const std::string& line : lines) {
    std::smatch match;
    if (!std::regex_match(line, match, whole)) {
      ADD_FAILURE() << "torn line: " << line;
      continue;
    }
    EXPECT_EQ(match[1].str(), match[2].str());
    seen.push_back(match[2].str() + "/" + match[3].str());
  }
  return seen;
}

// Runs |writers| processes of |lines| lines each into |name| in |folder| and expects the file to
// hold each of their lines once, whole, after one byte-order mark.
void ExpectWritersLoseAndTearNoLine(const velt_test::CoreTempDir& folder, const wchar_t* name,
                                    int writer_count, int lines) {
  LogWriterProcesses writers;
  for (int i = 0; i < writer_count; ++i) ASSERT_TRUE(writers.Launch(folder.path(), name, lines));
  writers.Start();
  writers.ExpectAllEndWell();

  const std::string text = ReadAll(folder.File(std::wstring(name) + L".txt"));
  ASSERT_EQ(0u, text.find(kBom));
  EXPECT_EQ(std::string::npos, text.find(kBom, 1));
  std::vector<std::string> seen = WriterLines(Lines(text.substr(3)));
  std::sort(seen.begin(), seen.end());
  // Sorting first lets unique find any line written twice; the size check below then catches lost
  // lines.
  EXPECT_EQ(seen.end(), std::unique(seen.begin(), seen.end()));
  EXPECT_EQ(static_cast<size_t>(writer_count * lines), seen.size());
}

// Several processes of the program log to one file at once.
TEST(LogProcessesTest, FourWritersLoseAndTearNoLine) {
  velt_test::CoreTempDir temp;
  ExpectWritersLoseAndTearNoLine(temp, L"shared", 4, 100);
}

// Another program that appends to the log sharing writing keeps it open: the program's processes
// then all open it sharing writing too, and must still take turns among themselves, since two
// appends at once can land on the same offset.
TEST(LogProcessesTest, WritersBesideAWriterThatSharesWritingLoseNoLine) {
  velt_test::CoreTempDir temp;
  const std::wstring path = temp.File(L"foreign.txt");
  // The mark is written beforehand so the one-mark-at-offset-0 check still holds when the writers
  // find the file existing.
  ASSERT_EQ(3, WriteWholeFile(path, kBom));
  // This appender shares writing and keeps its handle open for the whole run, so the writers
  // cannot get the file to themselves and must coordinate among themselves.
  HANDLE foreign = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, foreign);
  ExpectWritersLoseAndTearNoLine(temp, L"foreign", 4, 300);
  ::CloseHandle(foreign);
}

// Each process of the client trims the log at its start while the others keep logging: a trim
// may cut only the old head, never a line appended while it runs.
TEST(LogProcessesTest, TrimsWhileAnotherProcessWritesLoseNoLine) {
  constexpr int kLines = 2000;
  constexpr int kMaxTrims = 100;
  constexpr int64_t kCut = 2048;  // each trim cuts this much (and what came in meanwhile)
  velt_test::CoreTempDir temp;
  const std::wstring path = temp.File(L"trimmed.txt");
  // Old lines ahead of the writer's, enough for every cut below even if the trims fall behind
  // the writer by all it writes.
  const std::string old_line = "[2021-06-01 09:15:42 1/2 app:144 LV_APP] an old line\r\n";
  std::string old(kBom);
  while (old.size() < kMaxTrims * kCut + kLines * 250) old += old_line;
  ASSERT_EQ(static_cast<int64_t>(old.size()), WriteWholeFile(path, old));

  LogWriterProcesses writer;
  ASSERT_TRUE(writer.Launch(temp.path(), L"trimmed", kLines));
  writer.Start();
  int trims = 0;
  while (trims < kMaxTrims && writer.Running()) {
    // Limit 0 makes every call trim; a keep of the current size minus kCut removes 2048 bytes from
    // the head, plus whatever the writer appended between the size lookup and the trim.
    KeepFileTail(path, 0, GetFileSize(path) - kCut);
    ++trims;
  }
  writer.ExpectAllEndWell();
  EXPECT_GE(trims, 10);

  std::vector<std::string> lines = Lines(ReadAll(path));
  ASSERT_FALSE(lines.empty());
  // The last cut can fall mid-line, leaving a fragment at the top that matches neither form.
  lines.erase(lines.begin());  // where the last cut fell
  const std::string old_text = old_line.substr(0, old_line.size() - 2);
  while (!lines.empty() && lines.front() == old_text) lines.erase(lines.begin());
  const std::vector<std::string> seen = WriterLines(lines);
  ASSERT_FALSE(seen.empty());
  const std::string pid = seen[0].substr(0, seen[0].find('/') + 1);
  // The writer's lines must appear in order and unbroken, 0 through 1999, all from the one process
  // found first.
  for (int i = 0; i < kLines; ++i) {
    const std::string expected = pid + std::to_string(i);
    if (i >= static_cast<int>(seen.size()) || seen[i] != expected) {
      ADD_FAILURE() << "line " << i << " is missing after " << trims << " trims";
      break;
    }
  }
  EXPECT_EQ(static_cast<size_t>(kLines), seen.size());
}

TEST(LogLifetimeTest, WaitingLinesAreWrittenAtExitWhenTheFileIsFree) {
  velt_test::CoreTempDir temp;
  const std::wstring path = temp.File(L"exit.txt");
  // With released, the viewer closes before the manager ends and the two lines must be written at
  // exit; without it, exit must give up quickly and leave only "old".
  for (const bool released : {true, false}) {
    SCOPED_TRACE(released);
    ASSERT_EQ(5, WriteWholeFile(path, "old\r\n"));
    HANDLE viewer = OpenViewerSharingNoWriting(path);
    ASSERT_NE(INVALID_HANDLE_VALUE, viewer);
    LARGE_INTEGER start, end;
    {
      AtExitManager exit_manager;
      LogTo(temp.path(), L"exit");
      VLOG(LV_APP, "waiting 1");
      VLOG(LV_APP, "waiting 2");
      if (released) ::CloseHandle(viewer);
      ::QueryPerformanceCounter(&start);
    }
    ::QueryPerformanceCounter(&end);
    // Both ways the manager's destruction takes under 250 ms.
    EXPECT_LT(Milliseconds(start, end), 250.0);
    if (!released) ::CloseHandle(viewer);
    const std::vector<std::string> expected =
        released ? std::vector<std::string>{"old", "waiting 1", "waiting 2"}
                 : std::vector<std::string>{"old"};
    EXPECT_EQ(expected, Messages(ReadAll(path)));
  }
}

// On a busy machine the program's other processes take the file in turn for longer than the
// exiting logger's wait for a still file: a writer that holds it and keeps appending is waited
// out, and the waiting lines follow its own.
TEST(LogLifetimeTest, WaitingLinesAtExitOutwaitAWriterThatKeepsTheFileGrowing) {
  velt_test::CoreTempDir temp;
  const std::wstring path = temp.File(L"busy.txt");
  ASSERT_EQ(5, WriteWholeFile(path, "old\r\n"));
  // Appending while sharing only reading keeps the logger out until this handle closes after about
  // 400 ms.
  HANDLE holder = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  int busy_lines = 0;
  std::thread busy([holder, &busy_lines] {
    const ULONGLONG start = ::GetTickCount64();
    while (::GetTickCount64() - start < 400) {  // four times the wait for a still file
      DWORD written = 0;
      if (::WriteFile(holder, "busy\r\n", 6, &written, nullptr)) ++busy_lines;
      ::Sleep(2);
    }
    ::CloseHandle(holder);
  });
  {
    AtExitManager exit_manager;
    LogTo(temp.path(), L"busy");
    VLOG(LV_APP, "waiting 1");
    VLOG(LV_APP, "waiting 2");
  }
  busy.join();
  std::vector<std::string> messages = Messages(ReadAll(path));
  const auto busy_end = std::find_if(messages.begin() + 1, messages.end(),
                                     [](const std::string& m) { return m != "busy"; });
  // Every busy line lies between "old" and the logger's lines, so the waiting lines were written
  // only after the holder let go.
  EXPECT_EQ(busy_lines, busy_end - messages.begin() - 1);
  messages.erase(messages.begin() + 1, busy_end);
  EXPECT_EQ((std::vector<std::string>{"old", "waiting 1", "waiting 2"}), messages);
}

TEST(LogLifetimeTest, LoggingWithoutAtExitManagerNeitherHangsNorRecreates) {
  velt_test::CoreTempDir temp;
  {
    AtExitManager exit_manager;
    LogTo(temp.path(), L"late");
    VLOG(LV_APP, "inside");
  }
  // The manager is gone: a late thread and this one log again.
  auto late = std::async(std::launch::async, [] {
    VLOG(LV_APP, "late thread");
    VLOGW(LV_APP, L"late %s", L"wide");
    return Log_Impl::GetInstance()->IsInert();
  });
  ASSERT_EQ(std::future_status::ready, late.wait_for(std::chrono::seconds(10)));
  EXPECT_TRUE(late.get());
  VLOG(LV_KER, "late main");
  Log_Impl* inert = Log_Impl::GetInstance();
  EXPECT_TRUE(inert->IsInert());
  // The inert logger ignores configuration: its level stays negative, so nothing passes the filter
  // and nothing is written.
  inert->SetLevel(LV_PRO);
  EXPECT_LT(inert->GetLevel(), 0);
  std::string text = ReadAll(temp.File(L"late.txt"));
  EXPECT_NE(std::string::npos, text.find("] inside\r\n"));
  EXPECT_EQ(std::string::npos, text.find("late"));

  // A new manager gets a fresh logger with the defaults.
  AtExitManager next;
  // A new manager makes GetInstance create a live logger again, with the same defaults
  // FreshLoggerDefaults expects.
  Log_Impl* fresh = Log_Impl::GetInstance();
  EXPECT_FALSE(fresh->IsInert());
  EXPECT_EQ(0x1Bu, fresh->GetFlags());
  EXPECT_EQ(LV_KER, fresh->GetLevel());
}

}  // namespace
}  // namespace velt

/*
 * Tests the path helpers, module location, directory-tree creation, whole-file reading and
 * writing, file removal and ScopedFilePtr, each test using its own CoreTempDir. The path helpers
 * accept both '/' and '\\' as separators; when they fail they leave the output argument untouched.
 * The whole-file functions work on raw bytes and report failure as -1 or false.
 */
#include "base/file/file_util.h"

#include <string>
#include <vector>

#include "core_temp_dir.h"
#include "gtest/gtest.h"

namespace velt {
namespace {

struct PathCase {
  const wchar_t* path;
  bool ok;
  const wchar_t* expected;
};

// A directory needs a separator after at least one character: "\\file.txt" and "\\" fail. The
// result keeps the trailing separator. On failure the out-parameter stays "untouched" and the
// one-argument form returns an empty string.
TEST(PathTest, ExtractDirectory) {
  const PathCase cases[] = {
      {L"C:\\dir\\file.txt", true, L"C:\\dir\\"},
      {L"C:\\dir\\", true, L"C:\\dir\\"},
      {L"C:/dir/file.txt", true, L"C:/dir/"},
      {L"C:\\dir/sub\\f", true, L"C:\\dir/sub\\"},
      {L"file.txt", false, L"untouched"},
      {L"\\file.txt", false, L"untouched"},
      {L"\\", false, L"untouched"},
      {L"", false, L"untouched"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.path, c.path + wcslen(c.path)));
    std::wstring out = L"untouched";
    EXPECT_EQ(c.ok, ExtractDirectory(c.path, out));
    EXPECT_EQ(c.expected, out);
    EXPECT_EQ(c.ok ? std::wstring(c.expected) : std::wstring(), ExtractDirectory(c.path));
  }
}

// The name is the text after the last separator. A path ending in a separator, or with no
// separator at all, has no name and fails.
TEST(PathTest, ExtractFileName) {
  const PathCase cases[] = {
      {L"C:/dir/file.txt", true, L"file.txt"},
      {L"C:\\dir\\file.txt", true, L"file.txt"},
      {L"C:\\dir\\", false, L"untouched"},
      {L"file.txt", false, L"untouched"},
      {L"\\file.txt", false, L"untouched"},
  };
  for (const PathCase& c : cases) {
    std::wstring out = L"untouched";
    EXPECT_EQ(c.ok, ExtractFileName(c.path, out)) << c.path[0];
    EXPECT_EQ(c.expected, out);
  }
}

// Everything after the last separator is replaced. In "C:\\logs" that is "logs", so the result is
// "C:\\new.txt".
TEST(PathTest, ReplaceFileName) {
  const PathCase cases[] = {
      {L"C:\\dir\\old.txt", true, L"C:\\dir\\new.txt"},
      {L"C:\\logs", true, L"C:\\new.txt"},
      {L"C:\\logs\\", true, L"C:\\logs\\new.txt"},
      {L"old.txt", false, L"untouched"},
  };
  for (const PathCase& c : cases) {
    std::wstring out = L"untouched";
    EXPECT_EQ(c.ok, ReplaceFileName(c.path, L"new.txt", out));
    EXPECT_EQ(c.expected, out);
  }
}

// Forward slashes become backslashes and repeated separators collapse. Each component keeps the
// separator after it; the last one has a separator only if the path ended with one. The output is
// replaced rather than appended to, so "stale" disappears.
TEST(PathTest, SplitPathComponents) {
  struct Case {
    const wchar_t* path;
    std::vector<std::wstring> parts;
  };
  const Case cases[] = {
      {L"C:/a//b/", {L"C:\\", L"a\\", L"b\\"}},
      {L"C:\\a\\b", {L"C:\\", L"a\\", L"b"}},
      {L"\\a", {L"\\", L"a"}},
      {L"name", {L"name"}},
      {L"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> parts = {L"stale"};
    SplitPathComponents(c.path, parts);
    EXPECT_EQ(c.parts, parts);
  }
}

// The folder ends in a backslash and is a prefix of the executable's path.
TEST(ModuleTest, ProgramFolderAndHandle) {
  EXPECT_EQ(::GetModuleHandleW(nullptr), GetCurrentModuleHandle());
  std::wstring exe = ModuleFilePath(nullptr);
  ASSERT_GT(exe.size(), 4u);
  EXPECT_EQ(L".exe", exe.substr(exe.size() - 4));
  std::wstring folder = GetCurrentModuleDirectory();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(L'\\', folder.back());
  EXPECT_EQ(0u, exe.find(folder));
}

TEST(ModuleTest, LocalAppDataIsAnExistingFolder) {
  std::wstring folder = GetLocalAppDataDir();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(L'\\', folder.back());
  DWORD attributes = ::GetFileAttributesW(folder.c_str());
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::wstring& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Only the missing levels are created, and a tree that already exists still returns true. Mixed,
// doubled and trailing slashes are accepted.
TEST(CreateDirectoryTreeTest, CreatesMissingLevels) {
  velt_test::CoreTempDir temp;
  ASSERT_TRUE(::CreateDirectoryW(temp.File(L"a").c_str(), nullptr));
  EXPECT_TRUE(CreateDirectoryTree(temp.File(L"a\\b\\c")));
  EXPECT_TRUE(IsFolder(temp.File(L"a\\b")));
  EXPECT_TRUE(IsFolder(temp.File(L"a\\b\\c")));
  EXPECT_TRUE(CreateDirectoryTree(temp.File(L"a\\b\\c")));  // existing counts
  EXPECT_TRUE(CreateDirectoryTree(temp.File(L"x//y/z/")));
  EXPECT_TRUE(IsFolder(temp.File(L"x\\y\\z")));
}

// A file standing where a folder is needed makes creation fail, both at that level and below it;
// null and empty paths fail too.
TEST(CreateDirectoryTreeTest, FileInTheWayAndNullFail) {
  velt_test::CoreTempDir temp;
  ASSERT_EQ(1, WriteWholeFile(temp.File(L"f"), "x"));
  EXPECT_FALSE(CreateDirectoryTree(temp.File(L"f")));
  EXPECT_FALSE(CreateDirectoryTree(temp.File(L"f\\c")));
  EXPECT_FALSE(CreateDirectoryTree(static_cast<const wchar_t*>(nullptr)));
  EXPECT_FALSE(CreateDirectoryTree(L""));
}

// CR LF, lone LF, 0x1A, NUL and 0xFF must survive, so the I/O must be binary. The literal is split
// after "\x1A" so that "af" is not read as more hex digits. The explicit length keeps the embedded
// NUL from ending the string.
TEST(WholeFileTest, RoundTripKeepsEveryByte) {
  velt_test::CoreTempDir temp;
  const std::wstring path = temp.File(L"data.bin");
  std::string bytes("line\r\nlf\n\x1A" "after-eof\0nul\xFF", 25);
  bytes += std::string(100000, 'z');
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), WriteWholeFile(path, bytes));
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), GetFileSize(path));
  std::string read = "stale";
  EXPECT_TRUE(ReadWholeFile(path, read));
  EXPECT_EQ(bytes, read);
  // Rewriting truncates.
  EXPECT_EQ(2, WriteWholeFile(path, "ab"));
  EXPECT_TRUE(ReadWholeFile(path, read));
  EXPECT_EQ("ab", read);
}

// An empty file is written, sized and read as zero bytes. A missing file gives size -1 and a
// failed read. Writing into a missing folder returns -1, so WriteWholeFile creates no folders.
TEST(WholeFileTest, EmptyAndMissingFiles) {
  velt_test::CoreTempDir temp;
  const std::wstring path = temp.File(L"empty.txt");
  EXPECT_EQ(0, WriteWholeFile(path, ""));
  EXPECT_EQ(0, GetFileSize(path));
  std::string read = "stale";
  EXPECT_TRUE(ReadWholeFile(path, read));
  EXPECT_TRUE(read.empty());

  const std::wstring missing = temp.File(L"missing.txt");
  EXPECT_EQ(-1, GetFileSize(missing));
  EXPECT_FALSE(ReadWholeFile(missing, read));
  EXPECT_EQ(-1, WriteWholeFile(temp.File(L"no\\such\\folder.txt"), "x"));
}

// The writer holds write access with FILE_SHARE_WRITE, so the read succeeds only if ReadWholeFile
// opens the file allowing shared writing.
TEST(WholeFileTest, ReadsAFileThatIsStillBeingWritten) {
  velt_test::CoreTempDir temp;
  const std::wstring path = temp.File(L"growing.log");
  HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, writer);
  std::string written;
  for (int i = 0; i < 50; ++i) {
    std::string line = "line " + std::to_string(i) + "\r\n";
    DWORD count = 0;
    ASSERT_TRUE(::WriteFile(writer, line.data(), static_cast<DWORD>(line.size()), &count, nullptr));
    written += line;
  }
  std::string read;
  EXPECT_TRUE(ReadWholeFile(path, read));
  EXPECT_EQ(written, read);
  ::CloseHandle(writer);
}

// RemoveFile returns false when there is nothing left to remove.
TEST(RemoveFileTest, ExistingAndMissing) {
  velt_test::CoreTempDir temp;
  const std::wstring path = temp.File(L"gone.txt");
  ASSERT_EQ(1, WriteWholeFile(path, "x"));
  EXPECT_TRUE(RemoveFile(path));
  EXPECT_EQ(-1, GetFileSize(path));
  EXPECT_FALSE(RemoveFile(path));
}

// Leaving the scope closes the stream, so its buffered "abc" reaches the disk and the file can be
// deleted; a default ScopedFilePtr holds no stream.
TEST(ScopedFilePtrTest, ClosesTheStream) {
  velt_test::CoreTempDir temp;
  const std::wstring path = temp.File(L"stream.txt");
  {
    ScopedFilePtr file(_wfopen(path.c_str(), L"wb"));
    ASSERT_TRUE(file);
    fputs("abc", file.get());
  }
  // Closed, so the bytes are on disk and the file can go.
  std::string read;
  EXPECT_TRUE(ReadWholeFile(path, read));
  EXPECT_EQ("abc", read);
  EXPECT_TRUE(RemoveFile(path));
  ScopedFilePtr none;  // holding nothing is fine
}

}  // namespace
}  // namespace velt

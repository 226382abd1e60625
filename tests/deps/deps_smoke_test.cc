// Proves each third-party library links into a 32-bit Windows program and works.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>
#include <sqlite3.h>
#include <unzip.h>
#include <zip.h>

extern "C" {
#include <7z.h>
#include <7zAlloc.h>
#include <7zCrc.h>
#include <7zFile.h>
}

namespace {

// GetTempPathA's result ends in a backslash, so the name is appended with no separator.
std::string TempPath(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + name;
}

TEST(DepsTest, JsonRoundTrip) {
  Json::Value doc;
  doc["minTray"] = 1;
  doc["name"] = "\xE5\xAE\xA2\xE6\x9C\x8D";  // UTF-8 text survives
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  const std::string text = Json::writeString(writer, doc);
  EXPECT_EQ(text, "{\"minTray\":1,\"name\":\"\xE5\xAE\xA2\xE6\x9C\x8D\"}");

  Json::Value back;
  Json::CharReaderBuilder reader;
  std::string errors;
  std::unique_ptr<Json::CharReader> r(reader.newCharReader());
  ASSERT_TRUE(r->parse(text.data(), text.data() + text.size(), &back, &errors));
  EXPECT_EQ(back, doc);
}

TEST(DepsTest, SqliteTableRoundTrip) {
  const std::string path = TempPath("deps_smoke.db");
  // Deletes any database left by an earlier run, since CREATE TABLE would fail if table t already
  // exists.
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(user TEXT PRIMARY KEY, config TEXT)", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?1, ?2)", -1, &stmt, nullptr), SQLITE_OK);
  // A length of -1 reads up to the terminating NUL, and SQLITE_TRANSIENT makes SQLite copy the
  // text before the call returns.
  sqlite3_bind_text(stmt, 1, "u", -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 2, "{'a':1}", -1, SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
  sqlite3_finalize(stmt);
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT config FROM t WHERE user=?1", -1, &stmt, nullptr),
            SQLITE_OK);
  sqlite3_bind_text(stmt, 1, "u", -1, SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "{'a':1}");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  std::remove(path.c_str());
}

TEST(DepsTest, ZipWrittenAndReadBack) {
  const std::string path = TempPath("deps_smoke.zip");
  // 5000 identical bytes compress well under deflate, so reading them back tests decompression and
  // not just stored bytes.
  const std::string body(5000, 'x');
  zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  ASSERT_EQ(zipOpenNewFileInZip(zf, "dir/file.txt", nullptr, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION),
            ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(zf, body.data(), static_cast<unsigned>(body.size())), ZIP_OK);
  zipCloseFileInZip(zf);
  zipClose(zf, nullptr);

  unzFile uf = unzOpen(path.c_str());
  ASSERT_NE(uf, nullptr);
  ASSERT_EQ(unzLocateFile(uf, "dir/file.txt", 0), UNZ_OK);
  ASSERT_EQ(unzOpenCurrentFile(uf), UNZ_OK);
  // Ten bytes more than the body lets a single read return all of it; a short read shows up in the
  // final comparison.
  std::vector<char> buf(body.size() + 10);
  const int n = unzReadCurrentFile(uf, buf.data(), static_cast<unsigned>(buf.size()));
  unzCloseCurrentFile(uf);
  unzClose(uf);
  std::remove(path.c_str());
  // A negative read result becomes an empty string, so the comparison fails instead of building a
  // string with a negative length.
  EXPECT_EQ(std::string(buf.data(), n > 0 ? n : 0), body);
}

TEST(DepsTest, SevenZipArchiveFromBuildIsListed) {
  CFileInStream stream;
  CLookToRead2 look;
  ISzAlloc alloc = {SzAlloc, SzFree};
  ASSERT_EQ(InFile_Open(&stream.file, "fixture.7z"), 0) << "built next to this test by 7zz";
  FileInStream_CreateVTable(&stream);
  // Reads from the file go through lookBuf: buf, bufSize and realStream must all be set before
  // LookToRead2_INIT resets the buffer position.
  LookToRead2_CreateVTable(&look, False);
  std::vector<Byte> lookBuf(1 << 14);
  look.buf = lookBuf.data();
  look.bufSize = lookBuf.size();
  look.realStream = &stream.vt;
  LookToRead2_INIT(&look);
  // The CRC table has to exist before SzArEx_Open, which checks the archive's CRCs.
  CrcGenerateTable();
  CSzArEx db;
  SzArEx_Init(&db);
  ASSERT_EQ(SzArEx_Open(&db, &look.vt, &alloc, &alloc), SZ_OK);
  std::vector<std::wstring> names;
  for (UInt32 i = 0; i < db.NumFiles; ++i) {
    // Called with a null buffer, it returns the name's length in UTF-16 units, terminator
    // included; end() - 1 drops that terminator.
    const size_t len = SzArEx_GetFileNameUtf16(&db, i, nullptr);
    std::vector<UInt16> name(len);
    SzArEx_GetFileNameUtf16(&db, i, name.data());
    names.emplace_back(name.begin(), name.end() - 1);
  }
  // Unpack the first file to prove LZMA2 + BCJ2 decoding works.
  UInt32 blockIndex = 0xFFFFFFFF;
  Byte* out = nullptr;
  size_t outSize = 0, offset = 0, processed = 0;
  UInt32 fileIndex = 0;
  // Directory entries have no content, so the search takes the first entry that is not a
  // directory.
  for (; fileIndex < db.NumFiles; ++fileIndex) {
    if (!SzArEx_IsDir(&db, fileIndex)) break;
  }
  ASSERT_LT(fileIndex, db.NumFiles);
  // Extract allocates out to hold the decoded block; the file's bytes begin at offset and run for
  // processed bytes, and out is freed with the same allocator.
  ASSERT_EQ(SzArEx_Extract(&db, &look.vt, fileIndex, &blockIndex, &out, &outSize, &offset,
                           &processed, &alloc, &alloc),
            SZ_OK);
  const std::string content(reinterpret_cast<char*>(out) + offset, processed);
  ISzAlloc_Free(&alloc, out);
  SzArEx_Free(&db, &alloc);
  File_Close(&stream.file);

  EXPECT_NE(std::find(names.begin(), names.end(), L"release/a.txt"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), L"release/sub/b.txt"), names.end());
  // Either text is accepted because which file is found first depends on the entry order inside
  // the archive.
  EXPECT_TRUE(content.find("hello from 7z") == 0 || content.find("second file") == 0) << content;
}

}  // namespace

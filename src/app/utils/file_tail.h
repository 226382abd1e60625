#ifndef APP_UTILS_FILE_TAIL_H_
#define APP_UTILS_FILE_TAIL_H_

#include <cstdint>
#include <string>

// Once the file at |path| has reached |limit| bytes, keeps only its last |keep| bytes, byte for
// byte. The tail is copied to "<path>.old", which then replaces the file; when the file cannot be
// deleted (another process holds it), it stays whole and the copy is removed. Missing files,
// smaller files and a |keep| larger than the file are left alone.
void TrimFileToTail(const std::wstring& path, int64_t limit, int64_t keep);

#endif  // APP_UTILS_FILE_TAIL_H_

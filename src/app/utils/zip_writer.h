#ifndef APP_UTILS_ZIP_WRITER_H_
#define APP_UTILS_ZIP_WRITER_H_

#include <string>

// Writes a new ZIP archive (deflate, no encryption) at a wide path. The archive is finished by
// Close or, failing that, by the destructor. Not thread-safe; one thread uses an instance.
class ZipWriter {
 public:
  ZipWriter() = default;
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;
  ~ZipWriter();

  // Creates (or truncates) the archive. False when it cannot be created.
  bool Create(const std::wstring& path);

  // Adds the bytes of the file |source| as the member |name| (UTF-8). ZIP_OK (0) on success,
  // else the writer's error (ZIP_ERRNO when the source cannot be read).
  int AddFile(const std::wstring& source, const std::string& name);

  // Writes the central directory and closes the file. True when that worked.
  bool Close();

 private:
  void* zip_ = nullptr;
};

#endif  // APP_UTILS_ZIP_WRITER_H_

// The seed inputs of a fuzz run, read from our own files.
#ifndef TESTS_FUZZ_FUZZ_CORPUS_H_
#define TESTS_FUZZ_FUZZ_CORPUS_H_

#include <string>
#include <vector>

namespace fuzz {

// Adds every file below |path| (a folder, searched to any depth) whose name ends with
// |extension| (any file for an empty one), or the file |path| itself, one seed per file. False
// when nothing could be read.
bool AddSeedFiles(const std::wstring& path, const std::wstring& extension,
                  std::vector<std::string>& seeds);

// Adds every non-empty line of the file |path| as a seed of its own. False when it cannot be
// read.
bool AddSeedLines(const std::wstring& path, std::vector<std::string>& seeds);

}  // namespace fuzz

#endif  // TESTS_FUZZ_FUZZ_CORPUS_H_

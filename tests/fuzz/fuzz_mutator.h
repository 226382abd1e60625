// Turns seed inputs into new inputs for a parser: bit flips, bytes that mean something to
// parsers of text, inserted and removed runs, repeated runs (which build deep nesting), words
// of the target's own dictionary and pieces of other seeds.
#ifndef TESTS_FUZZ_FUZZ_MUTATOR_H_
#define TESTS_FUZZ_FUZZ_MUTATOR_H_

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fuzz {

class Mutator {
 public:
  // Inputs never grow beyond this many bytes.
  static constexpr size_t kMaxInput = 64 * 1024;

  Mutator(uint32_t seed, std::vector<std::string> dictionary);

  // A new input made from |seeds| (one chosen at random; none gives an empty start) by one to
  // four mutations.
  std::string Next(const std::vector<std::string>& seeds);

 private:
  size_t Below(size_t bound);  // 0 when |bound| is 0
  void MutateOnce(std::string& input, const std::vector<std::string>& seeds);

  std::mt19937 random_;
  std::vector<std::string> dictionary_;
};

}  // namespace fuzz

#endif  // TESTS_FUZZ_FUZZ_MUTATOR_H_

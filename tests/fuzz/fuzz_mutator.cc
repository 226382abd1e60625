#include "fuzz/fuzz_mutator.h"

#include <algorithm>
#include <utility>

namespace fuzz {
namespace {

// Bytes that open, close, quote, escape or end something in the formats we read.
constexpr char kSpecialBytes[] = "<>\"'=&;{}[]:,\\/*#\r\n\t %0-.\x00\x7f\x80\xbf\xc0\xef\xff";

}  // namespace

Mutator::Mutator(uint32_t seed, std::vector<std::string> dictionary)
    : random_(seed), dictionary_(std::move(dictionary)) {}

size_t Mutator::Below(size_t bound) {
  if (bound == 0) return 0;
  return std::uniform_int_distribution<size_t>(0, bound - 1)(random_);
}

std::string Mutator::Next(const std::vector<std::string>& seeds) {
  std::string input = seeds.empty() ? std::string() : seeds[Below(seeds.size())];
  const size_t rounds = 1 + Below(4);
  for (size_t i = 0; i < rounds; ++i) MutateOnce(input, seeds);
  if (input.size() > kMaxInput) input.resize(kMaxInput);
  return input;
}

void Mutator::MutateOnce(std::string& input, const std::vector<std::string>& seeds) {
  const size_t at = Below(input.size() + 1);
  switch (Below(9)) {
    case 0:  // flip one bit
      if (!input.empty()) input[Below(input.size())] ^= static_cast<char>(1u << Below(8));
      break;
    case 1:  // a byte that means something to a parser
      if (!input.empty())
        input[Below(input.size())] = kSpecialBytes[Below(sizeof(kSpecialBytes) - 1)];
      break;
    case 2:  // random bytes inserted
      for (size_t n = 1 + Below(8); n > 0; --n)
        input.insert(input.begin() + at, static_cast<char>(Below(256)));
      break;
    case 3:  // a run removed
      input.erase(at, 1 + Below(64));
      break;
    case 4: {  // a run repeated many times in place
      const std::string run = input.substr(at, 1 + Below(16));
      std::string repeated;
      for (size_t n = 1 + Below(Below(2) ? 8 : 2000); n > 0 && repeated.size() < kMaxInput; --n)
        repeated += run;
      input.insert(at, repeated);
      break;
    }
    case 5:  // a word of the target's language
      if (!dictionary_.empty()) input.insert(at, dictionary_[Below(dictionary_.size())]);
      break;
    case 6:  // a word repeated: deep nesting, long lists
      if (!dictionary_.empty()) {
        const std::string& word = dictionary_[Below(dictionary_.size())];
        std::string repeated;
        for (size_t n = 1 + Below(1500); n > 0 && repeated.size() < kMaxInput; --n) repeated += word;
        input.insert(at, repeated);
      }
      break;
    case 7:  // a piece of another seed
      if (!seeds.empty()) {
        const std::string& other = seeds[Below(seeds.size())];
        const size_t from = Below(other.size() + 1);
        input.insert(at, other.substr(from, Below(512)));
      }
      break;
    default:  // cut short, as a crash or a full disk leaves a file
      input.resize(at);
      break;
  }
}

}  // namespace fuzz

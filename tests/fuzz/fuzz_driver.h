// A small mutation fuzzer for the parsers of outside data. Each driver program names its target
// and hands its options to Main, which reads the seed corpus, feeds mutated inputs to the target
// until the time is up, and saves the input that crashes the program, throws out of the target,
// or runs longer than the watchdog allows.
//
// Options:
//   --seconds=N      run time (default 3)
//   --runs=N         stop after N inputs as well
//   --seeds=PATH     a seed file or a folder of them (repeatable)
//   --seed-ext=EXT   only files of a seed folder whose names end with EXT (".xml"); give it first
//   --seed-lines=F   every non-empty line of F is a seed (repeatable)
//   --out=DIR        where findings are saved as <crash|hang>-<hash>.bin (default fuzz-findings)
//   --timeout-ms=N   an input running longer is a hang (default 5000)
//   --random=N       random seed (default from the clock; printed either way)
//   --input=FILE     runs one saved input only, to reproduce a finding
// Exit code: 0 nothing found; 1 bad options or no seed; 2 a crash; 3 a hang.
#ifndef TESTS_FUZZ_FUZZ_DRIVER_H_
#define TESTS_FUZZ_FUZZ_DRIVER_H_

#include <functional>
#include <string>
#include <vector>

namespace fuzz {

struct Target {
  const char* name;
  // Words of the target's language, inserted and repeated by the mutator.
  std::vector<std::string> dictionary;
  // Runs once before the first input; optional.
  std::function<void()> setup;
  // Runs the parser on one input. A parser of outside data never throws: an exception that
  // leaves it is a finding.
  std::function<void(const std::string& input)> run;
};

int Main(int argc, wchar_t** argv, const Target& target);

}  // namespace fuzz

#endif  // TESTS_FUZZ_FUZZ_DRIVER_H_

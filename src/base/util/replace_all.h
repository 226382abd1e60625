#ifndef BASE_UTIL_REPLACE_ALL_H_
#define BASE_UTIL_REPLACE_ALL_H_

#include <string>

namespace velt {

// Replaces every occurrence of `find` in `target` by `replacement`, left to right and without
// overlap (after a match the search resumes behind it), in `target`'s own buffer. Returns the
// number of replacements; an empty `find` or `target` changes nothing and returns 0.
int ReplaceAllInPlace(const std::wstring& find, const std::wstring& replacement,
                      std::wstring& target);

}  // namespace velt

#endif  // BASE_UTIL_REPLACE_ALL_H_

// Image attribute strings ("file='a.png' corner='1,2,3,4'") on mutated ones.
#include <string>

#include "base/util/string_util.h"
#include "fuzz/fuzz_driver.h"
#include "ui/core/image.h"

int wmain(int argc, wchar_t** argv) {
  fuzz::Target target;
  target.name = "image_attribute";
  // Values past the 32-bit range, negative numbers and a multi-byte UTF-8 sequence test how the
  // attribute values are converted.
  target.dictionary = {"file='", "res='", "dest='", "source='", "corner='", "fade='", "xtiled='true'",
                       "ytiled='", "'", "=", " ", ",", "-1", "2147483648", "99999999999", "0x",
                       "\xE4\xB8\xAD"};
  // The target checks nothing itself. Only a crash, a hang or an exception out of Parse counts as
  // a finding.
  target.run = [](const std::string& input) {
    const std::wstring text = velt::UTF8ToUTF16(input);
    ui::ImageAttribute attribute;
    attribute.Parse(text);
    attribute.Parse(text);  // as a modify string over itself
  };
  return fuzz::Main(argc, argv, target);
}

#include <windows.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "setup/forms/licence_form.h"

namespace setup {
namespace {

std::string Oem(const std::wstring& text) {
  const int size = ::WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(size, '\0');
  ::WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size,
                        nullptr, nullptr);
  return bytes;
}

// Streams |text| through the callback in blocks of |block| bytes; guard bytes behind each block
// show any overrun.
std::string Stream(std::wstring text, LONG block) {
  std::string out;
  for (int calls = 0; calls < 100000; ++calls) {
    std::string buffer(block + 16, '\x7e');
    LONG written = -1;
    EXPECT_EQ(LicenceStreamCallback(reinterpret_cast<DWORD_PTR>(&text),
                                    reinterpret_cast<LPBYTE>(&buffer[0]), block, &written),
              0u);
    EXPECT_EQ(buffer.substr(block), std::string(16, '\x7e')) << "wrote past the block";
    EXPECT_LE(written, block);
    if (written <= 0)
      break;
    out.append(buffer, 0, written);
  }
  EXPECT_TRUE(text.empty());
  return out;
}

TEST(LicenceStreamTest, WholeDocumentArrivesInPiecesWithoutOverrun) {
  std::wstring rtf = L"{\\rtf1\\ansi\\ansicpg936 ";
  for (int i = 0; i < 300; ++i)
    rtf += L"\\'c8\\'ed line " + std::to_wstring(i) + L"\\par\n";
  rtf += L"}";
  for (LONG block : {1, 7, 4096})
    EXPECT_EQ(Stream(rtf, block), Oem(rtf)) << block;
}

TEST(LicenceStreamTest, CharactersWiderThanOneByteAreNotCut) {
  // Characters that take more than one byte in the OEM code page, or none at all in it.
  const std::wstring text = L"许可协议 agreement 许可";
  const std::string expected = Oem(text);
  for (LONG block : {2, 3, 5})
    EXPECT_EQ(Stream(text, block), expected) << block;
}

}  // namespace
}  // namespace setup

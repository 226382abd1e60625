// UTF-8 <-> UTF-16 conversion through fixed stack chunks, and conversion to
// the ANSI code page.
#include <windows.h>

#include <new>
#include <stdexcept>

#include "base/util/string_util.h"

namespace velt {
namespace {

// Sizes of the stack chunks; output is appended to the result string one full chunk at a time.
constexpr size_t kWideChunk = 4096;
constexpr size_t kByteChunk = 8192;

// Length of the legal UTF-8 sequence at `in` (at most `available` bytes), or
// 0 when it is illegal or cut off (RFC 3629). Stores the code point.
size_t DecodeSequence(const unsigned char* in, size_t available, uint32_t* code_point) {
  unsigned char lead = in[0];
  if (lead < 0x80) {
    *code_point = lead;
    return 1;
  }
  size_t length;
  // The second byte's range is narrowed below for leads whose plain range would admit overlong
  // forms, surrogates or values above U+10FFFF.
  unsigned char second_min = 0x80, second_max = 0xBF;
  uint32_t value;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    // E0 needs A0..BF to exclude overlong three-byte forms; ED needs 80..9F to exclude the
    // surrogates D800..DFFF.
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    // F0 needs 90..BF to exclude overlong four-byte forms; F4 needs 80..8F so nothing exceeds
    // U+10FFFF.
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    // Continuation bytes, C0, C1 and F5..FF cannot start a sequence.
    return 0;
  }
  // A sequence cut off by the end of the input is illegal, which empties the whole result.
  if (length > available) return 0;
  if (in[1] < second_min || in[1] > second_max) return 0;
  for (size_t i = 1; i < length; ++i) {
    if (in[i] < 0x80 || in[i] > 0xBF) return 0;
    value = (value << 6) | (in[i] & 0x3F);
  }
  *code_point = value;
  return length;
}

std::wstring DecodeUtf8(const char* utf8, size_t length) {
  std::wstring result;
  wchar_t chunk[kWideChunk];
  size_t used = 0;
  const unsigned char* in = reinterpret_cast<const unsigned char*>(utf8);
  size_t pos = 0;
  while (pos < length) {
    uint32_t cp = 0;
    size_t consumed = DecodeSequence(in + pos, length - pos, &cp);
    // One bad sequence discards everything decoded so far.
    if (consumed == 0) return std::wstring();
    pos += consumed;
    // Flushes while two slots still remain, since a supplementary code point needs a surrogate
    // pair.
    if (used + 2 > kWideChunk) {
      result.append(chunk, used);
      used = 0;
    }
    if (cp < 0x10000) {
      chunk[used++] = static_cast<wchar_t>(cp);
    } else {
      // 0xD7C0 is 0xD800 minus (0x10000 >> 10), folding in the subtraction of 0x10000: U+1F600
      // gives 0x7D + 0xD7C0 = 0xD83D and a low unit of 0x200 | 0xDC00 = 0xDE00.
      chunk[used++] = static_cast<wchar_t>((cp >> 10) + 0xD7C0);
      chunk[used++] = static_cast<wchar_t>((cp & 0x3FF) | 0xDC00);
    }
  }
  result.append(chunk, used);
  return result;
}

std::string EncodeUtf8(const wchar_t* utf16, size_t length) {
  std::string result;
  char chunk[kByteChunk];
  size_t used = 0;
  for (size_t i = 0; i < length; ++i) {
    uint32_t cp = static_cast<uint16_t>(utf16[i]);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // A high surrogate as the last unit empties the result; one followed by a non-low unit, like
      // any lone low surrogate, falls through and is encoded as three bytes of its own value.
      if (i + 1 == length) return std::string();
      uint32_t next = static_cast<uint16_t>(utf16[i + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      }
    }
    // Four bytes are reserved, the longest encoding of one code point.
    if (used + 4 > kByteChunk) {
      result.append(chunk, used);
      used = 0;
    }
    if (cp < 0x80) {
      chunk[used++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
      chunk[used++] = static_cast<char>(0xC0 | (cp >> 6));
      chunk[used++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      chunk[used++] = static_cast<char>(0xE0 | (cp >> 12));
      chunk[used++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      chunk[used++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      chunk[used++] = static_cast<char>(0xF0 | (cp >> 18));
      chunk[used++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      chunk[used++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      chunk[used++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  result.append(chunk, used);
  return result;
}

}  // namespace

std::wstring UTF8ToUTF16(const char* utf8, size_t length) {
  if (!utf8) return std::wstring();
  return DecodeUtf8(utf8, length);
}

std::wstring UTF8ToUTF16(const std::string& utf8) { return DecodeUtf8(utf8.data(), utf8.size()); }

std::string UTF16ToUTF8(const wchar_t* utf16, size_t length) {
  if (!utf16) return std::string();
  return EncodeUtf8(utf16, length);
}

std::string UTF16ToUTF8(const std::wstring& utf16) { return EncodeUtf8(utf16.data(), utf16.size()); }

bool UTF16ToAnsi(const std::wstring& input, std::string& output) {
  output.clear();
  if (input.empty()) return true;
  // WideCharToMultiByte takes the length as an int.
  if (input.size() > static_cast<size_t>(INT_MAX)) return false;
  const int input_length = static_cast<int>(input.size());
  // The first call, with no output buffer, only returns the byte count the conversion needs.
  int needed = ::WideCharToMultiByte(CP_ACP, 0, input.data(), input_length, nullptr, 0,
                                     nullptr, nullptr);
  if (needed <= 0) return false;
  try {
    output.resize(static_cast<size_t>(needed));
  } catch (const std::bad_alloc&) {
    return false;
  }
  int written = ::WideCharToMultiByte(CP_ACP, 0, input.data(), input_length, &output[0], needed,
                                      nullptr, nullptr);
  // Clearing here means a failure never leaves partial bytes in output.
  if (written <= 0) {
    output.clear();
    return false;
  }
  output.resize(static_cast<size_t>(written));
  return true;
}

}  // namespace velt

/*
 * Converts UTF-8 test literals to code page 932 with iconv, throwing when the converter is
 * unavailable or the text cannot be converted.
 */
#include "engine/ej/japanese/tests/Sjis.h"

#include <iconv.h>

#include <stdexcept>

namespace pennaro::test {

std::string Sjis(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
  std::string in(utf8);
  std::string out(in.size() * 2 + 4, '\0');
  char* src = in.data();
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  // Closed before the result is checked, so the throw below does not leak the descriptor.
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw std::runtime_error("text has no CP932 form");
  out.resize(out.size() - dstLeft);
  return out;
}

}  // namespace pennaro::test

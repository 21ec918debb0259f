// Byte names to Windows' UTF-16 names and back, and the names Windows would not keep as given.
#include "file_names.h"

#include <cstddef>
#include <cstdint>

#include "code_page_437.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// The code points of bytes that are valid UTF-8 (shortest forms, no surrogates, at most
// U+10FFFF); false at the first byte that breaks the rules.
bool DecodeUtf8(const std::string& bytes, std::u32string* out) {
  out->clear();
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t lead = static_cast<uint8_t>(bytes[i]);
    int more;
    uint32_t point, least;
    if (lead < 0x80) {
      more = 0, point = lead, least = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1, point = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2, point = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3, point = lead & 0x07u, least = 0x10000;
    } else {
      return false;
    }
    if (bytes.size() - i <= static_cast<size_t>(more)) return false;
    for (int k = 1; k <= more; ++k) {
      const uint8_t next = static_cast<uint8_t>(bytes[i + static_cast<size_t>(k)]);
      if ((next & 0xC0u) != 0x80) return false;
      point = (point << 6) | (next & 0x3Fu);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    out->push_back(point);
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

void AppendUtf16(uint32_t point, std::wstring* wide) {
  if (point < 0x10000) {
    wide->push_back(static_cast<wchar_t>(point));
  } else {
    point -= 0x10000;
    wide->push_back(static_cast<wchar_t>(0xD800 + (point >> 10)));
    wide->push_back(static_cast<wchar_t>(0xDC00 + (point & 0x3FF)));
  }
}

wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c; }

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$: Windows opens the device whatever the
// extension, and whatever spaces end the name before it.
bool IsDeviceName(const std::wstring& part) {
  size_t end = part.find(L'.');
  if (end == std::wstring::npos) end = part.size();
  while (end > 0 && part[end - 1] == L' ') --end;
  std::wstring base;
  for (size_t i = 0; i < end; ++i) base.push_back(Upper(part[i]));
  if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" ||
      base == L"CONOUT$") {
    return true;
  }
  // The digit may be 1-9, or superscript 1, 2 or 3.
  if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0)) {
    const wchar_t digit = base[3];
    return (digit >= L'1' && digit <= L'9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
  }
  return false;
}

bool KeepsPart(const std::wstring& part) {
  if (part.empty() || part == L"." || part == L"..") return true;
  const wchar_t last = part.back();
  if (last == L'.' || last == L' ') return false;
  for (wchar_t c : part) {
    if (c < 32 || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'|' || c == L'?' ||
        c == L'*') {
      return false;
    }
  }
  return !IsDeviceName(part);
}

bool HasDrive(const std::wstring& wide, size_t at) {
  return wide.size() >= at + 2 && wide[at + 1] == L':' &&
         ((wide[at] >= L'A' && wide[at] <= L'Z') || (wide[at] >= L'a' && wide[at] <= L'z'));
}

bool KeepsName(const std::wstring& wide) {
  size_t start = 0;
  // A long name, "\\?\" before a drive or "UNC\" and a share: the rest as any name. Device
  // names ("\\.\") open no file.
  if (wide.compare(0, 4, L"\\\\?\\") == 0) {
    if (wide.compare(4, 4, L"UNC\\") == 0) {
      start = 8;
    } else if (HasDrive(wide, 4)) {
      start = 4;
    } else {
      return false;
    }
  }
  // A drive: "C:" alone, or before the first separator.
  if (HasDrive(wide, start)) start += 2;
  while (start <= wide.size()) {
    size_t end = wide.find_first_of(L"/\\", start);
    if (end == std::wstring::npos) end = wide.size();
    if (!KeepsPart(wide.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::wstring WideFromBytes(const std::string& bytes) {
  std::wstring wide;
  std::u32string points;
  if (DecodeUtf8(bytes, &points)) {
    for (uint32_t point : points) AppendUtf16(point, &wide);
  } else {
    for (char c : bytes)
      wide.push_back(static_cast<wchar_t>(Cp437ToUnicode(static_cast<uint8_t>(c))));
  }
  return wide;
}

bool WindowsNameFromBytes(const std::string& bytes, std::wstring* wide) {
  *wide = WideFromBytes(bytes);
  if (bytes.empty() || !KeepsName(*wide)) {
    wide->clear();
    return false;
  }
  return true;
}

std::string BytesFromWindowsName(const std::wstring& wide) {
  std::string bytes;
  for (size_t i = 0; i < wide.size(); ++i) {
    uint32_t point = static_cast<uint32_t>(wide[i]) & 0xFFFFu;
    if (point >= 0xD800 && point <= 0xDBFF && i + 1 < wide.size()) {
      const uint32_t low = static_cast<uint32_t>(wide[i + 1]) & 0xFFFFu;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (point >= 0xD800 && point <= 0xDFFF) point = kReplacement;
    if (point < 0x80) {
      bytes.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | (point >> 6)));
      bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
      bytes.push_back(static_cast<char>(0xE0 | (point >> 12)));
      bytes.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xF0 | (point >> 18)));
      bytes.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
  }
  return bytes;
}

// Byte names to Windows' UTF-16 names and back, and the names Windows would not keep as given.
#include "file_names.h"

#include <cstddef>
#include <cstdint>

#include "code_page_437.h"
#include "text.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// The code points of bytes that are valid UTF-8 (shortest forms, no surrogates, at most
// U+10FFFF); false at the first byte that breaks the rules.
bool DecodeUtf8(const std::string& bytes, std::u32string* out) {
  // On failure this still holds the points read before the bad byte, so callers use it only after
  // a true result. Empty input gives true and no points.
  out->clear();
  for (size_t i = 0; i < bytes.size();) {
    const Utf8Character c = DecodeUtf8At(bytes, i);
    // A length of 0 marks bytes that break the rules; going on would also leave i where it is and
    // loop forever.
    if (c.length == 0) return false;
    out->push_back(c.point);
    i += c.length;
  }
  return true;
}

// A point above 0xFFFF becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose high bits
// 0x3D give 0xD83D and low ten bits 0x200 give 0xDE00. The point must be at most U+10FFFF.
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
  // The first dot counts, not the last: "nul.tar.gz" is tested as "NUL", and "con .txt" as "CON"
  // once the space is dropped.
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
  // This comes first because back() needs a character and the dot test below would refuse "." and
  // "..". Empty parts come from a leading, doubled or trailing separator.
  if (part.empty() || part == L"." || part == L"..") return true;
  const wchar_t last = part.back();
  if (last == L'.' || last == L' ') return false;
  for (wchar_t c : part) {
    // KeepsName has already stepped over a drive's colon, so one found here is elsewhere in the
    // name, as in "a.txt:b".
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
      // Starting past the prefix keeps its "?" away from KeepsPart, which would refuse it.
      start = 8;
    } else if (HasDrive(wide, 4)) {
      start = 4;
    } else {
      return false;
    }
  }
  // A drive: "C:" alone, or before the first separator.
  if (HasDrive(wide, start)) start += 2;
  // The bound includes size() so that an empty last part is looked at too; start then passes
  // size() and the loop ends. "C:\a\nul.txt" gives the parts "", "a" and "nul.txt", and the last
  // refuses the name.
  while (start <= wide.size()) {
    size_t end = wide.find_first_of(L"/\\", start);
    if (end == std::wstring::npos) end = wide.size();
    if (!KeepsPart(wide.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

// The choice is made for the whole name: one invalid byte sends every byte through code page 437.
// Different bytes can thus give one name: C3 A9 is valid UTF-8 for U+00E9, and a lone 0x82 is the
// same letter in code page 437.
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
  // KeepsName accepts an empty string as one empty part, so emptiness needs its own test.
  if (bytes.empty() || !KeepsName(*wide)) {
    wide->clear();
    return false;
  }
  return true;
}

std::string BytesFromWindowsName(const std::wstring& wide) {
  std::string bytes;
  for (size_t i = 0; i < wide.size(); ++i) {
    // wchar_t is wider than 16 bits on some systems; the mask keeps one UTF-16 unit.
    uint32_t point = static_cast<uint32_t>(wide[i]) & 0xFFFFu;
    if (point >= 0xD800 && point <= 0xDBFF && i + 1 < wide.size()) {
      const uint32_t low = static_cast<uint32_t>(wide[i + 1]) & 0xFFFFu;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // The reverse of AppendUtf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        // The extra step of i takes up the second unit.
        point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // Only an unpaired surrogate is still in this range. The unit after it was not taken up and is
    // converted in its own turn, but the original name cannot be had back from the bytes.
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

namespace {

// The simple lower-case mapping of Latin (Basic, Latin-1, Extended-A), Greek and Cyrillic
// capitals; any other point as it is.
uint32_t FoldedPoint(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // 0xD7 is the multiplication sign, which sits among the capitals without a lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    // Without this the parity rule below would turn 0x130 into 0x131 and 0x138 into 0x139, joining
    // unrelated letters.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // Capitals and small letters alternate here, the capital mostly even (0x100 to 0x101) but odd
    // in these two runs (0x139 to 0x13A).
    const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // The small form of this capital lies back in Latin-1, not beside it.
    if (c == 0x178) return 0xFF;
    return oddPairs ? (c % 2 == 1 ? c + 1 : c) : (c % 2 == 0 ? c + 1 : c);
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

void AppendUtf8(uint32_t point, std::string* bytes) {
  if (point < 0x80) {
    bytes->push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    bytes->push_back(static_cast<char>(0xC0 | (point >> 6)));
    bytes->push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    bytes->push_back(static_cast<char>(0xE0 | (point >> 12)));
    bytes->push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    bytes->push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    bytes->push_back(static_cast<char>(0xF0 | (point >> 18)));
    bytes->push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    bytes->push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    bytes->push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

}  // namespace

// The first rule broken is the one reported, so the order matters: "a/b?" is refused as
// "separator", not "reserved". Later tests also lean on earlier ones, such as back() on the name
// not being empty.
FileNameRefusal CheckFileName(const std::string& name) {
  if (name.empty()) return {"empty", "an empty name"};
  if (name == "." || name == "..") return {"dot", "\"" + name + "\" is a folder, not a name"};
  for (char c : name) {
    if (c == '/' || c == '\\') return {"separator", "a / or \\ separates folders, not names"};
  }
  for (char c : name) {
    // Where char is signed, bytes from 128 up would be negative and pass for control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) return {"control", "a control character (NUL included)"};
  }
  std::u32string points;
  if (!DecodeUtf8(name, &points)) return {"not-utf8", "bytes that are not UTF-8"};
  // Bytes are counted, not characters: 128 letters of two bytes each make 256 and are refused.
  if (name.size() > 255) {
    return {"too-long", std::to_string(name.size()) + " bytes; a name holds at most 255"};
  }
  for (char c : name) {
    if (c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*') {
      return {"reserved", std::string("\"") + c + "\", which Windows keeps for itself"};
    }
  }
  if (name.back() == '.' || name.back() == ' ') {
    return {"ends-badly", "a name ending in a dot or a space, which Windows drops"};
  }
  // The name is known to be valid UTF-8 by now, so no code page 437 reading can arise here.
  if (IsDeviceName(WideFromBytes(name))) return {"device", "one of Windows' device names"};
  return {};
}

std::string CaseFolded(const std::string& name) {
  std::u32string points;
  // Bytes that are not UTF-8 are left unfolded, so such names match only when identical, ASCII
  // case included.
  if (!DecodeUtf8(name, &points)) return name;
  std::string folded;
  for (uint32_t point : points) AppendUtf8(FoldedPoint(point), &folded);
  return folded;
}

// Only case is evened out: an accented letter and the same letter written with a combining accent
// stay different.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return CaseFolded(a) == CaseFolded(b);
}

// The atomic writes of every system, on the calls of atomic_file_system.h: the temporaries'
// names and their ownership, the replacing write, the numbered write, the leftovers' removal
// and the notice of a folder not flushed.
#include "atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "atomic_file_system.h"

namespace fs = file_system;

namespace {

WriteNoticeSink NoticeSink = nullptr;

const char kTemporaryMark[] = " ~tmp-";
constexpr size_t kMachineDigits = 8, kRandomDigits = 12;
// A target's last part is cut to this many bytes in its temporary's name, so that the name
// stays within the 255 bytes a folder entry holds on every system.
constexpr size_t kMostKeptBytes = 200;
// Random names collide only when the random bits are not random: a bound, not a limit.
constexpr int kMostDraws = 64;

// The last parts of this process's temporaries in flight: what RemoveLeftoverTemporaries must
// not take for a dead process's, when an earlier process had the same id (the browser's C
// library gives every program the same).
std::mutex InFlightLock;
std::set<std::string> InFlight;

std::string Hex(uint64_t value, size_t digits) {
  std::string text(digits, '0');
  for (size_t i = digits; i-- > 0; value >>= 4) text[i] = "0123456789abcdef"[value & 15];
  return text;
}

const std::string& MachineTag() {
  static const std::string tag = [] {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : fs::MachineName()) hash = (hash ^ c) * 16777619u;
    return Hex(hash, kMachineDigits);
  }();
  return tag;
}

bool AllHex(const std::string& text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return !text.empty();
}

// The machine tag and the process id of a temporary's name; false for another name.
bool ParseTemporaryName(const std::string& name, std::string* machine, uint64_t* process) {
  const size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos) return false;
  const std::string rest = name.substr(mark + sizeof kTemporaryMark - 1);
  const size_t first = rest.find('-'), last = rest.rfind('-');
  if (first != kMachineDigits || last == first || rest.size() - last - 1 != kRandomDigits) {
    return false;
  }
  const std::string digits = rest.substr(first + 1, last - first - 1);
  if (digits.empty() || digits.size() > 19) return false;
  uint64_t id = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    id = id * 10 + static_cast<uint64_t>(c - '0');
  }
  if (!AllHex(rest.substr(0, first)) || !AllHex(rest.substr(last + 1))) return false;
  *machine = rest.substr(0, first);
  *process = id;
  return true;
}

// Writes bytes to a new temporary beside target, flushed to the disk; its path in *temporary,
// owned until EndTemporary. False with the reason in *error, and then nothing is left.
bool WriteTemporary(const std::string& target, const std::string& bytes, std::string* temporary,
                    std::string* error) {
  TemporaryFile file;
  if (!CreateTemporaryFor(target, &file, error)) return false;
  std::string reason;
  errno = 0;
  bool ok =
      bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.stream) == bytes.size();
  if (!ok) reason = std::strerror(errno != 0 ? errno : EIO);
  if (ok && !fs::FlushToDisk(file.stream, &reason)) ok = false;
  errno = 0;
  if (std::fclose(file.stream) != 0 && ok)
    ok = false, reason = std::strerror(errno != 0 ? errno : EIO);
  if (!ok) {
    EndTemporary(file.path, true);
    *error = "cannot write " + target + ": " + reason;
    return false;
  }
  *temporary = file.path;
  return true;
}

void FlushFolderAfter(const std::string& path) {
  std::string reason;
  if (!FlushFolderOf(path, &reason)) NoticeFolderNotFlushed(path, reason);
}

}  // namespace

bool CreateTemporaryFor(const std::string& target, TemporaryFile* temporary, std::string* error) {
  std::string kept = fs::LastPart(target);
  const std::string prefix = target.substr(0, target.size() - kept.size());
  if (kept.size() > kMostKeptBytes) kept.resize(kMostKeptBytes);
  const std::string stem =
      kept + kTemporaryMark + MachineTag() + "-" + std::to_string(fs::ProcessId()) + "-";
  std::string reason = "every temporary name drawn is taken";
  for (int draw = 0; draw < kMostDraws; ++draw) {
    const std::string name = stem + Hex(fs::RandomBits(), kRandomDigits);
    const std::string path = prefix + name;
    {
      std::lock_guard<std::mutex> hold(InFlightLock);
      InFlight.insert(name);
    }
    bool taken = false;
    std::FILE* stream = fs::CreateNew(path, &taken, &reason);
    if (stream != nullptr) {
      temporary->path = path;
      temporary->stream = stream;
      return true;
    }
    {
      std::lock_guard<std::mutex> hold(InFlightLock);
      InFlight.erase(name);
    }
    if (!taken) break;
  }
  *error = "cannot write " + target + ": " + reason;
  return false;
}

void EndTemporary(const std::string& path, bool remove) {
  if (remove) fs::Remove(path);
  std::lock_guard<std::mutex> hold(InFlightLock);
  InFlight.erase(fs::LastPart(path));
}

bool IsTemporaryName(const std::string& name) {
  std::string machine;
  uint64_t process;
  return ParseTemporaryName(name, &machine, &process);
}

int RemoveLeftoverTemporaries(const std::string& folder) {
  int removed = 0;
  const uint64_t self = fs::ProcessId();
  for (const std::string& name : fs::FolderNames(folder)) {
    std::string machine;
    uint64_t process;
    if (!ParseTemporaryName(name, &machine, &process) || machine != MachineTag()) continue;
    if (process == self) {
      std::lock_guard<std::mutex> hold(InFlightLock);
      if (InFlight.count(name) != 0) continue;
    } else if (fs::ProcessRunning(process)) {
      continue;
    }
    const std::string path = fs::JoinPath(folder, name);
    if (!fs::IsPlainFile(path)) continue;
    fs::Remove(path);
    ++removed;
  }
  return removed;
}

std::string FolderOfPath(const std::string& path) { return fs::FolderOf(path); }

bool MayReplace(const std::string& path) { return !fs::HoldsOtherThanFile(path); }

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
  RemoveLeftoverTemporaries(fs::FolderOf(path));
  if (!MayReplace(path)) {
    *error = "cannot write " + path + ": not a regular file";
    return false;
  }
  std::string temporary, reason;
  if (!WriteTemporary(path, bytes, &temporary, error)) return false;
  if (!fs::Replace(temporary, path, &reason)) {
    EndTemporary(temporary, true);
    *error = "cannot write " + path + ": " + reason;
    return false;
  }
  EndTemporary(temporary, false);
  FlushFolderAfter(path);
  return true;
}

bool WriteNumberedFile(const std::string& stem, const std::string& suffix, const std::string& bytes,
                       std::string* written, std::string* error) {
  constexpr int kMostNumbers = 9999;
  const std::string first = stem + "1" + suffix;
  RemoveLeftoverTemporaries(fs::FolderOf(first));
  std::string temporary;
  if (!WriteTemporary(first, bytes, &temporary, error)) return false;
  for (int n = 1; n <= kMostNumbers; ++n) {
    const std::string path = stem + std::to_string(n) + suffix;
    std::string reason;
    const fs::Placement placed = fs::PlaceWithoutReplacing(temporary, path, &reason);
    if (placed == fs::Placement::Taken) continue;
    if (placed == fs::Placement::Failed) {
      EndTemporary(temporary, true);
      *error = "cannot write " + path + ": " + reason;
      return false;
    }
    EndTemporary(temporary, false);
    *written = path;
    FlushFolderAfter(path);
    return true;
  }
  EndTemporary(temporary, true);
  *error = "cannot write " + first + ": every number up to " + std::to_string(kMostNumbers) +
           " is taken";
  return false;
}

void SetWriteNoticeSink(WriteNoticeSink sink) { NoticeSink = sink; }

void NoticeFolderNotFlushed(const std::string& path, const std::string& reason) {
  const std::string text = path +
                           " was written, but its folder could not be flushed to the disk (" +
                           reason + "); a power cut now could lose it";
  if (NoticeSink != nullptr) {
    NoticeSink(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

// The brick list file: names of brick bitmaps, in brick order, with ";" comments.
#include "bricks/bricks.h"
#include "platform/pc_services.h"

namespace {

constexpr uint8_t kSemicolon = 59;
constexpr uint8_t kCarriageReturn = 13;

// Where the scan stands between two bytes; it carries over from one buffer load to the next.
enum class Scan : uint8_t { TokenStart, Comment, Name };

struct Scanner {
  Scan state = Scan::TokenStart;
  int length = 0;
  char name[kBrickNameBytes + 1] = {};
};

void EndName(Scanner* scan) {
  scan->name[scan->length] = 0;
  LoadBrickBitmap(scan->name);
  scan->length = 0;
  scan->state = Scan::TokenStart;
}

void ScanByte(Scanner* scan, uint8_t byte) {
  if (scan->state == Scan::Name) {
    if (byte <= 32) {  // the separator that ends a name is consumed with it
      EndName(scan);
      return;
    }
    if (scan->length < kBrickNameBytes) {
      scan->name[scan->length++] = static_cast<char>(byte);
      return;
    }
    EndName(scan);  // cut after 32 bytes: this byte starts the next token
  }
  if (scan->state == Scan::Comment) {
    // Only a carriage return ends a comment; it is a separator itself, so it is skipped.
    if (byte == kCarriageReturn) scan->state = Scan::TokenStart;
    return;
  }
  if (byte == kSemicolon) {
    scan->state = Scan::Comment;
  } else if (byte > 32) {
    scan->state = Scan::Name;
    scan->name[0] = static_cast<char>(byte);
    scan->length = 1;
  }
}

}  // namespace

// The list is read whole, however long: through ListBuffer, 4096 bytes at a time, so a
// long comment cannot push names out of reach. A missing list loads no brick, silently.
void LoadBrickList(const char* name) {
  const int handle = HandleOpenReadOnly(name);
  const int32_t length = HandleFileLength(handle);
  HandleClose(handle);
  if (length < 0) return;

  FileStream* stream = StreamOpen(name, "rb");
  if (stream == nullptr) return;
  Scanner scan;
  int32_t done = 0;
  while (done < length) {
    const int32_t left = length - done;
    const size_t wanted = left < kListBufferBytes ? static_cast<size_t>(left) : kListBufferBytes;
    const size_t got = StreamRead(ListBuffer, 1, wanted, stream);
    for (uint16_t position = 0; position < got; ++position) ScanByte(&scan, ListBuffer[position]);
    done += static_cast<int32_t>(got);
    if (got < wanted) break;  // the file shrank since its length was taken
  }
  StreamClose(stream);
  if (scan.state == Scan::Name) EndName(&scan);  // the end of the data ends a name
}

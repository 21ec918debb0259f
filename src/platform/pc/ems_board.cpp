// The expanded-memory board and its driver (INT 67h, functions 41h, 43h, 44h, 45h).
//
// The page frame is four 16 KiB physical pages at E000:0000. Mapping copies: the
// physical page's contents go back to the logical page it showed, then the new
// logical page is copied in. Where two physical pages show the same logical page,
// as real boards allow, both keep a snapshot and write back only the bytes that
// changed through them, so neither undoes the other's stores. Until the next mapping
// request a store through one such view is not seen through the other; a program that
// reads a page through a view other than the one it wrote through would notice.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "platform/pc/internal.h"
#include "platform/pc_services.h"

namespace pc {
namespace {

constexpr uint16_t kTotalPages = 512;  // an 8 MiB board
constexpr int kPhysicalPages = 4;
constexpr uint16_t kNoHandle = 0xFFFF;

// Storage on a 4 KiB boundary, like the page frame it is copied to and from (internal.h).
template <typename T>
struct PageAligned {
  using value_type = T;
  PageAligned() = default;
  template <typename U>
  PageAligned(const PageAligned<U>&) {}
  T* allocate(size_t n) {
    return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{kHostPageBytes}));
  }
  void deallocate(T* p, size_t) { ::operator delete (p, std::align_val_t{kHostPageBytes}); }
  friend bool operator==(const PageAligned&, const PageAligned&) { return true; }
  friend bool operator!=(const PageAligned&, const PageAligned&) { return false; }
};

struct Handle {
  std::vector<uint8_t, PageAligned<uint8_t>> pages;  // pageCount * 16 KiB
  uint16_t pageCount = 0;
};

struct PhysicalPage {
  uint16_t handle = kNoHandle;
  uint16_t page = 0;
  bool aliased = false;
  bool snapshotIsBacking = false;  // aliased, and the snapshot would equal the backing: not taken
  alignas(kHostPageBytes) uint8_t snapshot[kEmsPageBytes];
};

std::map<uint16_t, Handle> Handles;
uint16_t FreePages = kTotalPages;
std::unique_ptr<PhysicalPage[]> Physical;

uint8_t* Window(int k) { return &Memory[(uint32_t{kPageFrameSegment} << 4) + k * kEmsPageBytes]; }

uint8_t* Backing(uint16_t handle, uint16_t page) {
  auto it = Handles.find(handle);
  if (it == Handles.end() || page >= it->second.pageCount) return nullptr;
  return &it->second.pages[size_t{page} * kEmsPageBytes];
}

// A shared page's snapshot is taken again only when the page stays mapped as it is; a page
// about to be remapped, or whose snapshot the caller sets itself, skips that copy. A view
// whose snapshot would equal the backing does not copy it until the backing is about to
// change, and its own changed bytes are then all the bytes that differ from the backing.
void WriteBack(int k, bool keepSnapshot) {
  PhysicalPage& p = Physical[k];
  uint8_t* backing = p.handle == kNoHandle ? nullptr : Backing(p.handle, p.page);
  if (backing == nullptr) return;
  const uint8_t* shown = Window(k);
  if (p.aliased) {
    for (int j = 0; j < kPhysicalPages; ++j) {
      PhysicalPage& other = Physical[j];
      if (j == k || !other.snapshotIsBacking || other.handle != p.handle || other.page != p.page)
        continue;
      CopyBytes(other.snapshot, backing, kEmsPageBytes);
      other.snapshotIsBacking = false;
    }
  }
  if (!p.aliased || p.snapshotIsBacking) {
    CopyBytes(backing, shown, kEmsPageBytes);
    p.snapshotIsBacking = p.aliased && keepSnapshot;
  } else {
    // Only the bytes changed since the snapshot go back. Blocks that did not change at
    // all are skipped with one comparison each, which is what keeps this fast where the
    // merge is not vectorised (sanitizer builds).
    constexpr uint32_t kBlock = 256;
    for (uint32_t block = 0; block < kEmsPageBytes; block += kBlock) {
      if (SameBytes(shown + block, p.snapshot + block, kBlock)) continue;
      MergeChanges(backing + block, shown + block, p.snapshot + block, kBlock);
    }
    if (keepSnapshot) CopyBytes(p.snapshot, shown, kEmsPageBytes);
  }
  ++Count.emsPageCopies;
}

}  // namespace

void ResetEmsBoard() {
  Handles.clear();
  FreePages = kTotalPages;
  if (!Physical) Physical = std::make_unique<PhysicalPage[]>(kPhysicalPages);
  for (int k = 0; k < kPhysicalPages; ++k) {
    Physical[k].handle = kNoHandle;
    Physical[k].aliased = false;
    Physical[k].snapshotIsBacking = false;
  }
}

std::function<void()> KeepEmsBoard() {
  auto physical =
      std::make_shared<std::vector<PhysicalPage>>(&Physical[0], &Physical[0] + kPhysicalPages);
  return [handles = Handles, freePages = FreePages, physical] {
    // The same handles of the same sizes, as usual: only their bytes go back.
    const bool sameHandles =
        std::equal(Handles.begin(), Handles.end(), handles.begin(), handles.end(),
                   [](const auto& a, const auto& b) {
                     return a.first == b.first && a.second.pageCount == b.second.pageCount;
                   });
    if (sameHandles) {
      for (auto& [id, handle] : Handles) {
        const Handle& kept = handles.at(id);
        CopyBytes(handle.pages.data(), kept.pages.data(), kept.pages.size());
      }
    } else {
      Handles = handles;
    }
    FreePages = freePages;
    std::copy(physical->begin(), physical->end(), &Physical[0]);
  };
}

const uint8_t* EmsLogicalPage(uint16_t handle, uint16_t page) {
  for (int k = 0; k < kPhysicalPages; ++k) {
    if (Physical[k].handle == handle && Physical[k].page == page) WriteBack(k, true);
  }
  return Backing(handle, page);
}

size_t EmsOpenHandles() { return Handles.size(); }

}  // namespace pc

using pc::Count;

uint8_t Int67_41_GetPageFrame(uint16_t* segment) {
  ++Count.ems41;
  *segment = pc::kPageFrameSegment;
  return kEmsOk;
}

uint8_t Int67_43_AllocatePages(uint16_t pageCount, uint16_t* handle) {
  ++Count.ems43;
  uint8_t status = kEmsOk;
  if (pageCount == 0)
    status = kEmsZeroPagesRequested;
  else if (pageCount > pc::FreePages)
    status = kEmsNotEnoughPages;
  if (status != kEmsOk) {
    ++Count.emsRefused;
    return status;
  }
  uint16_t id = 1;  // handle 0 belongs to the operating system
  while (pc::Handles.count(id) != 0) ++id;
  pc::Handle& h = pc::Handles[id];
  h.pageCount = pageCount;
  // Fresh pages hold whatever the board last had there; zero is as good a leftover as any.
  h.pages.assign(size_t{pageCount} * pc::kEmsPageBytes, 0);
  pc::FreePages = static_cast<uint16_t>(pc::FreePages - pageCount);
  Count.emsPagesAllocated += pageCount;
  *handle = id;
  return kEmsOk;
}

uint8_t Int67_44_MapHandlePage(uint8_t physicalPage, uint16_t logicalPage, uint16_t handle) {
  ++Count.ems44;
  uint8_t status = kEmsOk;
  if (pc::Handles.count(handle) == 0)
    status = kEmsInvalidHandle;
  else if (physicalPage >= pc::kPhysicalPages)
    status = kEmsPhysicalPageOutOfRange;
  else if (pc::Backing(handle, logicalPage) == nullptr)
    status = kEmsLogicalPageOutOfRange;
  if (status != kEmsOk) {
    ++Count.emsRefused;  // the physical page keeps showing what it showed
    return status;
  }
  pc::PhysicalPage& target = pc::Physical[physicalPage];
  if (target.handle == handle && target.page == logicalPage) return kEmsOk;
  pc::WriteBack(physicalPage, false);

  bool shared = false;
  for (int k = 0; k < pc::kPhysicalPages; ++k) {
    pc::PhysicalPage& other = pc::Physical[k];
    if (k == physicalPage || other.handle != handle || other.page != logicalPage) continue;
    // A view that wrote all its bytes back shows what the backing holds; one that merged
    // only its own changes may not, and keeps what it shows as its snapshot.
    const bool wroteAll = !other.aliased || other.snapshotIsBacking;
    pc::WriteBack(k, false);
    if (!wroteAll) pc::CopyBytes(other.snapshot, pc::Window(k), pc::kEmsPageBytes);
    other.snapshotIsBacking = wroteAll;
    other.aliased = true;
    shared = true;
  }
  pc::CopyBytes(pc::Window(physicalPage), pc::Backing(handle, logicalPage), pc::kEmsPageBytes);
  ++Count.emsPageCopies;
  target.handle = handle;
  target.page = logicalPage;
  target.aliased = shared;
  target.snapshotIsBacking = shared;
  return kEmsOk;
}

uint8_t Int67_45_DeallocatePages(uint16_t handle) {
  ++Count.ems45;
  auto it = pc::Handles.find(handle);
  if (it == pc::Handles.end()) {
    ++Count.emsRefused;
    return kEmsInvalidHandle;
  }
  pc::FreePages = static_cast<uint16_t>(pc::FreePages + it->second.pageCount);
  pc::Handles.erase(it);
  // Physical pages that showed the handle keep their bytes, backed by nothing now.
  for (int k = 0; k < pc::kPhysicalPages; ++k) {
    if (pc::Physical[k].handle == handle) pc::Physical[k].handle = pc::kNoHandle;
  }
  return kEmsOk;
}

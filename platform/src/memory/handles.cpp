// Each handle's master pointer sits in front of a record that knows the block's size, so a
// handle of the wrong origin is never dereferenced blindly: unknown handles are ignored.
#include "platform/memory.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

struct Block {
  // The same pointer as the handle's master pointer; SetHandleSize has to update both.
  char* bytes = nullptr;
  Size size = 0;
  SignedByte state = 0;
};

std::unordered_map<Handle, Block>& Blocks() {
  static std::unordered_map<Handle, Block> blocks;
  return blocks;
}

// Set afresh by NewHandle and SetHandleSize only; the other calls leave the last result standing.
OSErr gMemError = 0;

Block* Find(Handle h) {
  auto found = Blocks().find(h);
  return found == Blocks().end() ? nullptr : &found->second;
}

}  // namespace

Handle NewHandle(Size byteCount) {
  gMemError = 0;
  if (byteCount < 0) {
    gMemError = static_cast<OSErr>(memFullErr);
    return nullptr;
  }
  auto* master = static_cast<char**>(std::malloc(sizeof(char*)));
  // One byte more than asked for, so a block of size 0 is still a real allocation, and a null
  // result can only mean that memory ran out.
  char* bytes = static_cast<char*>(std::calloc(static_cast<size_t>(byteCount) + 1, 1));
  if (!master || !bytes) {
    std::free(master);
    std::free(bytes);
    gMemError = static_cast<OSErr>(memFullErr);
    return nullptr;
  }
  *master = bytes;
  Blocks()[master] = Block{bytes, byteCount, 0};
  return master;
}

// The record lives in the map, so its bytes are freed before the erase makes block dangle. The
// master pointer goes last, and a second call with the same handle finds no record and does
// nothing.
void DisposeHandle(Handle h) {
  Block* block = Find(h);
  if (!block) return;
  std::free(block->bytes);
  Blocks().erase(h);
  std::free(h);
}

Size GetHandleSize(Handle h) {
  Block* block = Find(h);
  return block ? block->size : 0;
}

void SetHandleSize(Handle h, Size newSize) {
  gMemError = 0;
  Block* block = Find(h);
  if (!block || newSize < 0) {
    gMemError = static_cast<OSErr>(memFullErr);
    return;
  }
  // On failure realloc leaves the old block alone, so the handle keeps its former bytes and size.
  char* bytes = static_cast<char*>(std::realloc(block->bytes, static_cast<size_t>(newSize) + 1));
  if (!bytes) {
    gMemError = static_cast<OSErr>(memFullErr);
    return;
  }
  // Only growth needs clearing. From 4 to 10 bytes, offsets 4 to 10 are zeroed: the six new bytes
  // and the extra one at the end.
  if (newSize > block->size) {
    std::memset(bytes + block->size, 0, static_cast<size_t>(newSize - block->size) + 1);
  }
  block->bytes = bytes;
  block->size = newSize;
  *h = bytes;
}

OSErr MemError() {
  return gMemError;
}

void HLock(Handle h) {
  // Bit 7 is the lock flag; the lower seven bits pass through HLock and HUnlock unchanged.
  if (Block* block = Find(h)) block->state = static_cast<SignedByte>(block->state | 0x80);
}

void HUnlock(Handle h) {
  if (Block* block = Find(h)) block->state = static_cast<SignedByte>(block->state & 0x7F);
}

SignedByte HGetState(Handle h) {
  Block* block = Find(h);
  return block ? block->state : SignedByte{0};
}

void HSetState(Handle h, SignedByte flags) {
  if (Block* block = Find(h)) block->state = flags;
}

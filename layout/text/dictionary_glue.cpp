/*
 * Fills one shared dictionary from text lines, a memory buffer or a file, and resolves literals
 * against it into UTF-8 text. The three ways of filling meet in ReadIntoDictionary, run under
 * MergeGuarded, which decides which failures a caller sees. Lookups go through Resolve, which
 * strips accelerators and lets the caller put values in before converting the text. The dictionary
 * is made on demand, so filling and looking up also work after ClearDictionary, starting from an
 * empty one.
 */
#include <climits>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

#include "generic/jep_logger.h"
#include "generic/unicode/utf_conversion.h"
#include "korvan/zstring.h"
#include "layout/text/uutilities.h"

namespace velto::tolv {

linear_ptr<korvan::Dictionary> gDictionary(new korvan::Dictionary());

namespace {

constexpr char kBufferPopulationFailure[] =
    "Exception thrown at MendrelLib Tolv dictionary population.";
constexpr char kFilePopulationFailure[] =
    "Unknown exception thrown at Tolv ZString dictionary population.";

// The dictionary reads at most this many bytes in one call.
constexpr unsigned long kMaxDictionaryDataBytes = INT_MAX;

constexpr char kCarriageReturn = '\r';
constexpr char kLineEndReference[] = "#{endl}";
constexpr unsigned short kByteOrderMark = 0xFEFF;

// Creates the dictionary anew if it was cleared, so the reference is valid until the next
// AllocateDictionary or ClearDictionary.
korvan::Dictionary& TheDictionary() {
  if (gDictionary.get() == nullptr) gDictionary.reset(new korvan::Dictionary());
  return *gDictionary;
}

// A text-library failure is no std::exception: it is the one a caller gets to hear of.
template <class Merge>
void MergeGuarded(const char* failure, Merge&& merge) {
  try {
    merge();
  } catch (const std::exception&) {
    // The entries merged before the failure stay; a dictionary is as good as what it holds.
  } catch (...) {
    throw std::logic_error(failure);
  }
}

void ReadIntoDictionary(const char* data, unsigned long size) {
  // The cast to int below needs this limit. Under MergeGuarded this error counts as a
  // std::exception and is swallowed, so oversized data adds nothing and the caller isn't told.
  if (size > kMaxDictionaryDataBytes) throw std::length_error("dictionary data too large");
  TheDictionary().Read(data, static_cast<int>(size), true);
}

// A dictionary cut short is merged only in part: the log says which file and where.
void LogDamage(const char* path) {
  const long offset = UUtilities::DictionaryDamageOffset();
  if (offset < 0) return;
  JEP_Logger_Log("%s: %s: PopulateDictionary: damaged dictionary %s at offset %ld\n", "JEP",
                 "__req_", path, offset);
}

korvan::ZString MakeZStringFromUTF8(const std::string& text) {
  korvan::EncodingInfo utf8{korvan::kUTF8EncodingID};
  korvan::ZString result;
  result.MakeFromCString(text.data(), text.size(), &utf8);
  return result;
}

std::string ZStringToUTF8(const korvan::ZString& text) {
  // The units still belong to the ZString; they are copied into a string of their own before
  // conversion.
  const unsigned short* units = nullptr;
  unsigned long length = 0;
  text.GetInternalData(&units, &length);
  if (units == nullptr || length == 0) return std::string();
  return ruk::gen::convert_utf(std::basic_string<unsigned short>(units, length), true);
}

template <class Replace>
std::string Resolve(const char* literal, Replace&& replace) {
  if (literal == nullptr || *literal == '\0') return std::string();
  korvan::EncodingInfo utf8{korvan::kUTF8EncodingID};
  korvan::ZString text = TheDictionary().Lookup(literal, &utf8);
  // Accelerators go before the values come in, so an accelerator mark inside an inserted value is
  // not stripped.
  text.RemoveAccelerators();
  replace(text);
  return ZStringToUTF8(text);
}

// Closes the fork however the merge ends.
class ForkCloser {
 public:
  explicit ForkCloser(FSIORefNum fork) : fFork(fork) {}
  ForkCloser(const ForkCloser&) = delete;
  ForkCloser& operator=(const ForkCloser&) = delete;
  ~ForkCloser() { FSCloseFork(fFork); }

 private:
  FSIORefNum fFork;
};

}  // namespace

// Merges one line as UTF-16 in native byte order with a byte order mark in front. A carriage
// return goes in as a reference: "a\rb" becomes "a#{endl}b", nine characters, which with the mark
// makes 10 units or 20 bytes. Exceptions reach a direct caller, since the guard sits in
// PopulateDictionary.
void AddStringToDictionary(const std::string& line) {
  std::string copy;
  copy.reserve(line.size());
  for (char c : line) {
    if (c == kCarriageReturn) {
      copy += kLineEndReference;
    } else {
      copy += c;
    }
  }
  std::basic_string<unsigned short> buffer(1, kByteOrderMark);
  buffer += ruk::gen::convert_utf(copy, true);
  const unsigned long bytes = static_cast<unsigned long>(buffer.size()) * sizeof(unsigned short);
  ReadIntoDictionary(reinterpret_cast<const char*>(buffer.data()), bytes);
}

void UUtilities::AllocateDictionary() {
  // Entries merged so far are dropped with the old dictionary.
  gDictionary.reset(new korvan::Dictionary());
}

void UUtilities::ClearDictionary() {
  gDictionary.reset();
}

void UUtilities::PopulateDictionary(const std::list<std::string>& lines) {
  // Creating the dictionary outside the guard lets a failed allocation reach the caller instead of
  // being swallowed.
  TheDictionary();
  MergeGuarded(kBufferPopulationFailure, [&] {
    // A failure ends the loop: earlier lines stay merged and later ones are not tried.
    for (const std::string& line : lines) AddStringToDictionary(line);
  });
}

void UUtilities::PopulateDictionary(const char* data, unsigned long size) {
  TheDictionary();
  MergeGuarded(kBufferPopulationFailure, [&] { ReadIntoDictionary(data, size); });
}

// Reads the whole data fork into memory and merges it in one call. A file that can't be opened,
// sized or fully read, or is too large, leaves the entries unchanged and raises no error.
void UUtilities::PopulateDictionary(const FSRef& file) {
  TheDictionary();
  HFSUniStr255 forkName{};
  FSGetDataForkName(&forkName);
  FSIORefNum fork = 0;
  if (FSOpenFork(&file, forkName.length, forkName.unicode, fsRdPerm, &fork) != noErr) return;
  // Made after the open succeeded, so it closes a fork that is really open, on the early returns
  // and when the merge throws.
  ForkCloser closer(fork);

  SInt64 size = 0;
  if (FSGetForkSize(fork, &size) != noErr || size < 0 ||
      static_cast<UInt64>(size) > kMaxDictionaryDataBytes)
    return;
  const auto count = static_cast<unsigned long>(size);
  // The nothrow form turns a lack of memory into a quiet return like the other file failures.
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[count == 0 ? 1 : count]);
  if (!buffer) return;
  ByteCount read = 0;
  // Half a dictionary merged as if it were all of it would hide the entries that are missing.
  if (FSReadFork(fork, fsFromStart, 0, count, buffer.get(), &read) != noErr || read != count)
    return;
  MergeGuarded(kFilePopulationFailure, [&] { ReadIntoDictionary(buffer.get(), count); });
  // Reached after a swallowed std::exception too, but not when the guard throws its logic_error.
  LogDamage(file.path);
}

// A negative result means no damage to report, which includes having no dictionary.
long UUtilities::DictionaryDamageOffset() {
  return gDictionary.get() != nullptr ? gDictionary->DamageOffset() : -1;
}

std::string UUtilities::ZStringLookup(const char* literal) {
  return Resolve(literal, [](korvan::ZString&) {});
}

std::string UUtilities::ZStringLookupAndReplace(const char* literal,
                                                const std::list<std::string>& values) {
  return Resolve(literal, [&](korvan::ZString& text) {
    // Values are numbered by their place in the list: the first replaces index 0, the second index
    // 1.
    unsigned char index = 0;
    for (const std::string& value : values) text.Replace(index++, MakeZStringFromUTF8(value));
  });
}

std::string UUtilities::ZStringLookupAndReplaceByIndex(const char* literal, unsigned short index,
                                                       const std::string& value) {
  return Resolve(literal, [&](korvan::ZString& text) {
    // The low byte alone selects the placeholder, so 0x0102 addresses index 2.
    text.Replace(static_cast<unsigned char>(index & 0xFF), MakeZStringFromUTF8(value));
  });
}

}  // namespace velto::tolv

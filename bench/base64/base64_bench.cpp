// base64 encoding and decoding of the same bytes by velto and by its peers, from a byte string
// to a new string of text and back. OpenSSL and GLib do the same work as velto (no line
// breaks); libb64 breaks its lines every 72 characters, which is other work, so it is shown
// for reference and carries no goal.
#include "common/peer_ratio_reporter.h"
#include "generic/base64.h"

extern "C" {
#include <b64/cdecode.h>
#include <b64/cencode.h>
}

#include <glib.h>
#include <openssl/evp.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t x = 12345;
  for (char& c : bytes) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

std::string VeltoEncode(const std::string& bytes) {
  return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<unsigned int>(bytes.size()));
}

std::string VeltoDecode(const std::string& text) {
  return base64_decode(text);
}

std::string OpenSSLEncode(const std::string& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');  // and its terminator
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}

std::string OpenSSLDecode(const std::string& text) {
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                          reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
  // It gives the padding as zero bytes: those are dropped.
  if (n < 0) n = 0;
  for (std::size_t i = text.size(); i > 0 && text[i - 1] == '=' && n > 0; --i) --n;
  bytes.resize(static_cast<std::size_t>(n));
  return bytes;
}

// GLib allocates its result itself: that is its new string, freed when the holder goes.
struct GFree {
  void operator()(void* p) const { g_free(p); }
};
struct GLibResult {
  std::unique_ptr<char, GFree> data;
  std::size_t size = 0;
  std::string Copy() const { return std::string(data.get(), size); }
};

GLibResult GLibEncode(const std::string& bytes) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  return {std::unique_ptr<char, GFree>(text), std::strlen(text)};
}

GLibResult GLibDecode(const std::string& text) {
  gsize size = 0;
  guchar* bytes = g_base64_decode(text.c_str(), &size);
  return {std::unique_ptr<char, GFree>(reinterpret_cast<char*>(bytes)), size};
}

std::string B64Encode(const std::string& bytes) {
  // libb64 breaks lines every 72 characters: room for those too.
  std::string text(bytes.size() * 4 / 3 + bytes.size() / 54 + 8, '\0');
  base64_encodestate state;
  base64_init_encodestate(&state);
  int n = base64_encode_block(bytes.data(), static_cast<int>(bytes.size()), text.data(), &state);
  n += base64_encode_blockend(text.data() + n, &state);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

std::string B64Decode(const std::string& text) {
  std::string bytes(text.size() * 3 / 4 + 3, '\0');
  base64_decodestate state;
  base64_init_decodestate(&state);
  int n = base64_decode_block(text.data(), static_cast<int>(text.size()), bytes.data(), &state);
  bytes.resize(static_cast<std::size_t>(n));
  return bytes;
}

std::string AsText(const std::string& s) {
  return s;
}
std::string AsText(const GLibResult& r) {
  return r.Copy();
}

// Line breaks aside, every encoder gives the same text.
std::string WithoutLineBreaks(std::string text) {
  std::erase(text, '\n');
  return text;
}

template <auto Encode>
void BM_Encode(benchmark::State& state) {
  const std::string bytes = Bytes(static_cast<std::size_t>(state.range(0)));
  if (WithoutLineBreaks(AsText(Encode(bytes))) != VeltoEncode(bytes)) {
    state.SkipWithError("the encodings disagree");
  }
  for (auto _ : state) benchmark::DoNotOptimize(Encode(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

template <auto Decode>
void BM_Decode(benchmark::State& state) {
  const std::string bytes = Bytes(static_cast<std::size_t>(state.range(0)));
  const std::string text = VeltoEncode(bytes);
  if (AsText(Decode(text)) != bytes) state.SkipWithError("decoding does not give the bytes back");
  for (auto _ : state) benchmark::DoNotOptimize(Decode(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// velto and the peers one right after the other for each size, so that the load of the
// machine changes as little as possible between them. The peers of the same work are named
// "openssl" and "glib"; the one that breaks lines "libb64-lines".
void RegisterBenchmarks() {
  const int sizes[] = {64, 1024, 4096, 65536, 1 << 20};
  for (int size : sizes) {
    benchmark::RegisterBenchmark("encode/velto", BM_Encode<VeltoEncode>)->Arg(size);
    benchmark::RegisterBenchmark("encode/openssl", BM_Encode<OpenSSLEncode>)->Arg(size);
    benchmark::RegisterBenchmark("encode/glib", BM_Encode<GLibEncode>)->Arg(size);
    benchmark::RegisterBenchmark("encode/libb64-lines", BM_Encode<B64Encode>)->Arg(size);
  }
  for (int size : sizes) {
    benchmark::RegisterBenchmark("decode/velto", BM_Decode<VeltoDecode>)->Arg(size);
    benchmark::RegisterBenchmark("decode/openssl", BM_Decode<OpenSSLDecode>)->Arg(size);
    benchmark::RegisterBenchmark("decode/glib", BM_Decode<GLibDecode>)->Arg(size);
    benchmark::RegisterBenchmark("decode/libb64-lines", BM_Decode<B64Decode>)->Arg(size);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterBenchmarks();
  std::printf(
      "The goal is against openssl and glib, which do the same work; libb64 breaks lines every "
      "72 characters, other work, shown for reference only.\n");
  return velto::bench::RunWithPeerRatios(argc, argv, {{"encode", 1.5}, {"decode", 1.5}});
}

// base64 encoding and decoding of the same bytes by velto and by libb64, from a byte string
// to a new string of text and back.
#include "common/peer_ratio_reporter.h"
#include "generic/base64.h"

extern "C" {
#include <b64/cdecode.h>
#include <b64/cencode.h>
}

#include <benchmark/benchmark.h>

#include <cstdint>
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

template <std::string (*Encode)(const std::string&)>
void BM_Encode(benchmark::State& state) {
  const std::string bytes = Bytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Encode(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

template <std::string (*Decode)(const std::string&)>
void BM_Decode(benchmark::State& state) {
  const std::string bytes = Bytes(static_cast<std::size_t>(state.range(0)));
  const std::string text = VeltoEncode(bytes);
  if (Decode(text) != bytes) state.SkipWithError("decoding does not give the bytes back");
  for (auto _ : state) benchmark::DoNotOptimize(Decode(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

std::string VeltoDecode(const std::string& text) {
  return base64_decode(text);
}

// velto and the peer one right after the other for each size, so that the load of the
// machine changes as little as possible between the two.
void RegisterBenchmarks() {
  for (int size : {64, 4096, 1 << 20}) {
    benchmark::RegisterBenchmark("encode/velto", BM_Encode<VeltoEncode>)->Arg(size);
    benchmark::RegisterBenchmark("encode/libb64", BM_Encode<B64Encode>)->Arg(size);
  }
  for (int size : {64, 4096, 1 << 20}) {
    benchmark::RegisterBenchmark("decode/velto", BM_Decode<VeltoDecode>)->Arg(size);
    benchmark::RegisterBenchmark("decode/libb64", BM_Decode<B64Decode>)->Arg(size);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterBenchmarks();
  return velto::bench::RunWithPeerRatios(argc, argv, {{"encode", 1.5}, {"decode", 1.5}});
}

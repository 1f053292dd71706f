// The verifiable shuffle. Speed: a deal with its commitment and the players' mix, and the mix alone.
// Uniformity: a million deals counted by (position, card); the chi-square statistic of that 52 x 52 table
// against the uniform expectation has 51 x 51 = 2601 degrees of freedom (each row and column of a
// permutation's table sums to the number of deals). The p-value comes from the Wilson-Hilferty normal
// approximation, which is exact to a few digits at this many degrees of freedom.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "protocol/fairness/MixShuffle.h"
#include "server/table/HandShuffle.h"
#include "server/table/SeededRandom.h"

namespace {

namespace fair = protocol::fairness;
using server::HandShuffle;
using server::SeededRandom;

constexpr int kCards = fair::kDeckCards;
constexpr std::int64_t kDeals = 1000000;

// Two seats' contributions of 16 bytes each, new for every deal.
fair::Contributions Contributions(SeededRandom& random) {
  fair::Contributions out;
  for (const int seat : {0, 3}) {
    fair::Bytes bytes(16);
    for (auto& b : bytes)
      b = static_cast<std::uint8_t>(random.Uniform(256));
    out[seat] = std::move(bytes);
  }
  return out;
}

struct Table {
  std::array<std::array<std::int64_t, kCards>, kCards> counts{};  // [position][card]
  std::int64_t deals = 0;

  void Count(const fair::DeckOrder& order) {
    for (int p = 0; p < kCards; ++p)
      ++counts[static_cast<std::size_t>(p)][order[static_cast<std::size_t>(p)]];
    ++deals;
  }
  void Report(benchmark::State& state) const {
    const double expected = static_cast<double>(deals) / kCards;
    double chi = 0;
    for (const auto& row : counts) {
      for (const std::int64_t n : row)
        chi += (static_cast<double>(n) - expected) * (static_cast<double>(n) - expected) / expected;
    }
    const double df = (kCards - 1) * (kCards - 1);
    const double z = (std::cbrt(chi / df) - (1 - 2 / (9 * df))) / std::sqrt(2 / (9 * df));
    state.counters["deals"] = static_cast<double>(deals);
    state.counters["chi2"] = chi;
    state.counters["df"] = df;
    state.counters["p"] = 0.5 * std::erfc(z / std::sqrt(2.0));
  }
};

// The positions the players' contributions give, alone: the keyed Fisher-Yates with its rejection sampling.
void BM_MixUniformity(benchmark::State& state) {
  SeededRandom random(2026);
  const fair::Bytes commitment(32, 0x5a);
  Table table;
  for (auto _ : state) {
    for (std::int64_t d = 0; d < kDeals; ++d) {
      const auto positions = fair::MixShuffle::Positions(commitment, Contributions(random));
      fair::DeckOrder order;
      for (int i = 0; i < kCards; ++i)
        order[static_cast<std::size_t>(i)] = positions[static_cast<std::size_t>(i)];
      table.Count(order);
    }
  }
  table.Report(state);
}
BENCHMARK(BM_MixUniformity)->Iterations(1)->Unit(benchmark::kSecond);

// Whole deals as a table makes them: the committed deck from the table's generator, mixed by two seats.
void BM_DealUniformity(benchmark::State& state) {
  SeededRandom deckRandom(7), seatRandom(8);
  Table table;
  for (auto _ : state) {
    for (std::int64_t d = 0; d < kDeals; ++d) {
      HandShuffle shuffle;
      shuffle.Commit(deckRandom);
      for (const auto& [seat, bytes] : Contributions(seatRandom))
        shuffle.Contribute(seat, fair::HexBytes::Encode(bytes));
      const auto deal = shuffle.Mix(0, {3, 0});
      fair::DeckOrder order;
      for (int i = 0; i < kCards; ++i)
        order[static_cast<std::size_t>(i)] = HandShuffle::IndexOf(deal[static_cast<std::size_t>(i)]);
      table.Count(order);
    }
  }
  table.Report(state);
}
BENCHMARK(BM_DealUniformity)->Iterations(1)->Unit(benchmark::kSecond);

// One deal: the table's shuffle, the commitment to it, two contributions and the mix.
void BM_Deal(benchmark::State& state) {
  SeededRandom deckRandom(7), seatRandom(8);
  for (auto _ : state) {
    HandShuffle shuffle;
    benchmark::DoNotOptimize(shuffle.Commit(deckRandom));
    for (const auto& [seat, bytes] : Contributions(seatRandom))
      shuffle.Contribute(seat, fair::HexBytes::Encode(bytes));
    benchmark::DoNotOptimize(shuffle.Mix(0, {3, 0}));
  }
}
BENCHMARK(BM_Deal);

}  // namespace

BENCHMARK_MAIN();

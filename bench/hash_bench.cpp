// The string map against std::map<CString, CString>: inserting n keys in random order and
// looking each up once, for the option map's size (119) and a large one (100,000); and a full
// KeyAt/ValueAt scan after the last insertion, which builds the position index once and then
// reads it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "platform/afx/cstring.h"
#include "src/options/hash.h"

namespace {

// n distinct keys shaped like option keys, in a random order that is the same on every run.
std::vector<CString> Keys(int n) {
    std::vector<CString> keys;
    keys.reserve(n);
    for (int i = 0; i < n; ++i) {
        CString key;
        key.Format(u"m_streams_m_option_%d_%d", i % 97, i);
        keys.push_back(key);
    }
    std::mt19937 rng(38);
    std::shuffle(keys.begin(), keys.end(), rng);
    return keys;
}

const CString kValue(u"12.000000");

void BM_HashInsertLookup(benchmark::State& state) {
    const std::vector<CString> keys = Keys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        StringHash map;
        for (const CString& key : keys) {
            map.GetOrInsert(key) = kValue;
        }
        CString out;
        for (const CString& key : keys) {
            benchmark::DoNotOptimize(map.Lookup(key, out));
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdMapInsertLookup(benchmark::State& state) {
    const std::vector<CString> keys = Keys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::map<CString, CString> map;
        for (const CString& key : keys) {
            map[key] = kValue;
        }
        CString out;
        for (const CString& key : keys) {
            const auto it = map.find(key);
            const bool found = it != map.end();
            if (found) {
                out = it->second;
            }
            benchmark::DoNotOptimize(found);
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A map whose position index a benchmark can mark stale, as an insertion does, without
// growing the map.
class ScanHash : public StringHash {
public:
    void MarkIndexStale() { m_index_valid = false; }
};

// A full positional scan right after the last insertion: the first KeyAt builds the index, the
// rest read it. Linear in n when the index is built once.
void BM_HashScanAfterInsertion(benchmark::State& state) {
    const std::vector<CString> keys = Keys(static_cast<int>(state.range(0)));
    ScanHash map;
    for (const CString& key : keys) {
        map.GetOrInsert(key) = kValue;
    }
    for (auto _ : state) {
        map.MarkIndexStale();
        std::size_t length = 0;
        for (int i = 0; i < map.GetCount(); ++i) {
            length += map.KeyAt(i).GetLength() + map.ValueAt(i).GetLength();
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same scan over an index that is already built.
void BM_HashScanIndexBuilt(benchmark::State& state) {
    const std::vector<CString> keys = Keys(static_cast<int>(state.range(0)));
    StringHash map;
    for (const CString& key : keys) {
        map.GetOrInsert(key) = kValue;
    }
    map.KeyAt(0);
    for (auto _ : state) {
        std::size_t length = 0;
        for (int i = 0; i < map.GetCount(); ++i) {
            length += map.KeyAt(i).GetLength() + map.ValueAt(i).GetLength();
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// In-order iteration of std::map, for scale.
void BM_StdMapScan(benchmark::State& state) {
    const std::vector<CString> keys = Keys(static_cast<int>(state.range(0)));
    std::map<CString, CString> map;
    for (const CString& key : keys) {
        map[key] = kValue;
    }
    for (auto _ : state) {
        std::size_t length = 0;
        for (const auto& [key, value] : map) {
            length += key.GetLength() + value.GetLength();
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_HashInsertLookup)->Arg(119)->Arg(100000);
BENCHMARK(BM_StdMapInsertLookup)->Arg(119)->Arg(100000);
BENCHMARK(BM_HashScanAfterInsertion)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 18)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_HashScanIndexBuilt)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 18)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_StdMapScan)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);

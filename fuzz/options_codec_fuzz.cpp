// The string map and the options codec against std::map. The input is lines of commands, each a
// letter and its text, UTF-8:
//     s KEY=VALUE   sets KEY to VALUE (GetOrInsert)
//     g KEY         looks KEY up (Lookup)
//     i KEY         reads KEY through GetOrInsert, which adds it empty when it is missing
//     c             checks every position (GetCount, KeyAt, ValueAt, a position out of range)
//     o             restores a COptions from the map and stores it back into the map (the
//                   preferences entry's load and write-back)
// A KEY of the form "#N" names the option key N of the codec (0 to 118), so that inputs reach
// the codec's keys. After each command the map answers as std::map does: same entries, ordered
// by code unit. Storing options changes the codec's keys alone, and the options the last "o"
// stored, restored and stored again give the same texts (a double above 1e9 may move in its
// sixth decimal).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/afx/exceptions.h"
#include "src/options/equip_serial_load.h"
#include "src/options/equip_serial_save.h"
#include "src/options/hash.h"
#include "src/options/option_text.h"
#include "src/options/options.h"

namespace {

using Oracle = std::map<std::u16string, std::u16string>;

// The texts the codec stores for a record, in a map of their own.
void Store(COptions& options, StringHash& into) {
    CEquipSerialSave save;
    options.Exchange(into, save);
}

void Restore(COptions& options, StringHash& from) {
    CEquipSerialLoad load;
    options.Exchange(from, load);
}

const std::vector<CString>& OptionKeys() {
    static const std::vector<CString> keys = [] {
        COptions defaults;
        StringHash map;
        Store(defaults, map);
        std::vector<CString> all;
        for (int i = 0; i < map.GetCount(); ++i) {
            all.push_back(map.KeyAt(i));
        }
        return all;
    }();
    return keys;
}

CString KeyOf(std::string_view text) {
    if (text.size() >= 2 && text.front() == '#') {
        std::size_t n = 0;
        for (const char c : text.substr(1)) {
            if (c < '0' || c > '9' || n > OptionKeys().size()) {
                return CString::FromUtf8(text);
            }
            n = n * 10 + static_cast<std::size_t>(c - '0');
        }
        if (n < OptionKeys().size()) {
            return OptionKeys()[n];
        }
    }
    return CString::FromUtf8(text);
}

bool Throws(StringHash& map, int position) {
    try {
        map.KeyAt(position);
    } catch (CInvalidArgException&) {
        return true;
    }
    return false;
}

void CheckPositions(StringHash& map, const Oracle& oracle) {
    FuzzRequire(map.GetCount() == static_cast<int>(oracle.size()), "the map counts its entries");
    int i = 0;
    for (const auto& [key, value] : oracle) {
        FuzzRequire(map.KeyAt(i).str() == key, "positions follow the keys' code units");
        FuzzRequire(map.ValueAt(i).str() == value, "each position holds its key's value");
        ++i;
    }
    FuzzRequire(Throws(map, -1) && Throws(map, map.GetCount()),
                "a position out of range raises an error");
}

// The texts the codec stored, in key order.
using Texts = std::vector<std::pair<CString, CString>>;

// Restores a record from the map and stores it back; answers the stored texts.
Texts StoreOptions(StringHash& map, Oracle& oracle) {
    COptions options;
    Restore(options, map);
    StringHash alone;
    Store(options, alone);
    Store(options, map);
    Texts texts;
    for (int i = 0; i < alone.GetCount(); ++i) {
        oracle[alone.KeyAt(i).str()] = alone.ValueAt(i).str();
        texts.emplace_back(alone.KeyAt(i), alone.ValueAt(i));
    }
    FuzzRequire(texts.size() == OptionKeys().size(), "the codec stores every option key");
    return texts;
}

// Texts the codec stored, restored and stored again, are the same texts.
void CheckStoredTextsSettle(const Texts& texts) {
    StringHash first;
    for (const auto& [key, value] : texts) {
        first.GetOrInsert(key) = value;
    }
    COptions again;
    Restore(again, first);
    StringHash second;
    Store(again, second);
    for (int i = 0; i < first.GetCount(); ++i) {
        const CString& text = first.ValueAt(i);
        if (text != second.ValueAt(i)) {
            FuzzRequire(std::fabs(OptionTextToDouble(text)) >= 1e9,
                        "options stored, restored and stored again keep their texts");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    StringHash map;
    Oracle oracle;
    Texts stored;  // what the last "o" stored
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        if (line.empty()) {
            continue;
        }
        const std::string_view text = line.substr(line.size() >= 2 ? 2 : 1);
        switch (line.front()) {
            case 's': {
                const std::size_t eq = text.find('=');
                const CString key = KeyOf(text.substr(0, eq));
                const CString value = eq == std::string_view::npos
                                          ? CString()
                                          : CString::FromUtf8(text.substr(eq + 1));
                map.GetOrInsert(key) = value;
                oracle[key.str()] = value.str();
                break;
            }
            case 'g': {
                const CString key = KeyOf(text);
                CString found(u"(untouched)");
                const bool present = map.Lookup(key, found);
                const auto at = oracle.find(key.str());
                FuzzRequire(present == (at != oracle.end()), "Lookup finds the keys that are set");
                FuzzRequire(found.str() == (present ? at->second : u"(untouched)"),
                            "Lookup answers the key's value and leaves its output otherwise");
                break;
            }
            case 'i': {
                const CString key = KeyOf(text);
                const CString value = map.GetOrInsert(key);
                FuzzRequire(value.str() == oracle[key.str()],
                            "GetOrInsert answers the value, or adds the key empty");
                break;
            }
            case 'c':
                CheckPositions(map, oracle);
                break;
            case 'o':
                stored = StoreOptions(map, oracle);
                break;
            default:
                break;
        }
    }
    CheckPositions(map, oracle);
    if (!stored.empty()) {
        CheckStoredTextsSettle(stored);
    }
    return 0;
}

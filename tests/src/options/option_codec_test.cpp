// The options codec: COptions::Exchange with the store and restore serializers.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "src/options/equip_serial_load.h"
#include "src/options/equip_serial_save.h"
#include "src/options/options.h"
#include "tests/src/options/option_fields.h"

namespace {

using options_test::AllFields;
using options_test::Field;
using options_test::Type;

// Runs COptions::Exchange with a storing, a restoring and a recording serializer and checks the
// outcome against the table from AllFields. Store and Restore move a record into and out of a
// StringHash, SetDistinctValues fills a record beforehand and ExpectSameKeyedFields compares two
// of them afterwards. Each test builds its own records and map, so the tests share no state and
// need no order. The expectations rest on the table's size and order, so a new option key must be
// entered there and the counts 119 and 122 adjusted here.
CString Text(StringHash& map, const std::u16string& key) {
    CString out(u"<absent>");
    // Lookup leaves out untouched when the key is missing, so the marker survives and a missing
    // key can be told from a stored empty text.
    map.Lookup(key, out);
    return out;
}

// Gives every keyed field of a record its own value, different from its default and from the
// values of the other fields of its type. Doubles are multiples of 1/8, which six decimals
// hold exactly; the first two ints are the ends of the int range.
void SetDistinctValues(COptions& o) {
    // Counts the table's entries from 1, so the values set below depend on a field's place in
    // AllFields.
    int n = 0;
    for (const Field& f : AllFields()) {
        ++n;
        switch (f.type) {
            case Type::Bool:
                // Starts from the default text, not from the record's present value, so calling
                // this twice gives the same record.
                f.AsBool(o) = f.default_text != u"TRUE";
                break;
            case Type::Int:
                // Entries 27 and 28 are m_font_fixedId and m_max_shapes. Inserting a key before
                // them moves the two limits to other fields, and tests that name these keys would
                // then fail. The next int, entry 29, gets 1000 * 29 - 77 = 28923.
                f.AsInt(o) = n == 27 ? INT_MIN : n == 28 ? INT_MAX : 1000 * n - 77;
                break;
            case Type::Double:
                // m_alg_ll is entry 22 and gets -0.125 * 22 - 1000 = -1002.75, the number whose
                // text the round trip test expects.
                f.AsDouble(o) = -0.125 * n - 1000.0;
                break;
        }
    }
}

// Every keyed field of a equals the same field of b.
void ExpectSameKeyedFields(COptions& a, COptions& b) {
    for (const Field& f : AllFields()) {
        switch (f.type) {
            case Type::Bool:
                EXPECT_EQ(f.AsBool(a), f.AsBool(b)) << CString(f.key).ToUtf8();
                break;
            case Type::Int:
                EXPECT_EQ(f.AsInt(a), f.AsInt(b)) << CString(f.key).ToUtf8();
                break;
            case Type::Double:
                // The comparison is exact, so it suits only doubles that come back unchanged from
                // their six decimal text.
                EXPECT_EQ(f.AsDouble(a), f.AsDouble(b)) << CString(f.key).ToUtf8();
                break;
        }
    }
}

// The serializer alone decides the direction: Exchange walks the same fields here as in Restore,
// and this one writes their texts into the map.
void Store(COptions& o, StringHash& map) {
    CEquipSerialSave save;
    o.Exchange(map, save);
}

void Restore(COptions& o, StringHash& map) {
    CEquipSerialLoad load;
    o.Exchange(map, load);
}

TEST(OptionsCodec, FreshRecordStoresTheDefaultTexts) {
    COptions o;
    StringHash map;
    Store(o, map);
    const std::vector<Field> fields = AllFields();
    // 31 single fields plus 22 stems for 4 stream kinds give 31 + 88 = 119. The map's count
    // matches only if no two keys are equal.
    ASSERT_EQ(119u, fields.size());
    EXPECT_EQ(119, map.GetCount());
    for (const Field& f : fields) {
        EXPECT_EQ(CString(f.default_text), Text(map, f.key)) << CString(f.key).ToUtf8();
    }
    // The map is ordered by key, not by visit: m_sep_bystep is visited first, yet
    // m_advanced_layout sorts before it.
    EXPECT_EQ(CString(u"m_advanced_layout"), map.KeyAt(0));
}

// Records every call of a walk: the kind of slot, the key and the field's address.
class RecordingSerial : public CEquipSerial {
public:
    struct Call {
        Type type;
        CString key;
        // Points into the record that was walked, so it may be used only while that record lives.
        void* field;
    };
    std::vector<Call> calls;

    void SerialCell(CVisioShape&, CString&, short, short, short) override {
        ADD_FAILURE() << "the options walk visited a shape cell";
    }
    void SerialBool(StringHash&, bool& field, const CString& key) override {
        calls.push_back({Type::Bool, key, &field});
    }
    void SerialInt(StringHash&, int& field, const CString& key) override {
        calls.push_back({Type::Int, key, &field});
    }
    void SerialDouble(StringHash&, double& field, const CString& key) override {
        calls.push_back({Type::Double, key, &field});
    }
};

TEST(OptionsCodec, VisitsEveryKeyOnceInOrderWithItsField) {
    COptions o;
    StringHash map;
    RecordingSerial rec;
    o.Exchange(map, rec);
    const std::vector<Field> fields = AllFields();
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(fields.size(), rec.calls.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(CString(fields[i].key).ToUtf8());
        EXPECT_EQ(CString(fields[i].key), rec.calls[i].key) << "position " << i;
        EXPECT_EQ(fields[i].type, rec.calls[i].type);
        // Both addresses are taken in the same record o, so they are equal only if the walk handed
        // over the very field the table names.
        EXPECT_EQ(fields[i].at(o), rec.calls[i].field) << "key bound to another field";
    }
    // Finds two keys bound to one field even when the table and Exchange agree on the wrong
    // binding.
    std::set<void*> distinct;
    for (const auto& c : rec.calls) {
        distinct.insert(c.field);
    }
    EXPECT_EQ(119u, distinct.size());
    // The recorder never writes to the map, so an entry here could come only from Exchange itself.
    EXPECT_EQ(0, map.GetCount());
}

TEST(OptionsCodec, StoreThenRestoreReproducesEveryKeyedField) {
    COptions original;
    SetDistinctValues(original);
    StringHash map;
    Store(original, map);
    EXPECT_EQ(119, map.GetCount());
    EXPECT_EQ(CString(u"-2147483648"), Text(map, u"m_font_fixedId"));
    EXPECT_EQ(CString(u"-1002.750000"), Text(map, u"m_alg_ll"));

    // Starts from the defaults, which differ from the original in each keyed field, so a field
    // that Restore skips shows up in the comparison.
    COptions restored;
    Restore(restored, map);
    ExpectSameKeyedFields(original, restored);
    EXPECT_EQ(119, map.GetCount()) << "restoring added entries";
}

TEST(OptionsCodec, DoublesKeepSixDecimals) {
    COptions o;
    o.m_alg_ll = 0.1234567;
    o.m_streams[Utility].m_line_round = 2.0 / 3.0;
    StringHash map;
    Store(o, map);
    EXPECT_EQ(CString(u"0.123457"), Text(map, u"m_alg_ll"));
    EXPECT_EQ(CString(u"0.666667"), Text(map, u"m_streams_m_line_round_3"));
    COptions restored;
    Restore(restored, map);
    // The seventh decimal is lost on storing: 0.1234567 became the text 0.123457, and the restored
    // double equals that literal, not the first value.
    EXPECT_EQ(0.123457, restored.m_alg_ll);
    EXPECT_EQ(0.666667, restored.m_streams[Utility].m_line_round);
}

TEST(OptionsCodec, MalformedTextsRestoreWithoutError) {
    struct Case {
        const char16_t* key;
        const char16_t* text;
        double expected;  // bool as 0 or 1, int and double as they are
    };
    // Only the exact text TRUE gives true. Numbers skip leading white space, take the longest
    // valid start and ignore the rest; without such a start they give 0, and ints beyond the range
    // stop at its ends.
    const Case cases[] = {
        {u"m_show_header", u"TRUE", 1},
        {u"m_show_header", u"true", 0},
        {u"m_show_header", u"1", 0},
        {u"m_show_header", u"Yes", 0},
        {u"m_show_header", u" TRUE", 0},
        {u"m_show_header", u"", 0},
        {u"m_sep_byup", u"TRUE", 1},
        {u"m_max_shapes", u"7abc", 7},
        {u"m_max_shapes", u"  -12x", -12},
        {u"m_max_shapes", u"\t\n\v\f\r+5", 5},
        {u"m_max_shapes", u"abc", 0},
        {u"m_max_shapes", u"", 0},
        {u"m_max_shapes", u"- 3", 0},
        {u"m_max_shapes", u"0x10", 0},
        {u"m_max_shapes", u"3.9", 3},
        {u"m_max_shapes", u"99999999999999999999", INT_MAX},
        {u"m_max_shapes", u"-99999999999999999999", INT_MIN},
        {u"m_max_shapes", u"-2147483648", INT_MIN},
        {u"m_streams_m_line_color_1", u"12595248", 12595248},
        {u"m_alg_ll", u"abc", 0.0},
        {u"m_alg_ll", u"", 0.0},
        {u"m_alg_ll", u"  -0.5x", -0.5},
        {u"m_alg_ll", u"1.5e2kg", 150.0},
        {u"m_alg_ll", u".5", 0.5},
        {u"m_alg_ll", u"1,5", 1.0},
        {u"m_alg_ll", u"2.5\u00e9", 2.5},
        {u"m_streams_m_font_size_2", u"9.75", 9.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.key).ToUtf8() + " \"" + CString(c.text).ToUtf8() + "\"");
        COptions o;
        SetDistinctValues(o);  // so that a restore to the default would show
        StringHash map;
        // The map holds this one key. m_max_shapes starts at INT_MAX here, so the 0 expected for
        // "abc" shows that a malformed text still overwrites the field.
        map.GetOrInsert(c.key) = c.text;
        Restore(o, map);
        for (const Field& f : AllFields()) {
            // The expectations run only for the matching field, so a case must spell its key
            // exactly as AllFields does.
            if (f.key != c.key) {
                continue;
            }
            switch (f.type) {
                case Type::Bool:
                    EXPECT_EQ(c.expected != 0, f.AsBool(o));
                    break;
                case Type::Int:
                    // A double holds each 32-bit int exactly, so INT_MIN and INT_MAX pass through
                    // expected unharmed.
                    EXPECT_EQ(static_cast<int>(c.expected), f.AsInt(o));
                    break;
                case Type::Double:
                    EXPECT_EQ(c.expected, f.AsDouble(o));
                    break;
            }
        }
    }
}

TEST(OptionsCodec, RestoreFromAnEmptyMapChangesNothing) {
    COptions changed;
    SetDistinctValues(changed);
    // SetDistinctValues reaches only keyed fields, so these two without a key are moved off their
    // default by hand.
    changed.m_preserve_positions = true;
    changed.m_streams_present[Output] = true;
    COptions copy = changed;
    StringHash empty;
    Restore(copy, empty);
    ExpectSameKeyedFields(changed, copy);
    EXPECT_TRUE(copy.m_preserve_positions);
    EXPECT_TRUE(copy.m_streams_present[Output]);
    EXPECT_EQ(0, empty.GetCount());
}

TEST(OptionsCodec, MissingKeysKeepTheDefaultsOfAFreshRecord) {
    StringHash map;
    map.GetOrInsert(u"m_max_steps") = u"4";
    map.GetOrInsert(u"m_streams_m_line_pattern_3") = u"6";
    COptions o;
    Restore(o, map);
    EXPECT_EQ(4, o.m_max_steps);
    EXPECT_EQ(6, o.m_streams[Utility].m_line_pattern);
    COptions fresh;
    fresh.m_max_steps = 4;
    fresh.m_streams[Utility].m_line_pattern = 6;
    ExpectSameKeyedFields(fresh, o);
}

TEST(OptionsCodec, StoreKeepsForeignEntriesAndOverwritesOptionKeys) {
    StringHash map;
    map.GetOrInsert(u"Foreign") = u"kept";
    map.GetOrInsert(u"m_show_header") = u"junk";
    map.GetOrInsert(u"m_show_streams_4") = u"FALSE";
    map.GetOrInsert(u"M_SHOW_LAUNCH") = u"TRUE";
    COptions o;
    Store(o, map);
    // 119 option keys plus three foreign ones. m_show_header was there already and is overwritten;
    // m_show_streams_4 lies past the last kind, 3, and M_SHOW_LAUNCH differs in case, so both stay
    // as separate entries.
    EXPECT_EQ(122, map.GetCount());
    EXPECT_EQ(CString(u"kept"), Text(map, u"Foreign"));
    EXPECT_EQ(CString(u"FALSE"), Text(map, u"m_show_streams_4"));
    EXPECT_EQ(CString(u"TRUE"), Text(map, u"M_SHOW_LAUNCH"));
    EXPECT_EQ(CString(u"TRUE"), Text(map, u"m_show_header"));
    EXPECT_EQ(CString(u"FALSE"), Text(map, u"m_show_launch"));
}

TEST(OptionsCodec, UnkeyedFieldsAreNeitherStoredNorRestored) {
    COptions o;
    o.m_preserve_positions = true;
    o.m_streams_present[Input] = true;
    StringHash map;
    Store(o, map);
    EXPECT_EQ(CString(u"<absent>"), Text(map, u"m_preserve_positions"));
    EXPECT_EQ(CString(u"<absent>"), Text(map, u"m_streams_present_0"));

    // Puts the entries in by hand, so that Restore meets texts under these names and has to ignore
    // them.
    map.GetOrInsert(u"m_preserve_positions") = u"TRUE";
    map.GetOrInsert(u"m_streams_present_1") = u"TRUE";
    COptions restored;
    Restore(restored, map);
    EXPECT_FALSE(restored.m_preserve_positions);
    EXPECT_FALSE(restored.m_streams_present[Output]);
}

}  // namespace

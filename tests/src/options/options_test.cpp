// The option records: defaults and stream kind names.

#include "src/options/options.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Pins down the values that default constructed option records start with, and the names of the
// stream kinds. This helper checks one stream record; weight, pattern and color are parameters
// because they differ between kinds, while the remaining values are common to them. It is used for
// a bare CStreamOptions and for the four records inside COptions.
void ExpectStreamDefaults(const CStreamOptions& s, double weight, int pattern, int color) {
    EXPECT_TRUE(s.m_combine_streams);
    EXPECT_TRUE(s.m_label_opname);
    EXPECT_TRUE(s.m_label_opnum);
    EXPECT_FALSE(s.m_label_conts);
    EXPECT_FALSE(s.m_flow_rate);
    EXPECT_FALSE(s.m_comp_heat);
    EXPECT_TRUE(s.m_comp_mass);
    EXPECT_FALSE(s.m_comp_moles);
    EXPECT_FALSE(s.m_comp_vol);
    EXPECT_TRUE(s.m_comp_phases);
    EXPECT_TRUE(s.m_comp_rates);
    EXPECT_TRUE(s.m_comp_totals);
    EXPECT_TRUE(s.m_comp_sep);
    EXPECT_TRUE(s.m_comp_temp);
    EXPECT_TRUE(s.m_comp_times);
    EXPECT_EQ(12.0, s.m_font_size);
    EXPECT_EQ(weight, s.m_line_weight);
    EXPECT_EQ(0.0, s.m_line_round);
    EXPECT_EQ(1, s.m_flow_unit);
    EXPECT_EQ(pattern, s.m_line_pattern);
    EXPECT_EQ(color, s.m_line_color);
}

TEST(OptionRecords, StreamRecordDefaults) {
    // A bare record has color 0 and pattern 1; the grey and the dashed-off values of single kinds
    // appear only inside COptions.
    ExpectStreamDefaults(CStreamOptions(), 0.24, 1, 0);
}

TEST(OptionRecords, OptionsDefaultsWithPerKindOverrides) {
    const COptions o;
    EXPECT_TRUE(o.m_sep_bystep);
    EXPECT_FALSE(o.m_sep_byup);
    EXPECT_TRUE(o.m_show_header);
    EXPECT_TRUE(o.m_show_resize);
    EXPECT_FALSE(o.m_show_3D);
    EXPECT_FALSE(o.m_output_bottom);
    EXPECT_TRUE(o.m_show_orphans);
    EXPECT_TRUE(o.m_show_inventory);
    EXPECT_FALSE(o.m_use_saved);
    EXPECT_TRUE(o.m_advanced_layout);
    EXPECT_FALSE(o.m_preserve_positions);
    EXPECT_FALSE(o.m_show_launch);
    EXPECT_FALSE(o.m_show_title_box);
    EXPECT_FALSE(o.m_show_stream_table);
    EXPECT_TRUE(o.m_show_dialog);
    EXPECT_EQ(1, o.m_max_steps);
    EXPECT_EQ(1, o.m_max_ups);
    EXPECT_EQ(8, o.m_max_shapes);
    EXPECT_EQ(0.25, o.m_alg_ll);
    EXPECT_EQ(0.25, o.m_alg_bs);
    EXPECT_EQ(0.25, o.m_alg_ln);
    EXPECT_EQ(0.9, o.m_alg_as);
    EXPECT_TRUE(o.m_scale_size);
    EXPECT_TRUE(o.m_show_name);
    EXPECT_FALSE(o.m_show_class);
    EXPECT_FALSE(o.m_show_capacity);
    EXPECT_FALSE(o.m_show_area_he);
    EXPECT_FALSE(o.m_show_material);
    EXPECT_FALSE(o.m_show_lining_material);
    EXPECT_EQ(12.0, o.m_font_size);
    EXPECT_EQ(0, o.m_label_pos);
    EXPECT_EQ(0, o.m_font_fixedId);

    struct Kind {
        StreamKind kind;
        double weight;
        int pattern;
        int color;
    };
    // The colors match the decimal texts in the codec's table: 0x808080 is 8421504 and 0xC03030 is
    // 12595248. A changed default has to be changed in both places.
    const Kind kinds[] = {
        {Input, 0.24, 1, 0x808080},
        {Output, 0.24, 1, 0x808080},
        {Intermediate, 2.0, 1, 0},
        {Utility, 0.24, 3, 0xC03030},
    };
    for (const Kind& k : kinds) {
        // Names the kind in a failure message, since the helper's own lines are the same for all
        // four.
        SCOPED_TRACE(StreamKindName(k.kind).ToUtf8());
        ExpectStreamDefaults(o.m_streams[k.kind], k.weight, k.pattern, k.color);
        EXPECT_TRUE(o.m_show_streams[k.kind]);
        EXPECT_FALSE(o.m_streams_present[k.kind]);
    }
}

TEST(OptionRecords, StreamKindNames) {
    struct Case {
        int kind;
        const char16_t* name;
    };
    // Only -1 is called Undefined. Other numbers outside 0 to 3 give an empty name, and INT_MIN
    // covers the far end of the range.
    const Case cases[] = {
        {-1, u"Undefined"}, {0, u"Input"}, {1, u"Output"}, {2, u"Intermediate"},
        {3, u"Utility"},    {4, u""},      {-2, u""},      {INT_MIN, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.name), StreamKindName(c.kind)) << c.kind;
    }
}

}  // namespace

/*
 * Builds the table of option keys against which the codec tests check a record. AllFields first
 * lists the single fields, then expands each stem into one key per stream kind, and returns the
 * whole in visiting order. A Field reaches its member through a function that takes the record, so
 * one table serves any number of records. The two macros exist only inside this header and are
 * undefined at its end.
 */
#pragma once
// The option keys as the tests know them, written out independently of COptions::Exchange: each
// key in visiting order with its type, the field it names and the text a fresh record stores.

#include <functional>
#include <string>
#include <vector>

#include "src/options/options.h"

namespace options_test {

// Selects which of the As functions may be used on a field.
enum class Type { Bool, Int, Double };

struct Field {
    std::u16string key;
    Type type;
    // Returns an untyped address, so that bool, int and double members fit into one list.
    std::function<void*(COptions&)> at;  // the address of the field in a record
    std::u16string default_text;

    // The cast is unchecked: the caller must look at type first, and type must be the member's
    // real type, otherwise the access is undefined behaviour. The same holds for AsInt and
    // AsDouble.
    bool& AsBool(COptions& o) const { return *static_cast<bool*>(at(o)); }
    int& AsInt(COptions& o) const { return *static_cast<int*>(at(o)); }
    double& AsDouble(COptions& o) const { return *static_cast<double*>(at(o)); }
};

// Makes the key from the member's own name, so the two cannot drift apart: m_alg_ll yields the key
// u"m_alg_ll" and the address &o.m_alg_ll. The empty u"" in front turns the joined literal into a
// char16_t one.
#define OPTION_FIELD(name, type, text)                                                \
    Field {                                                                           \
        u"" #name, Type::type, [](COptions& o) -> void* { return &o.name; }, u"" text \
    }

// Does the same for a member of m_streams[k], with one default text per kind. m_line_round yields
// the stem m_streams_m_line_round, to which AllFields adds the kind, as in
// m_streams_m_line_round_3.
#define STREAM_STEM(name, type, t0, t1, t2, t3)                                 \
    Stem {                                                                      \
        u"m_streams_" #name, Type::type,                                        \
            [](COptions& o, int k) -> void* { return &o.m_streams[k].name; }, { \
            u"" t0, u"" t1, u"" t2, u"" t3                                      \
        }                                                                       \
    }

// Builds a fresh vector on each call, so a caller may keep or change its copy. It is inline so
// that several source files can include this header.
inline std::vector<Field> AllFields() {
    struct Stem {
        std::u16string stem;
        Type type;
        std::function<void*(COptions&, int)> at;
        // Indexed by stream kind, 0 to 3. For m_line_weight the text at index 2 is 2.000000, while
        // the other kinds have 0.240000.
        std::u16string texts[4];
    };
    // The order is part of what is tested: it has to be the order in which Exchange visits the
    // fields, not an alphabetical one.
    std::vector<Field> fields = {
        OPTION_FIELD(m_sep_bystep, Bool, "TRUE"),
        OPTION_FIELD(m_sep_byup, Bool, "FALSE"),
        OPTION_FIELD(m_show_header, Bool, "TRUE"),
        OPTION_FIELD(m_show_resize, Bool, "TRUE"),
        OPTION_FIELD(m_show_3D, Bool, "FALSE"),
        OPTION_FIELD(m_output_bottom, Bool, "FALSE"),
        OPTION_FIELD(m_show_stream_table, Bool, "FALSE"),
        OPTION_FIELD(m_show_orphans, Bool, "TRUE"),
        OPTION_FIELD(m_show_inventory, Bool, "TRUE"),
        OPTION_FIELD(m_use_saved, Bool, "FALSE"),
        OPTION_FIELD(m_advanced_layout, Bool, "TRUE"),
        OPTION_FIELD(m_scale_size, Bool, "TRUE"),
        OPTION_FIELD(m_show_name, Bool, "TRUE"),
        OPTION_FIELD(m_show_class, Bool, "FALSE"),
        OPTION_FIELD(m_show_capacity, Bool, "FALSE"),
        OPTION_FIELD(m_show_area_he, Bool, "FALSE"),
        OPTION_FIELD(m_show_material, Bool, "FALSE"),
        OPTION_FIELD(m_show_lining_material, Bool, "FALSE"),
        OPTION_FIELD(m_show_dialog, Bool, "TRUE"),
        OPTION_FIELD(m_show_launch, Bool, "FALSE"),
        OPTION_FIELD(m_show_title_box, Bool, "FALSE"),
        OPTION_FIELD(m_alg_ll, Double, "0.250000"),
        OPTION_FIELD(m_alg_bs, Double, "0.250000"),
        OPTION_FIELD(m_alg_ln, Double, "0.250000"),
        OPTION_FIELD(m_alg_as, Double, "0.900000"),
        OPTION_FIELD(m_font_size, Double, "12.000000"),
        OPTION_FIELD(m_font_fixedId, Int, "0"),
        OPTION_FIELD(m_max_shapes, Int, "8"),
        OPTION_FIELD(m_max_steps, Int, "1"),
        OPTION_FIELD(m_max_ups, Int, "1"),
        OPTION_FIELD(m_label_pos, Int, "0"),
    };
    // m_show_streams is written out because it is an array in COptions itself, not a member of
    // m_streams, and its key lacks the m_streams_ prefix.
    const std::vector<Stem> stems = {
        Stem{u"m_show_streams",
             Type::Bool,
             [](COptions& o, int k) -> void* { return &o.m_show_streams[k]; },
             {u"TRUE", u"TRUE", u"TRUE", u"TRUE"}},
        STREAM_STEM(m_combine_streams, Bool, "TRUE", "TRUE", "TRUE", "TRUE"),
        STREAM_STEM(m_label_opname, Bool, "TRUE", "TRUE", "TRUE", "TRUE"),
        STREAM_STEM(m_label_opnum, Bool, "TRUE", "TRUE", "TRUE", "TRUE"),
        STREAM_STEM(m_label_conts, Bool, "FALSE", "FALSE", "FALSE", "FALSE"),
        STREAM_STEM(m_flow_rate, Bool, "FALSE", "FALSE", "FALSE", "FALSE"),
        STREAM_STEM(m_comp_heat, Bool, "FALSE", "FALSE", "FALSE", "FALSE"),
        STREAM_STEM(m_comp_mass, Bool, "TRUE", "TRUE", "TRUE", "TRUE"),
        STREAM_STEM(m_comp_moles, Bool, "FALSE", "FALSE", "FALSE", "FALSE"),
        STREAM_STEM(m_comp_vol, Bool, "FALSE", "FALSE", "FALSE", "FALSE"),
        STREAM_STEM(m_comp_phases, Bool, "TRUE", "TRUE", "TRUE", "TRUE"),
        STREAM_STEM(m_comp_rates, Bool, "TRUE", "TRUE", "TRUE", "TRUE"),
        STREAM_STEM(m_comp_totals, Bool, "TRUE", "TRUE", "TRUE", "TRUE"),
        STREAM_STEM(m_comp_sep, Bool, "TRUE", "TRUE", "TRUE", "TRUE"),
        STREAM_STEM(m_comp_temp, Bool, "TRUE", "TRUE", "TRUE", "TRUE"),
        STREAM_STEM(m_comp_times, Bool, "TRUE", "TRUE", "TRUE", "TRUE"),
        STREAM_STEM(m_font_size, Double, "12.000000", "12.000000", "12.000000", "12.000000"),
        STREAM_STEM(m_line_weight, Double, "0.240000", "0.240000", "2.000000", "0.240000"),
        STREAM_STEM(m_line_round, Double, "0.000000", "0.000000", "0.000000", "0.000000"),
        STREAM_STEM(m_line_color, Int, "8421504", "8421504", "0", "12595248"),
        STREAM_STEM(m_flow_unit, Int, "1", "1", "1", "1"),
        STREAM_STEM(m_line_pattern, Int, "1", "1", "1", "3"),
    };
    // The kind is the outer loop, so all 22 stems of kind 0 come before the first of kind 1.
    // Swapping the loops keeps the same keys but breaks the visiting order.
    for (int k = 0; k < 4; ++k) {
        for (const Stem& s : stems) {
            // Copied into the lambda below, because stems is a local that is gone once the vector
            // has been returned.
            const auto at = s.at;
            // Adding k to u'0' gives a single digit, which is enough for the kinds 0 to 3.
            fields.push_back(Field{s.stem + u"_" + static_cast<char16_t>(u'0' + k), s.type,
                                   [at, k](COptions& o) { return at(o, k); }, s.texts[k]});
        }
    }
    return fields;
}

#undef OPTION_FIELD
#undef STREAM_STEM

}  // namespace options_test

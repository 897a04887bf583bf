// The walk of COptions over its option keys, in the order in which they are stored.

#include "src/options/equip_serial.h"
#include "src/options/options.h"

void COptions::Exchange(StringHash& map, CEquipSerial& serial) {
    serial.SerialBool(map, m_sep_bystep, u"m_sep_bystep");
    serial.SerialBool(map, m_sep_byup, u"m_sep_byup");
    serial.SerialBool(map, m_show_header, u"m_show_header");
    serial.SerialBool(map, m_show_resize, u"m_show_resize");
    serial.SerialBool(map, m_show_3D, u"m_show_3D");
    serial.SerialBool(map, m_output_bottom, u"m_output_bottom");
    serial.SerialBool(map, m_show_stream_table, u"m_show_stream_table");
    serial.SerialBool(map, m_show_orphans, u"m_show_orphans");
    serial.SerialBool(map, m_show_inventory, u"m_show_inventory");
    serial.SerialBool(map, m_use_saved, u"m_use_saved");
    serial.SerialBool(map, m_advanced_layout, u"m_advanced_layout");
    serial.SerialBool(map, m_scale_size, u"m_scale_size");
    serial.SerialBool(map, m_show_name, u"m_show_name");
    serial.SerialBool(map, m_show_class, u"m_show_class");
    serial.SerialBool(map, m_show_capacity, u"m_show_capacity");
    serial.SerialBool(map, m_show_area_he, u"m_show_area_he");
    serial.SerialBool(map, m_show_material, u"m_show_material");
    serial.SerialBool(map, m_show_lining_material, u"m_show_lining_material");
    serial.SerialBool(map, m_show_dialog, u"m_show_dialog");
    serial.SerialBool(map, m_show_launch, u"m_show_launch");
    serial.SerialBool(map, m_show_title_box, u"m_show_title_box");
    serial.SerialDouble(map, m_alg_ll, u"m_alg_ll");
    serial.SerialDouble(map, m_alg_bs, u"m_alg_bs");
    serial.SerialDouble(map, m_alg_ln, u"m_alg_ln");
    serial.SerialDouble(map, m_alg_as, u"m_alg_as");
    serial.SerialDouble(map, m_font_size, u"m_font_size");
    serial.SerialInt(map, m_font_fixedId, u"m_font_fixedId");
    serial.SerialInt(map, m_max_shapes, u"m_max_shapes");
    serial.SerialInt(map, m_max_steps, u"m_max_steps");
    serial.SerialInt(map, m_max_ups, u"m_max_ups");
    serial.SerialInt(map, m_label_pos, u"m_label_pos");

    for (int kind = Input; kind <= Utility; ++kind) {
        CString suffix;
        suffix.Format(u"_%d", kind);
        CStreamOptions& s = m_streams[kind];
        serial.SerialBool(map, m_show_streams[kind], CString(u"m_show_streams") + suffix);
        serial.SerialBool(map, s.m_combine_streams,
                          CString(u"m_streams_m_combine_streams") + suffix);
        serial.SerialBool(map, s.m_label_opname, CString(u"m_streams_m_label_opname") + suffix);
        serial.SerialBool(map, s.m_label_opnum, CString(u"m_streams_m_label_opnum") + suffix);
        serial.SerialBool(map, s.m_label_conts, CString(u"m_streams_m_label_conts") + suffix);
        serial.SerialBool(map, s.m_flow_rate, CString(u"m_streams_m_flow_rate") + suffix);
        serial.SerialBool(map, s.m_comp_heat, CString(u"m_streams_m_comp_heat") + suffix);
        serial.SerialBool(map, s.m_comp_mass, CString(u"m_streams_m_comp_mass") + suffix);
        serial.SerialBool(map, s.m_comp_moles, CString(u"m_streams_m_comp_moles") + suffix);
        serial.SerialBool(map, s.m_comp_vol, CString(u"m_streams_m_comp_vol") + suffix);
        serial.SerialBool(map, s.m_comp_phases, CString(u"m_streams_m_comp_phases") + suffix);
        serial.SerialBool(map, s.m_comp_rates, CString(u"m_streams_m_comp_rates") + suffix);
        serial.SerialBool(map, s.m_comp_totals, CString(u"m_streams_m_comp_totals") + suffix);
        serial.SerialBool(map, s.m_comp_sep, CString(u"m_streams_m_comp_sep") + suffix);
        serial.SerialBool(map, s.m_comp_temp, CString(u"m_streams_m_comp_temp") + suffix);
        serial.SerialBool(map, s.m_comp_times, CString(u"m_streams_m_comp_times") + suffix);
        serial.SerialDouble(map, s.m_font_size, CString(u"m_streams_m_font_size") + suffix);
        serial.SerialDouble(map, s.m_line_weight, CString(u"m_streams_m_line_weight") + suffix);
        serial.SerialDouble(map, s.m_line_round, CString(u"m_streams_m_line_round") + suffix);
        serial.SerialInt(map, s.m_line_color, CString(u"m_streams_m_line_color") + suffix);
        serial.SerialInt(map, s.m_flow_unit, CString(u"m_streams_m_flow_unit") + suffix);
        serial.SerialInt(map, s.m_line_pattern, CString(u"m_streams_m_line_pattern") + suffix);
    }
}

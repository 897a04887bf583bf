#pragma once
// CStreamOptions: how the equipment diagram draws and labels the streams of one kind. The
// options record holds one per stream kind; the stream options dialog edits it. A freshly
// constructed record carries the defaults below; the record accepts any value and enforces no
// range (the ranges noted are those of the controls that edit the fields).

class CStreamOptions {
public:
    CStreamOptions() = default;
    virtual ~CStreamOptions() = default;

    CStreamOptions(const CStreamOptions&) = default;
    CStreamOptions& operator=(const CStreamOptions&) = default;

    bool m_combine_streams = true;  // combine multiple streams and batches into one stream
    bool m_label_opname = true;     // simple label: user label or operation name
    bool m_label_opnum = true;      // simple label: stream ID
    bool m_label_conts = false;     // simple label: primary material
    bool m_flow_rate = false;       // simple label: volumetric flow rate
    bool m_comp_heat = false;       // composition label: heat duty
    bool m_comp_mass = true;        // composition label: mass
    bool m_comp_moles = false;      // composition label: moles
    bool m_comp_vol = false;        // composition label: volume
    bool m_comp_phases = true;      // composition label: show phases
    bool m_comp_rates = true;       // composition label: flow rates
    bool m_comp_totals = true;      // composition label: totals
    bool m_comp_sep = true;         // composition label: list components separately
    bool m_comp_temp = true;        // composition label: temperature and pressure
    bool m_comp_times = true;       // composition label: times
    double m_font_size = 12.0;      // label font size, points
    double m_line_weight = 0.24;    // line weight, points
    double m_line_round = 0.0;      // line rounding, inches
    int m_flow_unit = 1;            // flow unit code; carried through unchanged by every editor
    int m_line_pattern = 1;  // 1 solid, 2 dash, 3 dot, 4 dash/dot, 5 dash/dot/dot, 6 dash/dash/dot
    int m_line_color = 0;    // colour reference 0x00BBGGRR (red in the lowest byte)
};

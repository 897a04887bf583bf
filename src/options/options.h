#pragma once
// COptions: the equipment-diagram preferences of a project, in memory. The options sheet owns
// one by value, its pages and the stream options dialog edit the fields, and Exchange moves
// every keyed field to or from the string map through a serializer (the key is the member's
// name; per-kind keys add "_" and the kind number). m_preserve_positions and
// m_streams_present have no key and are never stored.
//
// A freshly constructed record carries the defaults below; the four stream records take the
// defaults of CStreamOptions and then the per-kind overrides of the constructor. The record
// enforces no value range.

#include "platform/afx/cstring.h"
#include "src/options/hash.h"
#include "src/options/stream_kind.h"
#include "src/options/stream_options.h"

class CEquipSerial;

class COptions {
public:
    COptions();
    virtual ~COptions() = default;

    COptions(const COptions&) = default;
    COptions& operator=(const COptions&) = default;

    // Hands every keyed field with its key to the serializer, which stores it into the map or
    // restores it from there: first the 31 top-level keys, then for kind 0, 1, 2 and 3 in turn
    // the 22 per-kind keys of that kind (119 keys in all). No key is visited twice.
    void Exchange(StringHash& map, CEquipSerial& serial);

    bool m_sep_bystep = true;       // separate pages by step
    bool m_sep_byup = false;        // and by unit procedure
    bool m_show_header = true;      // page header at the top of each page
    bool m_show_resize = true;      // resize to fit contents and center the drawing
    bool m_show_3D = false;         // 3D animation spatial configuration if available
    bool m_output_bottom = false;   // output streams at the bottom of the icon
    bool m_show_orphans = true;     // show unconnected equipment
    bool m_show_inventory = true;   // show inventory; no control edits it
    bool m_use_saved = false;       // use the previous layout if available
    bool m_advanced_layout = true;  // advanced layout for pages with more than m_max_shapes
    // Preserve previously saved stream and vessel positions. Only the Streams page shows it and
    // nothing stores it; it starts false, so the check box opens unchecked.
    bool m_preserve_positions = false;
    bool m_show_launch = false;        // show the launch dialog before Visio is started
    bool m_show_title_box = false;     // title box at the bottom of each page
    bool m_show_stream_table = false;  // stream table on each page
    bool m_show_dialog = true;         // show the options each time a diagram is generated
    int m_max_steps = 1;               // steps per page when separating by step
    int m_max_ups = 1;                 // unit procedures per page when separating by them
    int m_max_shapes = 8;              // shape count above which advanced layout is invoked
    double m_alg_ll = 0.25;            // layout line to line spacing, inches
    double m_alg_bs = 0.25;            // layout block size, inches
    double m_alg_ln = 0.25;            // layout line to block spacing, inches
    double m_alg_as = 0.9;             // layout block to block spacing, inches
    CStreamOptions m_streams[kStreamKindCount];  // per kind, indexed by StreamKind 0 to 3
    bool m_show_streams[kStreamKindCount] = {true, true, true, true};  // show streams of a kind
    // Streams of the kind occur in the saved layout; filled before the sheet opens, never stored.
    bool m_streams_present[kStreamKindCount] = {false, false, false, false};
    bool m_scale_size = true;             // scale size relative to actual capacity
    bool m_show_name = true;              // equipment label: name
    bool m_show_class = false;            // equipment label: equipment class
    bool m_show_capacity = false;         // equipment label: capacity
    bool m_show_area_he = false;          // equipment label: area of heat exchangers and filters
    bool m_show_material = false;         // equipment label: material of construction
    bool m_show_lining_material = false;  // equipment label: lining material
    double m_font_size = 12.0;            // equipment label font size, points
    int m_label_pos = 0;                  // label 0 below, 1 above, 2 left of, 3 right of, 4 over
    int m_font_fixedId = 0;               // font identifier; carried through unchanged
};

#pragma once
// The component's dialog resources, as templates for the platform's dialog framework: the three
// pages of the options sheet ("Page Layout" 108, "Equipment" 109, "Streams" 110), the stream
// options dialog (21130) and the launch dialog (21129).
//
// RegisterComponentTemplates makes them findable by their ids; every dialog of the component
// calls it before it is shown (it may be called any number of times).
//
// Control ids are fixed: the ones the dialog classes bind, and, for frames and labels of the
// pages and the stream options dialog that code never addresses, the ids below. The launch
// dialog's text above its check box has no id (IDC_STATIC).

#include "platform/ui/dialog_template.h"

// Dialog resources.
constexpr UINT IDD_PAGE_LAYOUT = 108;
constexpr UINT IDD_EQUIPMENT = 109;
constexpr UINT IDD_STREAMS = 110;
constexpr UINT IDD_LAUNCH = 21129;
constexpr UINT IDD_STREAM_OPTIONS = 21130;

// Page Layout (108): frames and labels.
constexpr int IDC_LAYOUT_FRAME_GENERAL = 1100;
constexpr int IDC_LAYOUT_FRAME_SEPARATE = 1101;
constexpr int IDC_LAYOUT_FRAME_ALGORITHM = 1102;
constexpr int IDC_LAYOUT_FRAME_ADVANCED = 1103;
constexpr int IDC_LAYOUT_FRAME_HEADER = 1104;
constexpr int IDC_LAYOUT_LABEL_BLOCK_SPACING = 1110;
constexpr int IDC_LAYOUT_LABEL_BLOCK_SIZE = 1111;
constexpr int IDC_LAYOUT_LABEL_LINE_SPACING = 1112;
constexpr int IDC_LAYOUT_LABEL_LINE_BLOCK = 1113;
constexpr int IDC_LAYOUT_LABEL_SHAPES = 1114;

// Equipment (109): frames and labels.
constexpr int IDC_EQUIPMENT_FRAME_SIZE = 1100;
constexpr int IDC_EQUIPMENT_FRAME_LABELS = 1101;
constexpr int IDC_EQUIPMENT_LABEL_FONT = 1110;
constexpr int IDC_EQUIPMENT_LABEL_PLACE = 1111;
constexpr int IDC_EQUIPMENT_LABEL_SHAPE = 1112;

// Stream options (21130): frames and labels.
constexpr int IDC_STREAM_FRAME_CLUTTER = 1100;
constexpr int IDC_STREAM_FRAME_SIMPLE = 1101;
constexpr int IDC_STREAM_FRAME_DETAILED = 1102;
constexpr int IDC_STREAM_FRAME_LINE = 1103;
constexpr int IDC_STREAM_LABEL_FONT = 1110;
constexpr int IDC_STREAM_LABEL_PATTERN = 1111;
constexpr int IDC_STREAM_LABEL_WEIGHT = 1112;
constexpr int IDC_STREAM_LABEL_ROUNDING = 1113;

void RegisterComponentTemplates();

// The templates themselves, for tests and other backends.
const DialogTemplate& PageLayoutTemplate();
const DialogTemplate& EquipmentTemplate();
const DialogTemplate& StreamsTemplate();
const DialogTemplate& StreamOptionsTemplate();
const DialogTemplate& LaunchTemplate();

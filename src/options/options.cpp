#include "src/options/options.h"

COptions::COptions() {
    // The stream records start from the defaults of CStreamOptions; these kinds differ.
    m_streams[Input].m_line_color = 0x808080;   // grey
    m_streams[Output].m_line_color = 0x808080;  // grey
    m_streams[Intermediate].m_line_weight = 2.0;
    m_streams[Utility].m_line_pattern = 3;       // dot
    m_streams[Utility].m_line_color = 0xC03030;  // red 48, green 48, blue 192
}

#include "standins/addons/layout/text_room.h"

#include "standins/support/text_metrics.h"

TextRoom TextBlockRoom(const std::string& text, double sizePoints, double slackPoints) {
    if (text.empty()) {
        return {};
    }
    const text_metrics::TextExtent extent =
        text_metrics::TextMetrics::For(kDrawingFont).Measure(text, sizePoints);
    const double pad = 2 * (kTextMarginPoints + slackPoints);
    return TextRoom{(extent.width + pad) / 72.0, (extent.height + pad) / 72.0};
}

TextRoom StreamTextRoom(const std::string& text, double sizePoints) {
    return TextBlockRoom(text, sizePoints, 2.0);
}

TextRoom CompositionRoom(const std::string& text, double sizePoints) {
    return TextBlockRoom(text, sizePoints, 3.0);
}

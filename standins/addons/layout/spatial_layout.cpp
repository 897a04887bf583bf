#include "standins/addons/layout/spatial_layout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kInchesPerMetre = 0.5;
constexpr double kDepthAlong = 0.5;  // of a metre back, to the right
constexpr double kDepthUp = 0.3;     // and up

// Whether two boxes stand closer than the gap; boxes just the gap apart (up to rounding) do
// not, so a box moved to the gap beside another is done with it.
bool Touch(const PlanBox& a, const PlanBox& b, double gap) {
    constexpr double kRounding = 1e-9;
    return std::fabs(a.x - b.x) < (a.width + b.width) / 2 + gap - kRounding &&
           std::fabs(a.y - b.y) < (a.height + b.height) / 2 + gap - kRounding;
}

}  // namespace

bool PlaceBySpatialLayout(std::vector<PlanBox>& boxes, const PlantModel& model, const COptions& o) {
    std::vector<PlanBox*> placed, others;
    for (PlanBox& b : boxes) {
        if (b.kind != BoxKind::Equipment) {
            continue;
        }
        const PlantEquipment* e = model.FindEquipment(b.id);
        if (e != nullptr && e->placed) {
            b.x = (e->x + kDepthAlong * e->y) * kInchesPerMetre;
            b.y = (e->z + kDepthUp * e->y) * kInchesPerMetre;
            placed.push_back(&b);
        } else {
            others.push_back(&b);
        }
    }
    if (placed.empty()) {
        return false;
    }
    // From the bottom left, each item moves right past the items already settled that it
    // would touch; each move takes it past one of them for good, so this ends.
    std::stable_sort(placed.begin(), placed.end(), [](const PlanBox* a, const PlanBox* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    const double gap = std::max(0.1, o.m_alg_as / 2);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // At most one pass per item passed (and one to find it free), whatever the numbers.
        bool moved = true;
        for (std::size_t pass = 0; moved && pass <= i; ++pass) {
            moved = false;
            for (std::size_t j = 0; j < i; ++j) {
                if (Touch(*placed[i], *placed[j], gap)) {
                    placed[i]->x = placed[j]->x + (placed[j]->width + placed[i]->width) / 2 + gap;
                    moved = true;
                }
            }
        }
    }
    // The layout's top is where the columns' first row stands; the others go right of it.
    double right = 0, top = 0, othersLeft = 0;
    bool first = true;
    for (const PlanBox* b : placed) {
        right = first ? b->Right() : std::max(right, b->Right());
        top = first ? b->Top() : std::max(top, b->Top());
        first = false;
    }
    for (std::size_t k = 0; k < others.size(); ++k) {
        othersLeft = k == 0 ? others[k]->Left() : std::min(othersLeft, others[k]->Left());
    }
    for (PlanBox* b : placed) {
        b->y -= top;
    }
    for (PlanBox* b : others) {
        b->x += right + 1.5 + o.m_alg_as - othersLeft;
    }
    return true;
}

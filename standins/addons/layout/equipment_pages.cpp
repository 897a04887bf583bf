#include "standins/addons/layout/equipment_pages.h"

#include <algorithm>
#include <set>

namespace {

std::vector<const PlantUnitProcedure*> ProceduresOf(const PlantModel& model, long step) {
    std::vector<const PlantUnitProcedure*> list;
    for (const PlantUnitProcedure& up : model.unitProcedures) {
        if (up.step == step) {
            list.push_back(&up);
        }
    }
    return list;
}

std::size_t StepsOfProcess(const PlantModel& model, long process) {
    return static_cast<std::size_t>(
        std::count_if(model.steps.begin(), model.steps.end(),
                      [&](const PlantStep& s) { return s.process == process; }));
}

std::string Unique(const std::string& name, std::set<std::string>& used) {
    std::string unique = name;
    for (int n = 2; used.count(unique) != 0; ++n) {
        unique = name + " " + std::to_string(n);
    }
    used.insert(unique);
    return unique;
}

// Pages of at most m_max_steps steps of one process.
std::vector<PageScope> ByStep(const PlantModel& model, const COptions& o) {
    std::vector<std::vector<const PlantStep*>> groups;
    const std::size_t perPage = static_cast<std::size_t>(std::max(1, o.m_max_steps));
    for (const PlantStep& s : model.steps) {
        if (groups.empty() || groups.back().size() >= perPage ||
            groups.back().back()->process != s.process) {
            groups.emplace_back();
        }
        groups.back().push_back(&s);
    }
    std::vector<PageScope> pages;
    std::set<std::string> used;
    for (const auto& steps : groups) {
        PageScope page;
        std::string name = steps.front()->processName;
        if (StepsOfProcess(model, steps.front()->process) != steps.size()) {
            name += " (" + steps.front()->name;
            if (steps.size() > 1) {
                name += " to " + steps.back()->name;
            }
            name += ")";
        }
        page.name = Unique(name, used);
        for (const PlantStep* s : steps) {
            page.columns.push_back(PageColumn{s->id, 0});
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// Pages of at most m_max_ups unit procedures of one step.
std::vector<PageScope> ByUnitProcedure(const PlantModel& model, const COptions& o) {
    const std::size_t perPage = static_cast<std::size_t>(std::max(1, o.m_max_ups));
    std::vector<PageScope> pages;
    std::set<std::string> used;
    for (const PlantStep& s : model.steps) {
        const std::vector<const PlantUnitProcedure*> procedures = ProceduresOf(model, s.id);
        const bool wholeProcess = StepsOfProcess(model, s.process) == 1;
        if (procedures.empty()) {
            PageScope page;
            page.name =
                Unique(wholeProcess ? s.processName : s.processName + " (" + s.name + ")", used);
            page.columns.push_back(PageColumn{s.id, 0});
            pages.push_back(std::move(page));
            continue;
        }
        for (std::size_t first = 0; first < procedures.size(); first += perPage) {
            const std::size_t last = std::min(procedures.size(), first + perPage) - 1;
            PageScope page;
            std::string part;
            if (first != 0 || last + 1 != procedures.size()) {
                part = ", " + procedures[first]->label;
                if (last != first) {
                    part += " to " + procedures[last]->label;
                }
            }
            page.name =
                Unique(wholeProcess && part.empty() ? s.processName
                                                    : s.processName + " (" + s.name + part + ")",
                       used);
            for (std::size_t k = first; k <= last; ++k) {
                page.columns.push_back(PageColumn{s.id, procedures[k]->id});
            }
            pages.push_back(std::move(page));
        }
    }
    return pages;
}

}  // namespace

std::vector<PageScope> PlanPageScopes(const PlantModel& model, const COptions& o) {
    if (o.m_sep_bystep && !model.steps.empty()) {
        return o.m_sep_byup ? ByUnitProcedure(model, o) : ByStep(model, o);
    }
    PageScope page;
    page.name = model.projectName.empty() ? "Plant" : model.projectName;
    page.wholePlant = true;
    for (const PlantStep& s : model.steps) {
        page.columns.push_back(PageColumn{s.id, 0});
    }
    return {page};
}

long StreamUnitProcedure(const PlantModel& model, const PlantStream& stream) {
    const std::vector<const PlantUnitProcedure*> procedures = ProceduresOf(model, stream.step);
    if (procedures.empty()) {
        return 0;
    }
    for (long item : {stream.source, stream.destination}) {
        if (item == 0) {
            continue;
        }
        for (const PlantUnitProcedure* up : procedures) {
            if (std::find(up->equipment.begin(), up->equipment.end(), item) !=
                up->equipment.end()) {
                return up->id;
            }
        }
    }
    return procedures.front()->id;
}

int StreamColumn(const PageScope& scope, const PlantStream& stream, const PlantModel& model) {
    long procedure = -1;  // worked out when a column asks for it
    for (std::size_t i = 0; i < scope.columns.size(); ++i) {
        const PageColumn& c = scope.columns[i];
        if (c.step != stream.step) {
            continue;
        }
        if (c.unitProcedure == 0) {
            return static_cast<int>(i);
        }
        if (procedure < 0) {
            procedure = StreamUnitProcedure(model, stream);
        }
        if (procedure == c.unitProcedure) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

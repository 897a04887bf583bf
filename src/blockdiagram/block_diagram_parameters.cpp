// CBlockDiagram::WriteParameters: the block-diagram parameters after the add-on argument.

#include "platform/dao/dao.h"
#include "src/blockdiagram/block_diagram.h"
#include "src/blockdiagram/project_database.h"
#include "src/blockdiagram/report_options.h"
#include "src/host/vis_instance.h"

namespace {

// The reports whose versions the add-on is told, with the value that carries each.
struct ReportPrompt {
    int reportId;
    const char16_t* valueName;
};
constexpr ReportPrompt kReportPrompts[] = {
    {105, u"User.Streams.Prompt"},
    {106, u"User.Utilities.Prompt"},
    {109, u"User.VaporEmissions.Prompt"},
};

}  // namespace

// Writes the version of each report that has a record. Without the projects database or its
// ReportOptions table (the user has been told why) nothing is written, so the values of an
// earlier run stay.
void CBlockDiagram::WriteReportPrompts() {
    CDaoDatabase database;
    if (!OpenProjectsDatabase(m_projectsDB, &database)) {
        return;
    }
    CReportOptions reports;
    if (reports.OpenOn(&database)) {
        for (const ReportPrompt& prompt : kReportPrompts) {
            CString criteria;
            criteria.Format(u"ReportID = %d", prompt.reportId);
            if (reports.FindFirst(criteria)) {
                VisInstance::createRegistryKey(prompt.valueName, reports.m_VersionID);
            }
        }
        reports.Close();
    }
    database.Close();
}

void CBlockDiagram::WriteParameters(const CString& subjectDatabase, int diagramType,
                                    const CString& processName, const CString& pageCaption,
                                    const CString& stepDatabaseName) {
    VisInstance::createRegistryKey(u"User.CopyOpLibTable", diagramType == 2 ? u"false" : u"true");
    VisInstance::createRegistryKey(u"User.ProjectPath", m_projectPath);
    VisInstance::createRegistryKey(u"User.Database", subjectDatabase);
    VisInstance::createRegistryKey(u"User.ProcessName", processName);
    VisInstance::createRegistryKey(u"User.LanguageDB", m_languageDB);
    if (diagramType == 6 || diagramType == 5) {
        return;
    }
    VisInstance::createRegistryKey(u"User.DaderudPath", m_homePath);
    VisInstance::createRegistryKey(u"User.SelectedPage", pageCaption);
    VisInstance::createRegistryKey(u"User.Database.Prompt", stepDatabaseName);
    WriteReportPrompts();
}

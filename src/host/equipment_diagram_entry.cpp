// VisInstance::InitEquipmentDiagram: the host's entry for the equipment diagram of the current
// project. The component draws nothing itself: it publishes the project's folders and files as
// registry parameters, runs the equipment-diagram add-on through the launch sequence, and
// brings Visio's window to the front, whatever the launch answered.

#include "platform/afx/exceptions.h"
#include "src/host/version.h"
#include "src/host/vis_instance.h"
#include "src/host/visio_window.h"
#include "src/paths/paths.h"

namespace {

// A folder ending in exactly one backslash. A folder that is empty or only backslashes has no
// such form: CInvalidArgException.
CString NormaliseFolder(const CString& folder) {
    CString normalised = folder;
    normalised.TrimRight(u'\\');
    if (normalised.IsEmpty()) {
        throw CInvalidArgException(u"A folder must name more than backslashes: \"" + folder +
                                   u"\"");
    }
    return normalised + u'\\';
}

}  // namespace

void VisInstance::InitEquipmentDiagram(const CString& projectFolder,
                                       const CString& workingProjectFolder, const CString& fileName,
                                       const CString& homeFolder) {
    const CString project = NormaliseFolder(projectFolder);
    const CString working = NormaliseFolder(workingProjectFolder);
    const CString home = NormaliseFolder(homeFolder);
    const CString addonName = CString(u"Daderud ") + kVersionText + u" EquipmentDiagrams";

    createRegistryKey(u"mwhome", home);
    createRegistryKey(u"projpath", project);
    createRegistryKey(u"workingprojpath", working);
    createRegistryKey(u"file", fileName);
    createRegistryKey(u"projfile", GetProjectFile());

    m_projectPath = project;

    // The launch has told the user of every failure; the window is looked for in any case.
    launchVisio(addonName, home, home, false);
    BringVisioWindowToFront();
}

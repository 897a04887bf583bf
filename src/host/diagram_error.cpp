#include "src/host/diagram_error.h"

#include <array>

#include "platform/ui/message_box.h"

namespace {

constexpr std::array<const char16_t*, 33> kDiagramErrors = {
    u"The action for the active shape could not be set.",
    u"The Add-on for the requested diagram could not be found.",
    u"A collection of Visio Add-ons could not be found.",
    u"The Visio Add-ons path could not be set.",
    u"The active drawing could not be centered.",
    u"The stencil for the requested diagram could not be closed.",
    u"The shapes on the requested diagram could not be connected.",
    u"A shape on the requested diagram could not be deselected.",
    u"An active Visio document could not be found.",
    u"A collection Visio of documents could not be found.",
    u"A user cell on the requested diagram could not be read.",
    u"The layers for the active page could not be set.",
    u"The layout for the requested diagram could not be determined.",
    u"A master for the requested diagram could not be found.",
    u"A collection Visio of masters could not be found.",
    u"The active page could not be named.",
    u"A shape could not be named on the requested diagram.",
    u"A new page could not be added to the requested diagram.",
    u"The zoom for the active window could not be set.",
    u"A diagram of the same name is currently open and could not be closed.",
    u"The requested diagram could not be opened.",
    u"An active Visio page could not be found.",
    u"A collection of Visio pages could not be found.",
    u"There is no results database for this simulation.  Please re-simulate with the Results "
    u"Database Simulation Option.",
    u"The requested diagram could not be saved to disk.",
    u"A user cell on the requested diagram could not be set.",
    u"A shape could not be dropped on the requested diagram.",
    u"The stencil for the requested diagram could not be found.",
    u"The template for the requested diagram could not be found.",
    u"The transition list for the requested diagram could not be read.",
    u"A user cell on the requested diagram could not be set.",
    u"An instance of Visio could not be found.",
    u"The active Visio window could not be found.",
};

constexpr const char16_t* kGeneralError = u"An error has occurred.";

}  // namespace

CString DiagramErrorText(unsigned int code) {
    return code < kDiagramErrors.size() ? CString(kDiagramErrors[code]) : CString(kGeneralError);
}

void showDiagramError(unsigned int code) {
    AfxMessageBox(DiagramErrorText(code), MB_OK);
}

#pragma once
// Everything a dialog class of the component needs: windows and controls, dialogs, property
// sheets and pages, data exchange, message maps, painting, the colour dialog, the help call and
// dialog templates.

#include "platform/ui/color_dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/gdi.h"
#include "platform/ui/help_wrapper.h"
#include "platform/ui/message_box.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/wnd.h"

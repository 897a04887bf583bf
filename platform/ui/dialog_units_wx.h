#pragma once
// The base units of a dialog template under real windows, sized from the template's texts as
// dialog units intend: a template's frames were drawn for texts of the font's average width,
// and a font of the desktop (another face, another size, another resolution or scale) may set a
// text wider than its frame. So the average character width is the font's own, measured as
// the system measures it, and then widened, a pixel at a time, until every text of the
// template fits the control that shows it: a push button, check box, radio button or frame
// its one line beside the control's own parts (the check mark, the button's edge), a label or
// a several-line button its lines within its frame, a drop-down list its longest entry beside
// its arrow. The height unit stays the font's line height, so a one-line frame holds one line.
//
// Texts and the controls' own parts are measured as the toolkit draws them: with the widgets'
// text context (the desktop's resolution and GDK_DPI_SCALE included) and the dialog style.

#include <wx/font.h>

#include "platform/ui/dialog_template.h"
#include "platform/ui/ui_backend.h"

// The font's own base units: the average width of the 52 Latin letters, rounded to the whole
// pixel, and the height of a line.
DialogBaseUnits MeasureBaseUnits(const wxFont& font);

// The base units in which every text of the template fits its control.
DialogBaseUnits FitBaseUnits(const DialogTemplate& dialogTemplate, const wxFont& font);

#pragma once
// Wrapper classes over Visio's automation objects, one header per family:
// - visio_unknown.h: CVisioUnknown, the base, and Visio's class and interface identifiers;
// - visio_shape.h: CVisioCell, CVisioShape, CVisioShapes;
// - visio_page.h: CVisioPage, CVisioPages;
// - visio_addon.h: CVisioAddon, CVisioAddons;
// - visio_document.h: CVisioDocument, CVisioDocuments;
// - visio_application.h: CVisioApplication and GetVisioApplication.
// visio_constants.h names the cell addresses.

#include "src/visio/visio_application.h"
#include "src/visio/visio_constants.h"
#include "src/visio/visio_fwd.h"

#include "src/ui/templates/component_templates.h"

void RegisterComponentTemplates() {
    RegisterDialogTemplate(PageLayoutTemplate());
    RegisterDialogTemplate(EquipmentTemplate());
    RegisterDialogTemplate(StreamsTemplate());
    RegisterDialogTemplate(StreamOptionsTemplate());
    RegisterDialogTemplate(LaunchTemplate());
}

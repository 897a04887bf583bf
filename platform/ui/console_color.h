#pragma once
// ConsoleColorSession: the colour dialog worked on the console. It shows the colour picked so
// far (at first the one the request starts from) and the 16 custom colours, and takes the
// commands of the person until OK or Cancel:
//
//     color R G B   color #RRGGBB   color custom N     picks the colour OK confirms
//     custom N R G B   custom N #RRGGBB               defines custom colour N (1 to 16)
//     ok   cancel   press OK|Cancel   key enter|escape   close   list   help
//
// Colours are written red, green, blue: #FF0000 is red. Custom colours change in the request's
// table at once, as "Add to Custom Colors" does, whether the dialog then ends with OK or
// Cancel; a request that keeps the custom part closed (CC_PREVENTFULLOPEN) refuses them.
// Cancel leaves the request's colour as it started.

#include "platform/ui/color_dialog.h"
#include "platform/ui/console_session.h"
#include "platform/ui/dialog_driver.h"

class ConsoleColorSession : public ConsoleSession {
public:
    ConsoleColorSession(ColorRequest& request, ConsoleCommandSource& commands, std::FILE* out);

    // Plays the dialog; answers true when the person confirmed the colour in the request.
    bool Run();

protected:
    bool IsOpen() const override { return !m_done; }
    std::string Title() const override { return "Color"; }
    CommandScope Scope() const override { return CommandScope::Color; }
    std::string Execute(const ConsoleCommand& command) override;
    void Cancel() override { End(false); }

private:
    void End(bool confirmed);
    std::string Listing() const;

    ColorRequest& m_request;
    std::string m_problem;
    ColorDialogDriver m_driver;
    bool m_done = false;
    bool m_confirmed = false;
};

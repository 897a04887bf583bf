#pragma once
// The host process as the component sees it: the host's application object, current for the
// lifetime of the host, and the VisInstance the host drives the component through.
//
// CDaderudApp itself is declared by the platform (platform/afx/app.h), because it is the
// contract between host and component: the component finds it through AfxGetApp and reads its
// folders, and the component's tests make one of their own. What is particular to this host is
// here: that it makes the object, keeps it current while it runs, and fills it in.

#include "platform/afx/app.h"
#include "src/host/vis_instance.h"

// The host initialises OLE on its thread for its whole run, as the host application does at
// start, so that the component finds COM ready and a message filter in place.
class DaderudHost {
public:
    DaderudHost();
    ~DaderudHost();
    DaderudHost(const DaderudHost&) = delete;
    DaderudHost& operator=(const DaderudHost&) = delete;

    CDaderudApp& App() { return m_app; }
    VisInstance& Vis() { return m_vis; }

private:
    CDaderudApp m_app;
    VisInstance m_vis;
};

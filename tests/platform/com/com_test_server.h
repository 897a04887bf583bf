#pragma once
// The test server, com-test-server: a real program that registers a class and serves a few
// members, for the runtime's tests. Its switches (any order; others, such as -Embedding and
// /Automation, are ignored):
//
//   --exit-at-once          exits with status 3 before doing anything
//   --never-register        initialises COM and waits for ever without registering
//   --busy=N                the first N calls answer RPC_E_SERVERCALL_RETRYLATER
//   --crash-in=Member       kills itself in the middle of a call of Member
//   --args-file=PATH        writes its arguments (after the program), one per line, to PATH
//   --client=N              no server: attaches to the running one, takes N children, writes
//                           "ready" and waits until its standard input ends; then it leaves
//                           without releasing anything
//   --call-active=CLSID     no server: calls Ping on the running object of CLSID and exits
//                           with Ping's number (100 + the HRESULT's low byte on failure); when
//                           Ping answers an object, it writes "got", waits for a line on its
//                           standard input, and exits with the length of the object's Name
//   --window=CLASS          shows a top-level window of that class (before it registers)
//   --title=TEXT            the window's title
//
// The served application object (interface IID_ITestApp), which CoCreateInstance answers and
// GetActiveObject finds:
//   Echo(v)            answers v as it came
//   Text               a text property, read and write
//   Child()            a new child object (IID_ITestChild), whose Name is "child <n>"
//   LiveChildren       how many children are alive in the server
//   Pid                the server's process id
//   CallBack(o, name)  calls method name of the object o and answers what it answered
//   Fail()             fails with DISP_E_EXCEPTION, source "com-test-server", description
//                      "It failed as asked.", code E_ACCESSDENIED
//   SetTitle(text)     retitles its window
//   CloseWindow()      destroys its window
//   Quit()             revokes its registrations, answers, and then the server exits 0

#include "platform/com/guid.h"

namespace com_test {

inline constexpr CLSID CLSID_TestServer = MakeGuid("6D1E4C2A-90B3-4F57-8A61-0C3B5E7D9F11");
inline constexpr IID IID_ITestApp = MakeGuid("6D1E4C2A-90B3-4F57-8A61-0C3B5E7D9F12");
inline constexpr IID IID_ITestChild = MakeGuid("6D1E4C2A-90B3-4F57-8A61-0C3B5E7D9F13");
// A class the test process serves itself.
inline constexpr CLSID CLSID_TestClient = MakeGuid("6D1E4C2A-90B3-4F57-8A61-0C3B5E7D9F14");

}  // namespace com_test

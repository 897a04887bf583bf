#pragma once
// CServedObject: the base of the automation objects the stand-in serves. Every call goes
// through it: it is counted against the busy failure mode, checked against the crash failure
// mode, served by the member table of CDispatchObject, and logged with its arguments and its
// answer. Live objects are counted, so tests can see that every reference was given back.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/dispatch_object.h"
#include "standins/visio/visio_server.h"

namespace visio_standin {

class CServedObject : public CDispatchObject {
public:
    HRESULT Invoke(LPCOLESTR name, WORD flags, const VARIANT* args, UINT argCount, VARIANT* result,
                   EXCEPINFO* excepInfo) override;

    // The number of served objects alive in this process.
    static long LiveObjects();

protected:
    // className names the object in the log and in the crash failure mode ("Application").
    CServedObject(std::shared_ptr<VisioServer> server, const char* className);
    ~CServedObject() override;

    VisioServer& server() const { return *m_server; }
    const std::shared_ptr<VisioServer>& serverPtr() const { return m_server; }

private:
    std::shared_ptr<VisioServer> m_server;
    const char* m_className;
};

// An argument as the log shows it.
std::string DescribeForLog(const VARIANT& value);

// Reads a collection index: a one-based number, or a name compared without regard to ASCII
// case. Answers the position (from 0) in names, or -1.
long FindItem(const VARIANT& index, const std::vector<std::u16string>& names);

// Puts a new served object into a result; the result holds its only reference.
template <class T, class... Args>
void PutNew(VARIANT* result, Args&&... args) {
    CComPtr<IDispatch> object;
    object.Attach(new T(std::forward<Args>(args)...));
    PutObject(result, object.get());
}

}  // namespace visio_standin

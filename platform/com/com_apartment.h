#pragma once
// The COM state of one thread, its apartment: the bus connection, the objects the thread serves
// to other processes, the proxies it holds to theirs, its registrations, and the loop that
// waits for replies while serving incoming calls. Internal to the runtime.
//
// Objects and proxies belong to the thread whose apartment made them; the bus connection is the
// thread's own.
//
// Incoming messages never run inside sd-bus: its callbacks only queue them (sd_bus_process must
// not be entered again from a callback), and the loop here handles them one at a time outside
// sd_bus_process. A call being served may itself make calls and wait, which serves further
// incoming calls: nested serving, as a single-threaded apartment of Windows does it. A reply is
// sent later from the message the call came in, which the queue holds a reference to.
//
// References across processes: a served object is entered in the export table the first time
// it is sent to another process, with one count per reference each peer received. A proxy
// counts the references its process received; when the proxy's last local reference goes, it
// tells the server how many to drop ("Release"). When a peer leaves the bus (the bus announces
// it with NameOwnerChanged), its counts are dropped. An object whose counts are all gone leaves
// the table and loses the reference the table held.
//
// Direct connections (com_apartment_links.cpp): the first time the apartment calls an object of
// another process, it asks that process's unique name for a connection of their own ("Connect"
// at the server path). The server answers with one end of a new socket pair, which the bus
// delivers to the asker alone, and binds its own end to the asker's unique name: what arrives
// on it is that name's, whatever a message says its sender is. From then on every call between
// the two, both ways (Invoke, QueryInterface, Release, Lend, and the server's calls back), goes
// over that connection, in order, as D-Bus between peers; the bus stays the running object
// table and what other processes (and clients of other languages) use. A process that gives no
// connection, or one that cannot be opened, is called over the bus as before. When a direct
// connection closes, its peer's counts are dropped as when the peer leaves the bus, and calls
// to that peer fail with RPC_E_DISCONNECTED at once.

#include <systemd/sd-bus.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/com/call_deadlines.h"
#include "platform/com/com_runtime.h"
#include "platform/com/com_wire.h"

namespace com_internal {

class ComProxy;
using Clock = std::chrono::steady_clock;

class Apartment : public std::enable_shared_from_this<Apartment> {
public:
    Apartment();
    ~Apartment();
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

    // The calling thread's apartment; null before CoInitialize, after the last CoUninitialize
    // and once the thread's objects are gone (at the thread's end, or for the main thread
    // before static objects are destroyed).
    static Apartment* Current();
    // CoInitialize (S_OK the first time on a thread, S_FALSE after; E_UNEXPECTED once the
    // thread's objects are gone) and CoUninitialize (nothing once the apartment is gone).
    static HRESULT Enter();
    static void Leave();

    // Connects to the bus on first need (and again after the bus went away). Answers S_OK, or
    // E_FAIL when no bus can be reached (the reason is written to the standard error once).
    HRESULT Connect();
    const std::string& UniqueName() const { return m_unique; }
    const std::string& BusAddress() const { return m_address; }

    // Waits until done() is true, one of fds is readable (its index in *ready), or the
    // deadline passes, serving incoming calls meanwhile.
    enum class WaitEnd { Done, Ready, Timeout, Broken };
    WaitEnd Wait(const std::function<bool()>& done, std::optional<Clock::time_point> deadline,
                 std::span<const int> fds = {}, std::size_t* ready = nullptr);

    // Sends a call whose reply begins with an HRESULT, and sends it again while the server
    // answers RPC_E_SERVERCALL_RETRYLATER, as long as the retry setting and the thread's
    // message filter allow (then RPC_E_CALL_REJECTED). replied tells whether the answer is the
    // server's: then reply is positioned after the HRESULT. Otherwise the answer is the
    // transport's (RPC_E_DISCONNECTED when the server or the bus is gone).
    // Each sending waits for its reply at most timeout (CallTimeout; zero: without bound),
    // then answers RPC_E_TIMEOUT and says so on the standard error, naming the call by what.
    using Build = std::function<HRESULT(MessagePtr& call)>;
    HRESULT CallRetrying(const Build& build, MessagePtr& reply, bool& replied,
                         std::chrono::milliseconds timeout, std::string_view what);
    // One call and its reply (which may be an error reply); RPC_E_DISCONNECTED when the bus
    // broke first, RPC_E_TIMEOUT when the deadline passed first.
    HRESULT Send(sd_bus_message* call, MessagePtr& reply,
                 std::optional<Clock::time_point> deadline = std::nullopt);

    // Other services of the process on this thread's connection: calls on interface at path,
    // or below it, are queued and handled in turn like COM's, by handle. A service lasts until
    // it is removed or the connection ends (a new connection has a new Generation); false
    // when there is no connection.
    using ServiceHandler = std::function<void(sd_bus_message* call)>;
    bool AddService(const std::string& path, const std::string& interface, ServiceHandler handle);
    void RemoveService(const std::string& path);
    // Other file descriptors the thread's loop watches whenever it waits, as a thread's message
    // loop dispatches the messages of its windows: onReady runs on this thread, between
    // incoming calls, each time fd is readable, and must consume what made it readable. A
    // watch lasts until it is removed (on this thread) or the apartment ends.
    using WatchHandler = std::function<void()>;
    void AddWatch(int fd, WatchHandler onReady);
    void RemoveWatch(int fd);
    // The connection, once Connect has succeeded.
    sd_bus* Bus() const { return m_bus; }

    int ServeUntilStopped();
    void StopServing(int exitCode);

    // References crossing to peer, and back.
    HRESULT MarshalTo(const std::string& peer, IUnknown* object, WireRef& ref);
    HRESULT Unmarshal(const WireRef& ref, IUnknown** object);

    // What proxies ask of the apartment.
    HRESULT RemoteInvoke(const ComProxy& proxy, LPCOLESTR name, WORD flags, const VARIANT* args,
                         UINT argCount, VARIANT* result, EXCEPINFO* excepInfo);
    HRESULT RemoteQueryInterface(const ComProxy& proxy, REFIID iid);
    void ForgetProxy(const ComProxy& proxy);
    bool IsCurrentConnection(std::uint64_t generation) const {
        return m_bus != nullptr && !m_broken && generation == m_generation;
    }
    std::uint64_t Generation() const { return m_generation; }
    // Whether a direct connection with peer (a unique name) is open.
    bool HasDirectConnection(const std::string& peer) const;

    // Registrations of this thread.
    HRESULT Register(bool active, REFCLSID clsid, IUnknown* object, DWORD flags, DWORD* cookie);
    HRESULT Revoke(bool active, DWORD cookie);
    // The object registered here for clsid, with a new reference; null when none.
    IUnknown* LocalRegistration(bool active, REFCLSID clsid);

    // The running object or a new instance from the process that registered clsid.
    // RPC_E_DISCONNECTED when no process has registered it.
    HRESULT RemoteGetActiveObject(REFCLSID clsid, IUnknown** object);
    HRESULT RemoteCreateInstance(REFCLSID clsid, REFIID iid, IUnknown** object);
    // Starts the registered server of clsid and waits for its class object (com_activation.cpp).
    HRESULT Activate(REFCLSID clsid);

    // The introspection data of one of the runtime's paths (com_bus_description.cpp): the server
    // path with its calls and the objects served now as its child nodes; an object's path with
    // its calls and the interfaces it answers; any other path as an empty node.
    std::string IntrospectionOf(const std::string& path) const;

private:
    struct Export {
        IUnknown* object = nullptr;  // the table's reference
        std::vector<IID> interfaces;
        bool complete = false;
        std::map<std::string, std::uint32_t> clients;
    };
    struct Service {
        Apartment* apartment = nullptr;
        std::string path;
        std::string interface;
        ServiceHandler handle;
        sd_bus_slot* slot = nullptr;
    };
    // What the apartment knows of a peer's direct connection.
    struct Link {
        enum class State {
            Asking,  // the apartment asked for a connection and waits for the answer
            Bus,     // the peer gave none: calls go over the bus
            Direct,  // open: calls go over bus, the direct connection
            Gone,    // it closed: the peer is gone
        };
        State state = State::Bus;
        sd_bus* bus = nullptr;
        sd_bus_slot* objectSlot = nullptr;
        sd_bus_slot* closeSlot = nullptr;
    };
    struct Registration {
        bool active = false;
        CLSID clsid{};
        IUnknown* object = nullptr;
        bool holdsReference = true;
        DWORD flags = 0;
        std::string name;
    };

    void Disconnect();
    bool ProcessBus(const std::function<bool()>& done);
    // Reads what every connection has (the bus first), queueing incoming calls, then handles
    // the direct connections that closed meanwhile.
    void ProcessConnections(const std::function<bool()>& done);
    // Whether calls can be sent on bus, the bus or a direct connection of this apartment.
    bool IsLive(sd_bus* bus) const;

    // Direct connections (com_apartment_links.cpp).
    // The connection that carries calls to the objects of owner: its direct connection, else
    // the bus; null when the owner's direct connection has closed. With ask, a peer not asked
    // yet is asked for a direct connection first.
    sd_bus* ConnectionTo(const std::string& owner, bool ask);
    // A new call on owner's object at path, on the connection ConnectionTo answers.
    HRESULT NewObjectCall(const std::string& owner, const std::string& path, const char* member,
                          MessagePtr& call, bool ask);
    void AskForLink(const std::string& peer);
    bool OpenLink(int fd, bool server, const std::string& peer);
    void CloseLink(Link& link);
    void LinkClosed(sd_bus* bus);
    void ServeConnect(sd_bus_message* m, const std::string& sender);
    // Who sent m: the peer of the direct connection it came on, else its sender on the bus.
    std::string SenderOf(sd_bus_message* m) const;
    void DropCountsOf(const std::string& peer);
    static int OnLinkClosed(sd_bus_message* m, void* self, sd_bus_error* error);
    void DispatchNext();
    bool AskToKeepWaiting();
    HRESULT EnsureDepartureWatch();
    HRESULT Lend(const ComProxy& proxy, const std::string& peer);
    void DropExport(const std::string& path);
    HRESULT BusCallOnName(const std::string& name, const char* member, REFCLSID clsid,
                          const IID* iid, IUnknown** object);

    static int OnMethodCall(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnSignal(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnServiceCall(sd_bus_message* m, void* service, sd_bus_error* error);
    bool ServeService(sd_bus_message* m, const char* path);

    // Handlers of incoming messages (com_apartment_serve.cpp).
    void Serve(sd_bus_message* m);
    void ServeInvoke(sd_bus_message* m, IUnknown& object, const std::string& sender);
    void ServeQueryInterface(sd_bus_message* m, IUnknown& object);
    void ServeRelease(sd_bus_message* m, const std::string& path, const std::string& sender);
    void ServeLend(sd_bus_message* m, Export& target);
    void ServeServerCall(sd_bus_message* m, const std::string& sender);
    void PeerLeft(sd_bus_message* m);
    void ServeIntrospect(sd_bus_message* m, const char* path);
    void ReplyError(sd_bus_message* m, const char* name, const char* text);
    void ReplyCode(sd_bus_message* m, HRESULT hr);
    void ReplyObject(sd_bus_message* m, HRESULT hr, IUnknown* object, const std::string& peer);

    int m_initCount = 0;
    sd_bus* m_bus = nullptr;
    bool m_broken = false;
    bool m_reportedFailure = false;
    std::uint64_t m_generation = 0;
    std::string m_address;
    std::string m_unique;
    sd_bus_slot* m_objectSlot = nullptr;
    sd_bus_slot* m_departureSlot = nullptr;
    std::deque<MessagePtr> m_incoming;
    bool m_stop = false;
    int m_exitCode = 0;

    std::map<std::string, Export> m_exports;             // by path
    std::map<IUnknown*, std::string> m_exportsByObject;  // by identity
    std::uint64_t m_nextObject = 1;
    std::map<std::string, ComProxy*> m_proxies;  // by owner and path
    std::map<DWORD, Registration> m_registrations;
    std::map<std::string, std::unique_ptr<Service>> m_services;
    std::map<int, std::shared_ptr<WatchHandler>> m_watches;  // by file descriptor
    std::map<std::string, int> m_ownedNames;
    std::map<std::string, Link> m_links;         // by the peer's unique name
    std::map<sd_bus*, std::string> m_linkPeers;  // the peer of each open direct connection
    std::vector<sd_bus*> m_closedLinks;          // closed, to be handled outside sd-bus
    std::vector<sd_bus*> m_due;                  // connections the last poll found ready
    DWORD m_nextCookie = 1;
};

// The marshalling of one call, to or from peer.
class PeerMarshaller final : public RefMarshaller {
public:
    PeerMarshaller(Apartment& apartment, std::string peer)
        : m_apartment(apartment), m_peer(std::move(peer)) {}
    HRESULT Marshal(IUnknown* object, WireRef& ref) override {
        return m_apartment.MarshalTo(m_peer, object, ref);
    }
    HRESULT Unmarshal(const WireRef& ref, IUnknown** object) override {
        return m_apartment.Unmarshal(ref, object);
    }

private:
    Apartment& m_apartment;
    std::string m_peer;
};

// Whether m asks org.freedesktop.DBus.Introspectable for its path's introspection data.
bool IsIntrospection(sd_bus_message* m);

// A new call of the runtime's interface on bus, to destination's object at path; between peers
// (a direct connection) destination is null. A call to a name starts nothing.
HRESULT NewCall(sd_bus* bus, const char* destination, const std::string& path, const char* member,
                MessagePtr& call);

// Bus errors that mean the peer is gone.
bool IsPeerGone(const sd_bus_error* error);
// The HRESULT for an error reply.
HRESULT FromBusError(const sd_bus_error* error);

// Whether this process asks for and gives direct connections (DADERUD_COM_DIRECT; "0" turns
// them off, so that every call goes over the bus).
bool DirectConnectionsOn();

// Settings, in milliseconds.
std::chrono::milliseconds ActivationTimeout();
std::chrono::milliseconds RetryTimeout();

}  // namespace com_internal

// The bus window system: each process publishes its top-level windows on the message bus of
// COM. A process with windows owns the name "org.daderud.Windows.p<pid>" and answers, at
// "/org/daderud/Windows" on the interface "org.daderud.Windows":
//
//   List() -> a(taqaqbiut)          every window: handle, class, title (UTF-16), visible,
//                                   state, repaints, place in the window order
//   Get(t handle) -> (b, (taqaqbiut)) whether there is such a window, and it
//   Show(t handle, i command) -> (b found, b wasVisible)
//   Update(t handle) -> b
//   Raise(t handle, b toBottom) -> b
//
// The windows are served by the thread that made the process's first window, in its COM loop
// (while it serves calls or waits for answers). The bus drops the name when the process ends,
// so its windows vanish with it. Other processes are asked with a bound, so that a hung
// process does not hang the asker.

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/com/com_apartment.h"
#include "platform/win/window_table.h"

namespace {

using com_internal::Apartment;
using com_internal::Clock;
using com_internal::MessagePtr;

constexpr const char* kWindowsPath = "/org/daderud/Windows";
constexpr const char* kWindowsInterface = "org.daderud.Windows";
constexpr const char* kNamePrefix = "org.daderud.Windows.p";
constexpr const char* kRecordType = "taqaqbiut";
constexpr auto kAskLimit = std::chrono::milliseconds(5000);

std::string NameOf(pid_t pid) {
    return kNamePrefix + std::to_string(pid);
}

std::uint64_t HandleValue(HWND window) {
    return TopLevelWindowId(window);
}

HWND HandleOf(std::uint64_t value) {
    return TopLevelWindowHandle(value);
}

int AppendText(sd_bus_message* m, const std::u16string& text) {
    return sd_bus_message_append_array(m, 'q', text.data(), text.size() * sizeof(char16_t));
}

bool ReadText(sd_bus_message* m, std::u16string& text) {
    const void* data = nullptr;
    std::size_t size = 0;
    if (sd_bus_message_read_array(m, 'q', &data, &size) < 0) {
        return false;
    }
    text.assign(static_cast<const char16_t*>(data), size / sizeof(char16_t));
    return true;
}

int AppendRecord(sd_bus_message* m, const WindowInfo& w) {
    const std::uint64_t handle = HandleValue(w.handle);
    const int visible = w.visible ? 1 : 0;
    const std::int32_t state = w.state;
    int r = sd_bus_message_open_container(m, 'r', kRecordType);
    if (r >= 0) {
        r = sd_bus_message_append_basic(m, 't', &handle);
    }
    if (r >= 0) {
        r = AppendText(m, w.className);
    }
    if (r >= 0) {
        r = AppendText(m, w.title);
    }
    if (r >= 0) {
        r = sd_bus_message_append(m, "biut", visible, state, w.updates, w.order);
    }
    if (r >= 0) {
        r = sd_bus_message_close_container(m);
    }
    return r;
}

bool ReadRecord(sd_bus_message* m, WindowInfo& w) {
    std::uint64_t handle = 0;
    int visible = 0;
    std::int32_t state = 0;
    if (sd_bus_message_enter_container(m, 'r', kRecordType) <= 0 ||
        sd_bus_message_read_basic(m, 't', &handle) <= 0 || !ReadText(m, w.className) ||
        !ReadText(m, w.title) ||
        sd_bus_message_read(m, "biut", &visible, &state, &w.updates, &w.order) <= 0 ||
        sd_bus_message_exit_container(m) < 0) {
        return false;
    }
    w.handle = HandleOf(handle);
    w.visible = visible != 0;
    w.state = state;
    return true;
}

// The calling thread's apartment, made when the thread has none.
Apartment* ThreadApartment() {
    if (Apartment::Current() == nullptr) {
        Apartment::Enter();
    }
    return Apartment::Current();
}

class BusWindows : public WindowSystem {
public:
    HWND Create(const std::u16string& className, const std::u16string& title, DWORD style,
                const WindowPlacement&) override {
        HWND window = m_table.Create(className, title, style);
        Publish();
        return window;
    }

    bool Destroy(HWND window) override {
        const bool destroyed = m_table.Destroy(window);
        if (destroyed && m_table.Empty()) {
            Unpublish();
        }
        return destroyed;
    }

    bool SetTitle(HWND window, const std::u16string& title) override {
        return m_table.SetTitle(window, title);
    }

    // Without a screen nothing is painted or closed by a user: the window only has to be ours.
    bool SetHandlers(HWND window, WindowHandlers) override {
        return m_table.Get(window).has_value();
    }

    bool Invalidate(HWND window) override { return m_table.Get(window).has_value(); }

    std::vector<WindowInfo> List() override {
        std::vector<WindowInfo> all = m_table.List();
        Apartment* apartment = ThreadApartment();
        if (FAILED(apartment->Connect())) {
            return all;
        }
        for (const std::string& name : PublishingProcesses(*apartment)) {
            MessagePtr reply;
            if (!Ask(*apartment, name, "List", nullptr, reply) ||
                sd_bus_message_enter_container(reply.get(), 'a', "(taqaqbiut)") <= 0) {
                continue;
            }
            WindowInfo w;
            while (sd_bus_message_at_end(reply.get(), 0) == 0 && ReadRecord(reply.get(), w)) {
                all.push_back(w);
            }
        }
        return all;
    }

    std::optional<WindowInfo> Get(HWND window) override {
        if (WindowTable::IsOwn(window)) {
            return m_table.Get(window);
        }
        MessagePtr reply;
        int found = 0;
        WindowInfo w;
        if (!AskOwner(window, "Get", {}, reply) ||
            sd_bus_message_read_basic(reply.get(), 'b', &found) <= 0 || found == 0 ||
            !ReadRecord(reply.get(), w)) {
            return std::nullopt;
        }
        return w;
    }

    std::optional<bool> Show(HWND window, int command) override {
        if (WindowTable::IsOwn(window)) {
            return m_table.Show(window, command);
        }
        MessagePtr reply;
        int found = 0;
        int wasVisible = 0;
        if (!AskOwner(window, "Show", {command}, reply) ||
            sd_bus_message_read(reply.get(), "bb", &found, &wasVisible) <= 0 || found == 0) {
            return std::nullopt;
        }
        return wasVisible != 0;
    }

    bool Update(HWND window) override {
        if (WindowTable::IsOwn(window)) {
            return m_table.Update(window);
        }
        return AskOwnerYes(window, "Update", {});
    }

    bool Raise(HWND window, bool toBottom) override {
        if (WindowTable::IsOwn(window)) {
            return m_table.Raise(window, toBottom);
        }
        return AskOwnerYes(window, "Raise", {toBottom ? 1 : 0});
    }

private:
    // Publishes this process's windows from the calling thread, unless a live thread of it
    // does already.
    void Publish() {
        std::lock_guard lock(m_publishing);
        Apartment* apartment = ThreadApartment();
        if (m_publisher.has_value() && *m_publisher != std::this_thread::get_id()) {
            return;
        }
        if (m_publisher.has_value() && m_generation == apartment->Generation() &&
            apartment->Bus() != nullptr) {
            return;
        }
        if (FAILED(apartment->Connect())) {
            return;
        }
        const bool added = apartment->AddService(kWindowsPath, kWindowsInterface,
                                                 [this](sd_bus_message* m) { Serve(m); });
        if (!added || sd_bus_request_name(apartment->Bus(), NameOf(::getpid()).c_str(), 0) < 0) {
            return;
        }
        m_publisher = std::this_thread::get_id();
        m_generation = apartment->Generation();
    }

    void Unpublish() {
        std::lock_guard lock(m_publishing);
        Apartment* apartment = Apartment::Current();
        if (!m_publisher.has_value() || *m_publisher != std::this_thread::get_id() ||
            apartment == nullptr) {
            return;
        }
        if (apartment->Bus() != nullptr && m_generation == apartment->Generation()) {
            sd_bus_release_name(apartment->Bus(), NameOf(::getpid()).c_str());
            apartment->RemoveService(kWindowsPath);
        }
        m_publisher.reset();
    }

    // Answers the window calls of other processes.
    void Serve(sd_bus_message* m) {
        const char* member = sd_bus_message_get_member(m);
        sd_bus_message* reply = nullptr;
        if (member == nullptr || sd_bus_message_new_method_return(m, &reply) < 0) {
            return;
        }
        MessagePtr owned(reply);
        std::uint64_t handle = 0;
        const bool list = std::strcmp(member, "List") == 0;
        if (!list && sd_bus_message_read_basic(m, 't', &handle) <= 0) {
            sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.InvalidArgs", "No handle.");
            return;
        }
        const HWND window = HandleOf(handle);
        int r = 0;
        if (list) {
            r = sd_bus_message_open_container(reply, 'a', "(taqaqbiut)");
            for (const WindowInfo& w : m_table.List()) {
                if (r >= 0) {
                    r = AppendRecord(reply, w);
                }
            }
            if (r >= 0) {
                r = sd_bus_message_close_container(reply);
            }
        } else if (std::strcmp(member, "Get") == 0) {
            const std::optional<WindowInfo> w = m_table.Get(window);
            r = sd_bus_message_append(reply, "b", w.has_value() ? 1 : 0);
            if (r >= 0) {
                r = AppendRecord(reply, w.value_or(WindowInfo{}));
            }
        } else if (std::strcmp(member, "Show") == 0) {
            std::int32_t command = 0;
            sd_bus_message_read_basic(m, 'i', &command);
            const std::optional<bool> was = m_table.Show(window, command);
            r = sd_bus_message_append(reply, "bb", was.has_value() ? 1 : 0, was.value_or(false));
        } else if (std::strcmp(member, "Update") == 0) {
            r = sd_bus_message_append(reply, "b", m_table.Update(window) ? 1 : 0);
        } else if (std::strcmp(member, "Raise") == 0) {
            int toBottom = 0;
            sd_bus_message_read_basic(m, 'b', &toBottom);
            r = sd_bus_message_append(reply, "b", m_table.Raise(window, toBottom != 0) ? 1 : 0);
        } else {
            sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.UnknownMethod",
                                       "No such member.");
            return;
        }
        if (r >= 0) {
            sd_bus_send(sd_bus_message_get_bus(m), reply, nullptr);
        }
    }

    // The names of the other processes that publish windows.
    static std::vector<std::string> PublishingProcesses(Apartment& apartment) {
        std::vector<std::string> names;
        sd_bus_message* call = nullptr;
        if (sd_bus_message_new_method_call(apartment.Bus(), &call, "org.freedesktop.DBus",
                                           "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           "ListNames") < 0) {
            return names;
        }
        MessagePtr owned(call);
        MessagePtr reply;
        if (FAILED(apartment.Send(call, reply, Clock::now() + kAskLimit)) ||
            sd_bus_message_is_method_error(reply.get(), nullptr) ||
            sd_bus_message_enter_container(reply.get(), 'a', "s") <= 0) {
            return names;
        }
        const std::string own = NameOf(::getpid());
        const std::size_t prefix = std::strlen(kNamePrefix);
        const char* name = nullptr;
        while (sd_bus_message_read_basic(reply.get(), 's', &name) > 0) {
            if (std::strncmp(name, kNamePrefix, prefix) == 0 && own != name) {
                names.emplace_back(name);
            }
        }
        return names;
    }

    // Asks a publishing process; false when it does not answer in time or has gone.
    static bool Ask(Apartment& apartment, const std::string& name, const char* member,
                    const std::function<int(sd_bus_message*)>& append, MessagePtr& reply) {
        sd_bus_message* call = nullptr;
        if (sd_bus_message_new_method_call(apartment.Bus(), &call, name.c_str(), kWindowsPath,
                                           kWindowsInterface, member) < 0) {
            return false;
        }
        MessagePtr owned(call);
        sd_bus_message_set_auto_start(call, 0);
        if (append && append(call) < 0) {
            return false;
        }
        return SUCCEEDED(apartment.Send(call, reply, Clock::now() + kAskLimit)) &&
               !sd_bus_message_is_method_error(reply.get(), nullptr);
    }

    // Asks the process of window, with the handle and one more argument (when given).
    bool AskOwner(HWND window, const char* member, std::optional<int> extra, MessagePtr& reply) {
        const pid_t pid = WindowTable::ProcessOf(window);
        Apartment* apartment = ThreadApartment();
        if (pid <= 0 || FAILED(apartment->Connect())) {
            return false;
        }
        const std::uint64_t handle = HandleValue(window);
        const bool isBool = std::strcmp(member, "Raise") == 0;
        return Ask(
            *apartment, NameOf(pid), member,
            [&](sd_bus_message* call) {
                int r = sd_bus_message_append_basic(call, 't', &handle);
                if (r >= 0 && extra.has_value()) {
                    const int value = *extra;
                    r = sd_bus_message_append_basic(call, isBool ? 'b' : 'i', &value);
                }
                return r;
            },
            reply);
    }

    bool AskOwnerYes(HWND window, const char* member, std::optional<int> extra) {
        MessagePtr reply;
        int yes = 0;
        return AskOwner(window, member, extra, reply) &&
               sd_bus_message_read_basic(reply.get(), 'b', &yes) > 0 && yes != 0;
    }

    WindowTable m_table;
    std::mutex m_publishing;
    std::optional<std::thread::id> m_publisher;
    std::uint64_t m_generation = 0;
};

}  // namespace

WindowSystem& BusWindowSystem() {
    static BusWindows* system = new BusWindows();  // lives as long as the process
    return *system;
}

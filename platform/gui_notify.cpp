#include "platform/gui_notify.h"

#include <libnotify/notify.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/gui_utf8.h"
#include "platform/os_library.h"

namespace platform {
namespace {

// The functions of libnotify and of the GLib libraries under it that are in use. They are
// loaded with the first notification, on the notification thread, not at program start.
struct NotifyFunctions {
    decltype(&notify_init) init = nullptr;
    decltype(&notify_uninit) uninit = nullptr;
    decltype(&notify_get_server_caps) get_server_caps = nullptr;
    decltype(&notify_notification_new) notification_new = nullptr;
    decltype(&notify_notification_set_urgency) set_urgency = nullptr;
    decltype(&notify_notification_show) show = nullptr;
    decltype(&g_object_unref) object_unref = nullptr;
    decltype(&g_clear_error) clear_error = nullptr;
    decltype(&g_free) free = nullptr;
    decltype(&g_list_free_full) list_free_full = nullptr;
    decltype(&g_markup_escape_text) markup_escape_text = nullptr;
    decltype(&g_log_set_handler) log_set_handler = nullptr;
    std::string failure;  // empty once loaded
};

NotifyFunctions loadNotify() {
    NotifyFunctions f;
    SharedLibrary library("libnotify.so.4");
    library.resolve(f.init, "notify_init");
    library.resolve(f.uninit, "notify_uninit");
    library.resolve(f.get_server_caps, "notify_get_server_caps");
    library.resolve(f.notification_new, "notify_notification_new");
    library.resolve(f.set_urgency, "notify_notification_set_urgency");
    library.resolve(f.show, "notify_notification_show");
    library.resolve(f.object_unref, "g_object_unref");
    library.resolve(f.clear_error, "g_clear_error");
    library.resolve(f.free, "g_free");
    library.resolve(f.list_free_full, "g_list_free_full");
    library.resolve(f.markup_escape_text, "g_markup_escape_text");
    library.resolve(f.log_set_handler, "g_log_set_handler");
    f.failure = library.failure();
    // Without a bus libnotify warns on standard error for every call; a missing service is
    // normal on this platform (a hidden tray), so it stays quiet.
    if (f.failure.empty())
        f.log_set_handler("libnotify", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
                          [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    return f;
}

// Loaded by the first caller, once, whichever thread it runs on.
const NotifyFunctions& notifyLibrary() {
    static const NotifyFunctions functions = loadNotify();
    return functions;
}

struct Notice {
    std::string title;
    std::string body;
};

struct NotifyState {
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Notice> queue;
    bool stopping = false;
    bool connected = false;  // GUI thread only
};
// Never destroyed: an exit() while the thread waits on it (a library that ends the process)
// would wait for ever in the condition variable's destructor, and a joinable thread's would
// end the process with an abort.
NotifyState& g = *new NotifyState;

// Whether the service reads markup in bodies; a task title with "<" or "&" must then be escaped.
bool serverReadsBodyMarkup(const NotifyFunctions& n) {
    GList* caps = n.get_server_caps();  // empty without a bus or a service
    bool markup = false;
    for (GList* c = caps; c; c = c->next) {
        if (c->data && std::strcmp(static_cast<const char*>(c->data), "body-markup") == 0) markup = true;
    }
    n.list_free_full(caps, n.free);
    return markup;
}

void sendNow(const NotifyFunctions& n, const Notice& notice, bool escapeBody) {
    const std::string title = fitNotificationText(notice.title, kNotifyTitleUnits);
    const std::string body = fitNotificationText(notice.body, kNotifyBodyUnits);
    gchar* escaped = escapeBody ? n.markup_escape_text(body.c_str(), -1) : nullptr;
    NotifyNotification* shown = n.notification_new(title.c_str(), escaped ? escaped : body.c_str(), nullptr);
    n.free(escaped);
    if (!shown) return;
    n.set_urgency(shown, NOTIFY_URGENCY_NORMAL);
    GError* error = nullptr;
    if (!n.show(shown, &error)) n.clear_error(&error);  // no bus or no service: dropped
    n.object_unref(shown);
}

// Every libnotify call happens here, so its bus connection belongs to one thread. The library
// is loaded and the bus met only when the first notice comes; without the library every notice
// is dropped, as without a bus.
void run() {
    const NotifyFunctions* n = nullptr;
    bool busMet = false;
    bool escapeBody = false;
    std::unique_lock lock(g.mutex);
    for (;;) {
        g.wake.wait(lock, [] { return g.stopping || !g.queue.empty(); });
        if (g.stopping) break;  // what is still queued is dropped; only a call in flight is waited out
        Notice notice = std::move(g.queue.front());
        g.queue.pop_front();
        lock.unlock();
        if (!busMet) {
            busMet = true;
            const NotifyFunctions& library = notifyLibrary();
            if (library.failure.empty()) {
                n = &library;
                n->init("Plumtide");
                escapeBody = serverReadsBodyMarkup(*n);
            }
        }
        if (n) sendNow(*n, notice, escapeBody);
        lock.lock();
    }
    g.queue.clear();
    lock.unlock();
    if (n) n->uninit();
}

}  // namespace

std::string fitNotificationText(const std::string& text, std::size_t limitUnits) {
    // Embedded NULs end the text, as they would on the bus.
    const std::string whole = validUtf8(text).c_str();
    if (cutToUtf16Units(whole, limitUnits - 1) == whole) return whole;
    return cutToUtf16Units(whole, limitUnits - 4) + "...";
}

void notifyConnect() {
    if (g.connected) return;
    g.stopping = false;
    g.worker = std::thread(run);
    g.connected = true;
}

void notifyShow(const std::string& title, const std::string& body) {
    if (!g.connected) return;
    {
        std::lock_guard lock(g.mutex);
        g.queue.push_back(Notice{title, body});
    }
    g.wake.notify_one();
}

void notifyDisconnect() {
    if (!g.connected) return;
    {
        std::lock_guard lock(g.mutex);
        g.stopping = true;
    }
    g.wake.notify_one();
    g.worker.join();
    g.connected = false;
}

}  // namespace platform

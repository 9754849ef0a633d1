#include "platform/gui_notify.h"

#include <libnotify/notify.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {
namespace {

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
NotifyState g;

// Whether the service reads markup in bodies; a task title with "<" or "&" must then be escaped.
bool serverReadsBodyMarkup() {
    GList* caps = notify_get_server_caps();  // empty without a bus or a service
    bool markup = false;
    for (GList* c = caps; c; c = c->next) {
        if (g_strcmp0(static_cast<const char*>(c->data), "body-markup") == 0) markup = true;
    }
    g_list_free_full(caps, g_free);
    return markup;
}

void sendNow(const Notice& notice, bool escapeBody) {
    gchar* escaped = escapeBody ? g_markup_escape_text(notice.body.c_str(), -1) : nullptr;
    NotifyNotification* n = notify_notification_new(notice.title.c_str(), escaped ? escaped : notice.body.c_str(), nullptr);
    g_free(escaped);
    if (!n) return;
    notify_notification_set_urgency(n, NOTIFY_URGENCY_NORMAL);
    GError* error = nullptr;
    if (!notify_notification_show(n, &error)) g_clear_error(&error);  // no bus or no service: dropped
    g_object_unref(n);
}

// Every libnotify call happens here, so its bus connection belongs to one thread.
void run() {
    // Without a bus libnotify warns on standard error for every call; a missing service is
    // normal on this platform (a hidden tray), so it stays quiet.
    g_log_set_handler("libnotify", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
                      [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    notify_init("Plumtide");
    const bool escapeBody = serverReadsBodyMarkup();
    std::unique_lock lock(g.mutex);
    for (;;) {
        g.wake.wait(lock, [] { return g.stopping || !g.queue.empty(); });
        if (g.stopping) break;  // what is still queued is dropped; only a call in flight is waited out
        Notice notice = std::move(g.queue.front());
        g.queue.pop_front();
        lock.unlock();
        sendNow(notice, escapeBody);
        lock.lock();
    }
    g.queue.clear();
    lock.unlock();
    notify_uninit();
}

std::size_t utf16Units(gunichar c) { return c >= 0x10000 ? 2 : 1; }

}  // namespace

std::string fitNotificationText(const std::string& text, std::size_t limitUnits) {
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string safe(valid);
    g_free(valid);

    // Embedded NULs end the text, as they would on the bus.
    std::size_t units = 0;
    const std::size_t keep = limitUnits - 4;
    const char* cutAt = nullptr;
    for (const char* p = safe.c_str(); *p; p = g_utf8_next_char(p)) {
        std::size_t next = units + utf16Units(g_utf8_get_char(p));
        if (next > keep && !cutAt) cutAt = p;
        units = next;
    }
    std::string whole(safe.c_str());
    if (units < limitUnits) return whole;
    return whole.substr(0, std::size_t(cutAt - safe.c_str())) + "...";
}

void notifyConnect() {
    if (g.connected) return;
    g.stopping = false;
    g.worker = std::thread(run);
    g.connected = true;
}

void notifyShow(const std::string& title, const std::string& body) {
    if (!g.connected) return;
    Notice notice{fitNotificationText(title, kNotifyTitleUnits), fitNotificationText(body, kNotifyBodyUnits)};
    {
        std::lock_guard lock(g.mutex);
        g.queue.push_back(std::move(notice));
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

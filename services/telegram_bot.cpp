// The bot object's life and its thread: configuration from the settings, the token check,
// the pass loop (outbox, poll, pause) and the dispatch of the polled updates.

#include "services/telegram_bot.h"

#include <algorithm>
#include <climits>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/bot_username.h"
#include "core/date.h"
#include "core/failure_log.h"
#include "services/bot_api.h"
#include "services/bot_minutes.h"
#include "services/bot_reply.h"
#include "services/bot_update_reader.h"
#include "store/db.h"
#include "store/settings_repository.h"

namespace bot {
namespace {

// "<bot id> <next update id> <YYYY-MM-DD HH:MM of the save>": one past the update handled and
// confirmed last, so a restarted thread or program never handles an update twice and polls
// again from there. The bot id is the public part of the token; the token itself is never
// stored here.
constexpr const char* kOffsetSetting = "telegram_update_offset";
constexpr long long kLongestBackoffSeconds = 60;
// The service keeps an unconfirmed update for a day; an older offset has nothing left to guard.
constexpr long long kOffsetLifetimeMinutes = 24 * 60;

std::string botIdOf(const std::string& token) {
    const size_t colon = token.find(':');
    return colon == std::string::npos ? std::string() : token.substr(0, colon);
}

// The failure is the service's answer with this HTTP status.
bool isHttpStatus(const std::exception& e, int status) {
    const auto* refused = dynamic_cast<const net::HttpError*>(&e);
    return refused && refused->status() == status;
}

// A message the service refused for now rather than for good.
bool worthRetrying(int status) {
    return status == 429 || status >= 500;
}

// The service's retry_after when its answer names one, else 1, 2, 4 … up to 60 seconds by the
// refusals in a row. Either way the outbox's own life bounds the waiting.
long long retryWaitSeconds(const std::string& answer, int refusals) {
    const nlohmann::json reply = nestingWithin(answer, kMaxReplyDepth) ? nlohmann::json::parse(answer, nullptr, false)
                                                                         : nlohmann::json();
    if (reply.is_object()) {
        const auto parameters = reply.find("parameters");
        if (parameters != reply.end() && parameters->is_object()) {
            const auto retryAfter = parameters->find("retry_after");
            if (retryAfter != parameters->end() && retryAfter->is_number_integer())
                return std::clamp<long long>(retryAfter->get<long long>(), 1, kOutboxStaleMinutes * 60);
        }
    }
    return std::min<long long>(kLongestBackoffSeconds, 1LL << std::min(refusals - 1, 6));
}

long long increment(long long value) {
    return value < LLONG_MAX ? value + 1 : value;
}

// An id as the service sends it: a JSON integer within int64. A fraction, 1e300 or
// 18446744073709551615 is no id at all, rather than some other id after a conversion.
std::optional<long long> exactId(const nlohmann::json& value) {
    if (!value.is_number_integer()) return std::nullopt;
    if (value.is_number_unsigned() && value.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX))
        return std::nullopt;
    return value.get<long long>();
}

long long requiredId(const nlohmann::json& value) {
    const std::optional<long long> id = exactId(value);
    if (!id) throw std::invalid_argument("an id that is not an integer in range");
    return *id;
}

// The message's message_id (0 when absent) and its chat's id, which must be a chat: the
// store's "no chat" marker never is one.
std::pair<long long, long long> messageIds(const nlohmann::json& message) {
    const long long chatId = requiredId(message.at("chat").at("id"));
    if (chatId == kNoTelegramChat) throw std::invalid_argument("no chat");
    const auto messageId = message.find("message_id");
    return {chatId, messageId == message.end() ? 0 : requiredId(*messageId)};
}

// The update_id of an update element, when it has one that can be read.
std::optional<long long> updateIdOf(const nlohmann::json& update) {
    if (!update.is_object()) return std::nullopt;
    const auto id = update.find("update_id");
    return id == update.end() ? std::nullopt : exactId(*id);
}

// The bot's user name from getMe, or "" for one that is not of the service's form: a name that
// cannot be one is kept nowhere (the link dialog builds its chat link from it).
std::string usernameOf(const nlohmann::json& me) {
    const auto name = me.find("username");
    if (name == me.end() || !name->is_string()) return "";
    const std::string& text = name->get_ref<const std::string&>();
    return isBotUsername(text) ? text : "";
}

// The wait before the poll is tried again while the store refuses writes: the poll pause,
// doubled at each refusal in a row, up to the longest.
std::chrono::milliseconds storeWait(const TelegramBot::Timing& timing, int refusals) {
    std::chrono::milliseconds wait = timing.pollPause;
    for (int i = 1; i < refusals && wait < timing.longestStoreWait; ++i) wait *= 2;
    return std::min(wait, timing.longestStoreWait);
}

bool isTrue(const nlohmann::json& reply, const char* key) {
    const auto it = reply.find(key);
    return it != reply.end() && *it == true;
}

}  // namespace

TelegramBot::TelegramBot(Db& db, PersonRepository& persons, GroupRepository& groups, TaskRepository& tasks,
                         FinanceRepository& finance, TimeEntryRepository& timeEntries, SettingsRepository& settings)
    : db_(db),
      persons_(persons),
      groups_(groups),
      tasks_(tasks),
      finance_(finance),
      timeEntries_(timeEntries),
      settings_(settings),
      linkAttempts_(db) {
    outbox.setOpen(false);  // until applyConfig finds the bot switched on
}

TelegramBot::~TelegramBot() {
    stop();
}

void TelegramBot::applyConfig() {
    const bool enabled = settings_.getInt("telegram_enabled", 0) != 0;
    std::string token = settings_.get("telegram_bot_token", "");
    if (enabled == runningEnabled_ && token == runningToken_ && (thread_.joinable() || !enabled)) return;

    stop();
    runningEnabled_ = enabled;
    runningToken_ = std::move(token);
    const bool switchedOn = enabled && !runningToken_.empty();
    outbox.setOpen(switchedOn);
    if (!switchedOn) {
        unsent_.clear();  // the thread is joined: nothing else touches it now
        return;
    }
    stopping_ = false;
    status_ = kStatusConnecting;
    thread_ = std::thread(&TelegramBot::run, this, runningToken_);
}

void TelegramBot::stop() {
    if (thread_.joinable()) {
        {
            // Under the pause's mutex, so a pause about to wait cannot miss the wake-up.
            std::lock_guard lock(waitMutex_);
            stopping_ = true;
        }
        waitCv_.notify_all();
        thread_.join();
    }
    status_ = kStatusOff;
}

void TelegramBot::setStatus(int status) {
    if (status_.exchange(status) != status && wakeWindow) wakeWindow();
}

bool TelegramBot::pause(std::chrono::milliseconds length) {
    std::unique_lock lock(waitMutex_);
    return !waitCv_.wait_for(lock, length, [this] { return stopping_.load(); });
}

void TelegramBot::run(std::string token) {
    failure::nameThread("bot");
    // stop() raises the flag: a request in flight ends at once instead of being waited out.
    const CancelScope cancelOnStop(&stopping_);
    // A token that cannot be one is refused without a request, so it never reaches a path.
    if (!validToken(token)) {
        setStatus(kStatusInvalidToken);
        return;
    }
    if (!checkToken(token)) return;
    online_ = true;
    UpdatePosition at;
    int storeRefusals = 0;
    for (;;) {
        try {
            at.offset = at.handled = loadHandled(token);
        } catch (const SqlError&) {
            // Polling without the saved offset would bring back updates handled already.
            failure::logCaught("reading the saved update offset, waiting for the store");
            setStatus(kStatusWaitingForStore);
            if (!pause(storeWait(timing, ++storeRefusals))) return;
            continue;
        } catch (const std::exception&) {
            // An unreadable saved offset: poll from the service's own position.
            failure::logCaught("reading the saved update offset");
        }
        break;
    }

    while (!stopping_) {
        if (online_) sendOutbox(token);
        if (stopping_) return;
        try {
            processUpdates(token, at);
            online_ = true;
            storeRefusals = 0;
            setStatus(kStatusConnected);
        } catch (const StoreRefusedWrite&) {
            // The update comes again with the next poll, once the store takes writes (its line
            // says why the store refused it).
            online_ = true;
            setStatus(kStatusWaitingForStore);
            if (!pause(storeWait(timing, ++storeRefusals))) return;
            continue;
        } catch (const std::exception& e) {
            if (isHttpStatus(e, 401)) {
                setStatus(kStatusInvalidToken);
                return;
            }
            // A poll cut short by a stop is no failure.
            if (!stopping_) failure::logCaught("polling for updates");
            online_ = false;
            setStatus(kStatusRetrying);
        }
        if (!pause(timing.pollPause)) return;
    }
}

bool TelegramBot::checkToken(const std::string& token) {
    for (;;) {
        try {
            const nlohmann::json reply = parseReply(getMe(token));
            if (!isTrue(reply, "ok")) {
                setStatus(kStatusInvalidToken);
                return false;
            }
            const nlohmann::json& result = reply.at("result");
            if (!result.is_object()) throw std::runtime_error("getMe: no result object");
            settings_.set("telegram_bot_username", usernameOf(result));
            setStatus(kStatusConnected);
            return true;
        } catch (const std::exception& e) {
            if (stopping_) return false;
            // The service answers an unknown token with 401, a malformed one with 404.
            if (isHttpStatus(e, 401) || isHttpStatus(e, 404)) {
                setStatus(kStatusInvalidToken);
                return false;
            }
            failure::logCaught("checking the bot token");
            setStatus(dynamic_cast<const SqlError*>(&e) ? kStatusWaitingForStore : kStatusRetrying);
            if (!pause(timing.retryPause)) return false;
        }
    }
}

void TelegramBot::sendOutbox(const std::string& token) {
    std::vector<OutMessage> queue = std::move(unsent_);
    unsent_.clear();
    for (OutMessage& message : outbox.drain()) queue.push_back(std::move(message));
    // What waited out a long outage is old news by now; the daily report names its day.
    const long long now = nowMinute();
    std::erase_if(queue, [now](const OutMessage& message) { return Outbox::stale(message, now); });
    // The service asked for a pause (or is failing): everything waits for its turn, in order.
    if (nowSecond() < sendPausedUntil_) {
        unsent_ = std::move(queue);
        return;
    }

    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (stopping_) {
            unsent_.assign(std::make_move_iterator(it), std::make_move_iterator(queue.end()));
            return;
        }
        try {
            send(token, it->chatId, it->text, it->replyMarkup);
            sendRefusals_ = 0;
        } catch (const nlohmann::json::exception&) {
            // A text that cannot be encoded, or an answer that cannot be read after the message
            // went out: sending it again would not help or would send it twice.
            failure::logCaught("sending a queued message");
        } catch (const ReplyRefused&) {
            // The same: the message went out.
            failure::logCaught("reading the answer to a sent message");
        } catch (const net::HttpError& e) {
            if (!worthRetrying(e.status())) {  // refused for good (400, 403 blocked, …)
                failure::logCaught("sending a queued message, dropped");
                continue;
            }
            // Too many requests or trouble at the service: this message and the rest wait.
            failure::logCaught("sending a queued message, kept for later");
            sendPausedUntil_ = nowSecond() + retryWaitSeconds(e.body(), ++sendRefusals_);
            unsent_.assign(std::make_move_iterator(it), std::make_move_iterator(queue.end()));
            return;
        } catch (const std::exception&) {
            // The network is gone: this message and the rest wait for the next good poll.
            if (!stopping_) failure::logCaught("sending a queued message, kept for later");
            unsent_.assign(std::make_move_iterator(it), std::make_move_iterator(queue.end()));
            online_ = false;
            return;
        }
    }
}

void TelegramBot::processUpdates(const std::string& token, UpdatePosition& at) {
    const std::string body = getUpdates(token, at.offset);
    // A stop during the poll: nothing more is requested, and the batch, still unconfirmed,
    // comes again with the next start.
    if (stopping_) return;
    nlohmann::json reply;
    try {
        reply = parseReply(body, &stopping_);
    } catch (const nlohmann::json::exception&) {
        // One unreadable update must not hold back the others for ever: they are read one by
        // one and the unreadable one is skipped by its id. Without any id nothing is skipped.
        std::optional<nlohmann::json> updates = readUpdatesApart(body);
        if (!updates) throw;
        failure::logCaught("reading the polled updates, an unreadable one skipped");
        reply = {{"ok", true}, {"result", std::move(*updates)}};
    }
    if (!isTrue(reply, "ok")) return;
    const auto result = reply.find("result");
    if (result == reply.end() || !result->is_array()) return;

    for (const nlohmann::json& update : *result) {
        if (stopping_) break;
        const std::optional<long long> id = updateIdOf(update);
        // The same update twice in one reply, or one the service sends again, has had its effect.
        if (id && *id < at.handled) continue;
        const UpdatePosition before = at;
        // Moved on before handling, so an update whose handling fails is not handled again. An
        // element without an id moves the offset one on, so the service stops sending it, but
        // not what counts as handled: an update after it in the reply may carry any id above
        // the last one handled, and is still to be handled.
        at.offset = std::max(at.offset, increment(id ? *id : at.offset));
        if (id) at.handled = std::max(at.handled, increment(*id));
        if (!handleAndConfirm(token, update, at.handled)) {
            at = before;
            throw StoreRefusedWrite();
        }
        // What the update changed (a task, a link, a notice) shows in the window's next frame.
        if (wakeWindow) wakeWindow();
    }
}

bool TelegramBot::handleAndConfirm(const std::string& token, const nlohmann::json& update, long long handledAfter) {
    confirmToken_ = &token;
    confirmHandled_ = handledAfter;
    confirmed_ = false;
    struct Done {
        const std::string*& token;
        ~Done() { token = nullptr; }
    } done{confirmToken_};
    if (update.is_object()) {
        try {
            dispatchUpdate(token, update);
        } catch (const SqlError&) {
            // Nothing of the update is stored unless its confirmation was (then what failed
            // after it is lost like any failing handler's rest).
            if (!confirmed_) {
                failure::logCaught("handling an update, kept for the next poll");
                return false;
            }
            failure::logCaught("handling an update");
        } catch (const std::exception&) {
            // This update is lost; the next one follows.
            failure::logCaught("handling an update");
        }
    }
    try {
        confirmUpdate();  // an update that wrote nothing is confirmed alone
    } catch (const SqlError&) {
        failure::logCaught("saving the update offset, the update kept for the next poll");
        return false;
    }
    return true;
}

void TelegramBot::storeWithConfirmation(const std::function<void()>& effect) {
    Transaction tx(db_);
    effect();
    const bool confirming = confirmToken_ && !confirmed_;
    if (confirming) saveHandled(*confirmToken_, confirmHandled_);
    tx.commit();
    confirmed_ = confirmed_ || confirming;
}

void TelegramBot::confirmUpdate() {
    if (!confirmToken_ || confirmed_) return;
    saveHandled(*confirmToken_, confirmHandled_);
    confirmed_ = true;
}

void TelegramBot::dispatchUpdate(const std::string& token, const nlohmann::json& update) {
    // An update whose id cannot be read is refused whole.
    if (const auto updateId = update.find("update_id"); updateId != update.end()) requiredId(*updateId);
    const auto callback = update.find("callback_query");
    if (callback != update.end() && !callback->is_null()) {
        const auto [chatId, messageId] = messageIds(callback->at("message"));
        onCallback(token, callback->value("id", std::string()), chatId, messageId, callback->value("data", std::string()));
        return;
    }
    const auto message = update.find("message");
    if (message == update.end() || !message->is_object() || !message->contains("text")) return;
    const auto [chatId, messageId] = messageIds(*message);
    onMessage(token, chatId, messageId, message->at("text").get<std::string>());
}

long long TelegramBot::loadHandled(const std::string& token) const {
    std::istringstream saved(settings_.get(kOffsetSetting, ""));
    std::string botId;
    long long handled = 0;
    std::string day;
    std::string time;
    if (!(saved >> botId >> handled >> day >> time) || botId != botIdOf(token)) return 0;
    if (nowMinute() - stampMinute(day + " " + time) >= kOffsetLifetimeMinutes) return 0;
    return std::max(handled, 0LL);
}

void TelegramBot::saveHandled(const std::string& token, long long handled) {
    settings_.set(kOffsetSetting, fmt::format("{} {} {}", botIdOf(token), handled, date::nowDateTime()));
}

}  // namespace bot

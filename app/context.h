#pragma once
// What a screen, card or dialog is given instead of the application object: the store, the
// session, and the few operations of the application it may ask for. The application makes the
// one context of the window. GUI thread only.

#include <string>

#include "app/session.h"
#include "app/stores.h"

class Materializer;
namespace bot {
class Outbox;
}

// The operations more than one screen needs; the application object does them.
class AppServices {
public:
    // Makes the profile active (trusting the caller that it exists), stores it, sets every
    // screen's group scope back to the profile, then ensureMaterialized().
    virtual void selectPerson(long long id) = 0;
    // Creates a profile with exactly this name and makes it active; keeps the group scopes.
    virtual void createPerson(const std::string& name) = 0;
    // Reloads the profiles and resolves the active one from the setting active_person_id.
    virtual void refreshPeople() = 0;
    // The active profile's selected day, then today to today + 90.
    virtual void ensureMaterialized() = 0;
    // Materialises the active profile over [from, to] unless that was the last window asked for.
    virtual void ensureRangeVisible(const std::string& from, const std::string& to) = 0;
    // The same for every member of the group.
    virtual void ensureGroupVisible(long long groupId, const std::string& from, const std::string& to) = 0;
    // Sets back to the profile every screen's group scope that shows groupId (a deleted group).
    virtual void forgetGroupScope(long long groupId) = 0;
    virtual int botStatus() const = 0;  // 0 without a bot
    virtual bool botConnected() const = 0;
    // Where the watchers' Telegram messages go; null without a bot.
    virtual bot::Outbox* botOutbox() = 0;
    // The materializer that applying a template expands its series with.
    virtual Materializer& seriesMaterializer() = 0;

protected:
    ~AppServices() = default;
};

struct AppContext {
    Stores& stores;
    Session& session;
    AppServices& services;
};

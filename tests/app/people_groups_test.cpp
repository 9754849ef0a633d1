// The groups and watch-rule editors end to end: a group made, filled and renamed in the window,
// a watch rule on it added and switched there, after which the watcher really hears of the
// owner's tasks (a scheduler pass and a completion with its Telegram echo) until the rule ends;
// and a group deleted after its question.
#include <gtest/gtest.h>

#include "app/frame/frame.h"
#include "people_fixture.h"
#include "services/bot_completion.h"
#include "services/telegram_bot.h"

namespace {

constexpr const char* kGroupsList = "##content/##groups";
constexpr const char* kRules = "##content/##watchrules";

class PeopleGroups : public PeopleScreenTest {
protected:
    PeopleGroups() {
        olga = addPerson("Olga");
        app().stores().persons->linkTelegram(olga, 100);
        pavel = addPerson("Pavel");  // active: the watcher
        app().stores().persons->linkTelegram(pavel, 200);
        // The bot is switched on (its thread would wait for a network): the outbox takes messages.
        app().bot()->outbox.setOpen(true);
        app().refreshPeople();
        gui().frame();
    }

    void rightClick(ImVec2 pos) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = pos;
        gui().frame();
        io.MouseDown[1] = true;
        gui().frame();
        io.MouseDown[1] = false;
        gui().frames(2);
    }

    // Messages queued for Telegram since the last call, as "<chat> | <text>".
    std::vector<std::string> telegram() {
        std::vector<std::string> out;
        for (const bot::OutMessage& m : app().bot()->outbox.drain())
            out.push_back(std::to_string(m.chatId) + " | " + m.text);
        return out;
    }
    std::vector<std::string> toPavel() {
        std::vector<std::string> out;
        for (const std::string& line : telegram()) {
            if (line.rfind("200 | ", 0) == 0) out.push_back(line.substr(6));
        }
        return out;
    }

    // Completes the task the way the task actions and the bot do: the store, then the echo.
    void complete(long long instanceId) {
        App& a = app();
        completion::Request request;
        request.instanceId = instanceId;
        bot::completeAndEcho({*a.stores().db, *a.stores().tasks, *a.stores().finance, *a.stores().timeEntries},
                             {*a.stores().persons, *a.stores().groups, *a.stores().settings, &a.bot()->outbox}, request);
    }

    long long olga = 0;
    long long pavel = 0;
};

TEST_F(PeopleGroups, AWatcherMadeInTheWindowHearsOfTheOwnersOverdueTasksAndCompletions) {
    // A group, made from the field.
    clickOn("Group name");
    gui().type("Family");
    clickOn("+ Add");
    ASSERT_EQ(app().stores().groups->all().size(), 1u);
    const long long family = app().stores().groups->all()[0].id;
    EXPECT_TRUE(gui().shows("✓ Group \"Family\" created"));

    // Olga joins it through the group's menu.
    const DrawnText* row = drawn("Family", kGroupsList);
    ASSERT_NE(row, nullptr) << gui().dump();
    rightClick(row->centre());
    const DrawnText* addProfile = drawn("Add profile…", "##Popup");
    ASSERT_NE(addProfile, nullptr) << gui().dump();
    gui().moveMouse(addProfile->centre());
    gui().frames(3);
    EXPECT_NE(drawn("Add to \"Family\":", "##Menu"), nullptr) << gui().dump();
    clickIn("Olga", "##Menu");
    EXPECT_EQ(app().stores().groups->membersOf(family), std::vector<long long>{olga});

    // Renamed in the same menu.
    row = drawn("Family", kGroupsList);
    ASSERT_NE(row, nullptr);
    rightClick(row->centre());
    clickIn("Family", "##Popup");  // the rename field holds the name
    ImGui::GetIO().KeyCtrl = true;
    gui().pressKey(ImGuiKey_A);
    ImGui::GetIO().KeyCtrl = false;
    gui().type("Семья");
    clickIn("Save", "##Popup");
    EXPECT_EQ(app().stores().groups->all()[0].name, "Семья");
    ImGui::GetIO().MousePos = ImVec2(5, 700);
    gui().click(ImVec2(5, 700));  // away from the menu, which closes

    // Pavel watches the group: added from the list, statuses switched on.
    clickOn("Add profile…");
    clickIn("Семья · group", "##Combo_");
    std::vector<WatchRule> rules = app().stores().groups->watchesOf(pavel);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].target_kind, "group");
    EXPECT_TRUE(rules[0].evt_overdue);
    EXPECT_FALSE(rules[0].evt_status);
    const DrawnText* ruleName = drawn("Семья", kRules);
    const DrawnText* statuses = drawn("statuses");
    ASSERT_TRUE(ruleName && statuses) << gui().dump();
    gui().click(ImVec2(statuses->centre().x, ruleName->pos.y + 10));
    rules = app().stores().groups->watchesOf(pavel);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_TRUE(rules[0].evt_status);
    EXPECT_TRUE(gui().shows("Watched progress"));

    // A scheduler pass: Olga's 09:00 task ended open before 10:15, so Pavel hears of it by
    // Telegram and, being the window's profile, on the desktop.
    const long long call = addTask(olga, "2025-03-05", "Call", "09:00");
    const long long shop = addTask(olga, "2025-03-05", "Shop");
    telegram();
    app().scheduler()->tick();
    const std::vector<std::string> overdue = toPavel();
    ASSERT_EQ(overdue.size(), 1u);
    EXPECT_NE(overdue[0].find("Olga: 09:00 Call"), std::string::npos) << overdue[0];
    bool desktop = false;
    for (const GuiEvent& notice : app().scheduler()->events.drain()) desktop |= notice.body.rfind("Olga", 0) == 0;
    EXPECT_TRUE(desktop);

    // A completion is echoed to him in his bot language.
    complete(shop);
    EXPECT_EQ(toPavel(), std::vector<std::string>{"Olga: ✅ «Shop» — завершено"});

    // The rule's cross ends it: nothing more reaches him.
    ruleName = drawn("Семья", kRules);
    ASSERT_NE(ruleName, nullptr);
    const DrawnText* cross = nullptr;
    for (const DrawnText& t : gui().texts()) {
        if (t.text == "✕" && t.window.rfind(kRules, 0) == 0) cross = &t;
    }
    ASSERT_NE(cross, nullptr);
    gui().click(cross->centre());
    EXPECT_TRUE(app().stores().groups->watchesOf(pavel).empty());
    app().stores().tasks->resetToPending(call);
    complete(call);
    EXPECT_TRUE(toPavel().empty());
}

TEST_F(PeopleGroups, MemberNoticesAndDeleteFromTheGroupsMenu) {
    const ProfileGroup work = app().stores().groups->create("Work");
    app().stores().groups->setMembership(work.id, olga, true);
    app().stores().groups->upsertWatch(olga, "group", work.id, true, false);
    app().frame().screens.people.state.groupFilter = work.id;
    app().frame().screens.finance.state.groupScope = work.id;
    gui().frame();

    const DrawnText* row = drawn("Work", kGroupsList);
    ASSERT_NE(row, nullptr);
    rightClick(row->centre());
    clickIn("member notifications", "##Popup");
    ASSERT_EQ(app().stores().groups->watchesOf(pavel).size(), 1u);
    EXPECT_TRUE(app().stores().groups->watchesOf(pavel)[0].evt_status);

    clickIn("Delete group", "##Popup");
    EXPECT_NE(drawn("\"Work\" will be deleted; profiles stay untouched.", "Delete the group?"), nullptr) << gui().dump();
    clickIn("Delete", "Delete the group?");
    EXPECT_TRUE(app().stores().groups->all().empty());
    EXPECT_TRUE(app().stores().groups->watchesOf(pavel).empty());
    EXPECT_TRUE(app().stores().groups->watchesOf(olga).empty());
    EXPECT_EQ(app().frame().screens.people.state.groupFilter, 0);
    EXPECT_EQ(app().frame().screens.finance.state.groupScope, -1);
    EXPECT_EQ(app().session().people().size(), 2u);
    EXPECT_TRUE(gui().shows("Group \"Work\" deleted"));
}

}  // namespace

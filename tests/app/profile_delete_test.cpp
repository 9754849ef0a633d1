// The profile delete dialog: what goes with a profile and what stays, the profile that becomes
// active, Close, and a profile deleted while the bot still holds its chat.
#include <gtest/gtest.h>

#include "people_fixture.h"
#include "store/finance_repository.h"
#include "services/telegram_bot.h"
#include "support/fake_bot_api.h"

namespace {

constexpr const char* kDialog = "Delete profile###deleteprofile";

class ProfileDelete : public PeopleScreenTest {
protected:
    void askToDelete() {
        gui().frame();
        clickOn("Delete profile");
        ASSERT_NE(drawn("Delete \"" + app().session().activePerson()->name + "\" with all their tasks and operations?",
                        kDialog),
                  nullptr)
            << gui().dump();
    }
};

// Vera is added last and is the active profile; the rules, membership, per-profile setting and
// task set up next are each checked after the delete to tell what goes with her and what stays.
TEST_F(ProfileDelete, DeletingTheActiveProfileTakesItsRulesAndMembershipsAndActivatesTheLowestId) {
    const long long anna = addPerson("Anna");
    const long long boris = addPerson("Boris");
    const long long vera = addPerson("Vera");  // active
    const ProfileGroup family = app().stores().groups->create("Family");
    for (long long id : {anna, boris, vera}) app().stores().groups->setMembership(family.id, id, true);
    // Three watch rules: Anna watches Vera (the target goes), Vera watches Boris (the owner goes)
    // and Boris watches the group (neither goes), so only Boris keeps one rule afterwards.
    app().stores().groups->upsertWatch(anna, "person", vera, true, true);
    app().stores().groups->upsertWatch(vera, "person", boris, true, false);
    app().stores().groups->upsertWatch(boris, "group", family.id, true, false);
    // The setting key is built from Vera's id, so the delete must find it by that id; reading it
    // back with an empty default shows it was removed.
    app().stores().settings->set("apply_batches_" + std::to_string(vera), "[1]");
    addTask(vera, "2025-03-05");

    askToDelete();
    clickIn("Delete", kDialog);
    EXPECT_FALSE(app().stores().persons->get(vera));
    EXPECT_EQ(app().session().activePersonId(), anna);
    EXPECT_EQ(app().session().activePersonShared().load(), anna);  // the scheduler's copy follows
    EXPECT_TRUE(app().stores().groups->watchesOf(anna).empty());
    EXPECT_EQ(app().stores().groups->watchesOf(boris).size(), 1u);  // the rule on the group stays
    EXPECT_EQ(app().stores().groups->membersOf(family.id), (std::vector<long long>{anna, boris}));
    EXPECT_EQ(app().stores().settings->get("apply_batches_" + std::to_string(vera), ""), "");
    EXPECT_EQ(app().stores().tasks->statsForRange(vera, "2025-03-01", "2025-03-31").total(), 0);
    // The list now holds only two rows, each a name followed by its "0/0" text, in id order.
    EXPECT_EQ(listTexts(), (std::vector<std::string>{"Anna", "0/0", "Boris", "0/0"}));
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
}

// The first round checks that Close leaves the single profile in place; the second deletes it,
// which leaves no active profile, so the next frame draws no rows, no delete button and only the
// new-profile button.
TEST_F(ProfileDelete, CloseKeepsEverythingAndTheLastProfileLeavesAnEmptyScreen) {
    const long long anna = addPerson("Anna");
    askToDelete();
    clickIn("Close", kDialog);
    EXPECT_TRUE(app().stores().persons->get(anna));
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));

    askToDelete();
    clickIn("Delete", kDialog);
    EXPECT_TRUE(app().session().people().empty());
    EXPECT_EQ(app().session().activePerson(), nullptr);
    gui().frame();
    EXPECT_TRUE(listTexts().empty());
    EXPECT_FALSE(gui().shows("Delete profile"));
    EXPECT_TRUE(gui().shows("+ New profile"));
}

// Olga, the active profile, is linked to chat 42 and watched by Pavel; after her delete the bot's
// pending amount, its button presses and a scheduler tick must none of them reach her chat, her
// task or her name.
TEST_F(ProfileDelete, OnceDeletedTheBotAndTheSchedulerNeverActOnTheProfileAgain) {
    FakeBotApi api;
    ScopedEnv url("PLUMTIDE_BOT_API_URL", api.baseUrl());
    const long long pavel = addPerson("Pavel");
    app().stores().persons->linkTelegram(pavel, 200);
    const long long olga = addPerson("Olga");  // active
    app().stores().persons->linkTelegram(olga, 42);
    app().refreshPeople();
    app().stores().groups->upsertWatch(pavel, "person", olga, true, true);
    TaskSeries rent;
    rent.person_id = olga;
    rent.title = "Rent";
    rent.start_time = "09:00";
    rent.duration_min = 30;
    rent.valid_from = "2025-03-05";
    rent.planned_amount_minor = -500000;
    const long long task = makeOneTimeTask(*app().stores().tasks, *app().materializer(), rent);
    // The chat was asked for a typed amount just before the profile goes.
    app().bot()->onCallback("1:t", "cb1", 42, 7, "dc:" + std::to_string(task));
    ASSERT_TRUE(app().bot()->pendingAmount(42).has_value());

    askToDelete();
    clickIn("Delete", kDialog);
    ASSERT_FALSE(app().stores().persons->get(olga));
    // Dropping the queued messages and the recorded requests leaves only what happens after the
    // delete for the checks below.
    app().bot()->outbox.drain();
    api.clearRequests();

    // The typed amount completes nothing and records no money; a press is told to link first.
    app().bot()->onMessage("1:t", 42, 8, "5000");
    EXPECT_FALSE(app().stores().tasks->instance(task));
    EXPECT_EQ(app().stores().finance->totalsForRange(olga, "2025-01-01", "2025-12-31").expense, 0);
    app().bot()->onCallback("1:t", "cb2", 42, 7, "d:" + std::to_string(task));
    const std::vector<RecordedRequest> answers = api.requestsFor("answerCallbackQuery");
    ASSERT_EQ(answers.size(), 1u);
    // Exactly one callback answer is sent, and its text is the not-linked message in Russian.
    EXPECT_EQ(answers[0].json()["text"], trL(txt::BotNotLinked, Lang::Ru));

    // A scheduler pass past the task's window: no message to her chat or about her.
    app().scheduler()->tick();
    // Every queued message is checked: none goes to chat 42 and none names Olga.
    for (const bot::OutMessage& m : app().bot()->outbox.drain()) {
        EXPECT_NE(m.chatId, 42) << m.text;
        EXPECT_EQ(m.text.find("Olga"), std::string::npos) << m.text;
    }
    for (const GuiEvent& e : app().scheduler()->events.drain()) EXPECT_EQ(e.body.find("Olga"), std::string::npos);
    EXPECT_TRUE(app().stores().groups->watchedPersonIds(pavel).empty());
}

}  // namespace

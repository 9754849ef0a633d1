// The group scope of the finance and time screens and the members card, on an App with its
// own store.
#include <gtest/gtest.h>

#include <memory>

#include "app/frame/frame.h"
#include "app/app.h"
#include "draw_probe.h"
#include "harness/gui_harness.h"
#include "store/db.h"
#include "store/group_repository.h"
#include "support/scoped_lang.h"
#include "support/temp_dir.h"
#include "app/shared/group_scope.h"

namespace {

constexpr float kCardX = 20, kCardY = 20, kCardW = 500, kCardH = 300;

// An App with profiles, drawing one members card of `rows` in a window at the top left.
class MembersCard : public ::testing::Test {
protected:
    // Members are built in declaration order (lang_, dir_, gui_, app_), so the folder exists
    // before the App opens on it. The drawing lambda reads app_ and rows_ through this only when a
    // frame runs, so each test sets rows_ before drawing.
    MembersCard()
        : gui_(probe::inWindow([this] {
              widgets::membersCard(app_->context(), "##members", txt::MembersExpenses, rows_, kCardX, kCardY, kCardW,
                                   kCardH);
          })),
          app_(std::make_unique<App>(dir_.path().string())) {
        // The profiles are created in this order, and ids_ takes them by their index in people().
        // Selecting Анна makes ids_[0] the active profile, which the unknown-profile test checks
        // after its click.
        for (const char* name : {"Анна", "Борис", "Вера"}) app_->createPerson(name);
        ids_ = {app_->session().people()[0].id, app_->session().people()[1].id, app_->session().people()[2].id};
        app_->selectPerson(ids_[0]);
        // The App read the language from its store when it was built, so English is set again
        // after that.
        setLang(Lang::En);  // the App took the stored language
    }

    // Every row gets the same value colour. (0.9, 0.5, 0.5) converts to IM_COL32(230, 128, 128),
    // which the first test expects for "12 ₽".
    widgets::MemberRow row(long long personId, std::int64_t value, const std::string& text) {
        return widgets::MemberRow{personId, value, text, ImVec4(0.9f, 0.5f, 0.5f, 1)};
    }

    ScopedLang lang_{Lang::En};  // puts the language back afterwards
    // It is destroyed after app_, so the App is gone before its folder is removed.
    TempDir dir_;
    GuiHarness gui_;
    std::unique_ptr<App> app_;
    std::vector<long long> ids_;
    std::vector<widgets::MemberRow> rows_;
};

TEST_F(MembersCard, RanksLargestFirstWithBarsToScaleAndAnIdleRowGreyed) {
    // The values 1200, 300 and 0 must rank as Вера, Анна, Борис, with rows 26 pixels apart.
    rows_ = {row(ids_[0], 300, "3 ₽"), row(ids_[1], 0, "0 ₽"), row(ids_[2], 1200, "12 ₽")};
    gui_.frames(2);
    const DrawnText* anna = gui_.find("Анна");
    const DrawnText* boris = gui_.find("Борис");
    const DrawnText* vera = gui_.find("Вера");
    ASSERT_TRUE(anna && boris && vera) << gui_.dump();
    EXPECT_LT(vera->pos.y, anna->pos.y);
    EXPECT_LT(anna->pos.y, boris->pos.y);
    EXPECT_FLOAT_EQ(anna->pos.y - vera->pos.y, 26);
    EXPECT_EQ(vera->colour, probe::rgbU32(0xE8EAEF));
    EXPECT_EQ(boris->colour, probe::rgbU32(0x5A5F6C));  // value 0: faint name
    EXPECT_EQ(gui_.find("12 ₽")->colour, IM_COL32(230, 128, 128, 255));

    // Bars start at x + 100 of the list; each fills value / max of its own bar area.
    const float listLeft = kCardX;
    // It measures the right end of the person's colour within the card window, counted from the
    // list's left edge plus 100. It gives -1 when that colour is not drawn at all.
    const auto barEnd = [&](long long id) {
        const auto box = probe::colourBounds(ImGui::GetColorU32(app_->session().personColor(id)), "Probe/##members");
        return box ? box->Max.x - (listLeft + 100) : -1.f;
    };
    // The bar area is the card width less 130 and less the width of the row's own value text. The
    // largest value, 1200, fills all of it.
    const float area = [&](const char* valueText) { return kCardW - 130 - ImGui::CalcTextSize(valueText).x; }("12 ₽");
    EXPECT_NEAR(barEnd(ids_[2]), area, 1.5);
    // 300 of a maximum of 1200 fills a quarter of its area, measured with the width of "3 ₽".
    const float quarterArea = (kCardW - 130 - ImGui::CalcTextSize("3 ₽").x) / 4;
    EXPECT_NEAR(barEnd(ids_[0]), quarterArea, 1.5);
    EXPECT_LT(barEnd(ids_[1]), 0);  // no bar, and its dot is grey, not its colour
    EXPECT_TRUE(probe::colourBounds(probe::rgbU32(0x33363F), "Probe/##members"));
}

// With no rows, the title still starts at 20 + 20 = 40. The hint ends at 20 + 500 - 20 = 500,
// within a pixel.
TEST_F(MembersCard, AnEmptyListStillShowsTitleAndHint) {
    gui_.frames(2);
    const DrawnText* title = gui_.find("Members' contribution · expenses");
    const DrawnText* hint = gui_.find("click a name — profile");
    ASSERT_TRUE(title && hint) << gui_.dump();
    EXPECT_FLOAT_EQ(title->pos.x, kCardX + 20);
    EXPECT_FLOAT_EQ(hint->fontSize, 13);
    EXPECT_NEAR(hint->pos.x + hint->width, kCardX + kCardW - 20, 1);
}

TEST_F(MembersCard, ClickingANameMakesThatProfileActiveAndClearsTheScopes) {
    rows_ = {row(ids_[0], 5, "5"), row(ids_[2], 9, "9")};
    // Any values other than -1 work here, so the click can be seen resetting both scopes.
    app_->frame().screens.finance.state.groupScope = 42;
    app_->frame().screens.time.state.groupScope = 43;
    gui_.frames(2);
    gui_.clickText("Вера");
    EXPECT_EQ(app_->session().activePersonId(), ids_[2]);
    EXPECT_EQ(app_->frame().screens.finance.state.groupScope, -1);
    EXPECT_EQ(app_->frame().screens.time.state.groupScope, -1);
}

// Id 999 is not a profile, so its name shows as "?". Clicking it leaves Анна, selected in the
// constructor, active.
TEST_F(MembersCard, AnUnknownProfileShowsAQuestionMarkAndCannotBeMadeActive) {
    rows_ = {row(999, 7, "7")};
    gui_.frames(2);
    EXPECT_TRUE(gui_.find("?")) << gui_.dump();
    EXPECT_EQ(widgets::personName(app_->context(), 999), "?");
    EXPECT_EQ(widgets::personName(app_->context(), ids_[1]), "Борис");
    gui_.clickText("?");
    EXPECT_EQ(app_->session().activePersonId(), ids_[0]);
}

TEST(MemberRanking, SortsByValueOnlyKeepingTiesInTheCallersOrder) {
    std::vector<widgets::MemberRow> rows;
    // Odd ids get 5 and even ids get 1, and id 21 gets 300 on top. A stable descending sort then
    // gives 21, then 1, 3 … 19 at indices 1 to 10, then 2 at index 11.
    for (long long id = 1; id <= 20; ++id) rows.push_back({id, id % 2 ? 5 : 1, "", {}});
    rows.push_back({21, 300, "", {}});
    const std::vector<widgets::MemberRow> ranked = widgets::rankMembers(rows);
    EXPECT_EQ(ranked.front().personId, 21);
    EXPECT_EQ(ranked[1].personId, 1);
    EXPECT_EQ(ranked[10].personId, 19);
    EXPECT_EQ(ranked[11].personId, 2);
    EXPECT_EQ(rows.front().personId, 1);  // the caller's rows stay as they were
}

TEST(MemberRanking, BarsScaleToTheLargestValueAndVanishBelowHalfAPixel) {
    // The length is value / max × area. 300 / 1200 × 300 = 75, and 1 / 1000 × 300 = 0.3 is under
    // half a pixel, so it becomes 0. 2 / 1000 × 300 = 0.6 stays, and a negative value gives 0.
    EXPECT_FLOAT_EQ(widgets::memberBarLength(1200, 1200, 300), 300);
    EXPECT_FLOAT_EQ(widgets::memberBarLength(300, 1200, 300), 75);
    EXPECT_FLOAT_EQ(widgets::memberBarLength(0, 1200, 300), 0);
    EXPECT_FLOAT_EQ(widgets::memberBarLength(-50, 1, 300), 0);
    EXPECT_FLOAT_EQ(widgets::memberBarLength(1, 1000, 300), 0);  // 0.3 pixels
    EXPECT_FLOAT_EQ(widgets::memberBarLength(2, 1000, 300), 0.6f);
}

// It reuses the fixture only for its App and its three profiles.
class ResolveGroup : public MembersCard {};

TEST_F(ResolveGroup, OnlyANamedGroupWithMembersIsUsable) {
    GroupRepository& groups = *app_->stores().groups;
    const long long family = groups.create("Семья").id;
    // The members are added as 2, 0, 1, yet memberIds is expected as ids_[0], ids_[1], ids_[2].
    for (long long id : {ids_[2], ids_[0], ids_[1]}) groups.setMembership(family, id, true);
    const long long empty = groups.create("Пустая").id;
    const long long unnamed = groups.create("").id;
    groups.setMembership(unnamed, ids_[0], true);
    const long long deleted = groups.create("Былая").id;
    groups.setMembership(deleted, ids_[0], true);
    groups.remove(deleted);

    const widgets::GroupScope ok = widgets::resolveGroup(app_->context(), family);
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.id, family);
    EXPECT_EQ(ok.name, "Семья");
    EXPECT_EQ(ok.memberIds, (std::vector<long long>{ids_[0], ids_[1], ids_[2]}));

    // A missing id, a removed group and a group with an empty name all give an empty name. A group
    // without members keeps its name, but still gives ok false, id -1 and no members.
    const struct {
        long long id;
        const char* name;
    } unusable[] = {{-1, ""}, {deleted, ""}, {unnamed, ""}, {empty, "Пустая"}};
    for (const auto& c : unusable) {
        SCOPED_TRACE(c.id);
        const widgets::GroupScope scope = widgets::resolveGroup(app_->context(), c.id);
        EXPECT_FALSE(scope.ok);
        EXPECT_EQ(scope.id, -1);
        EXPECT_EQ(scope.name, c.name);
        EXPECT_TRUE(scope.memberIds.empty());
    }
}

}  // namespace

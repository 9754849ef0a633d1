// The new-profile dialog: the name rules on their own, then the dialog on a live App (trim,
// the 24-character limit while typing and on Create, an empty name refused, Close keeps the text).
#include <gtest/gtest.h>

#include <cstring>

#include "app/frame/frame.h"
#include "app/shared/profile_name.h"
#include "app_frame_fixture.h"

namespace {

// The part after ### is the window's ImGui id, and "New profile" is only the title shown.
constexpr const char* kDialog = "New profile###newperson";

TEST(ProfileName, CountsCharactersNotBytes) {
    EXPECT_EQ(utf8CharCount(""), 0u);
    EXPECT_EQ(utf8CharCount("Анна"), 4u);
    // "a😀" is five bytes but two characters. "Анна" is eight bytes and four characters.
    EXPECT_EQ(utf8CharCount("a😀"), 2u);
}

TEST(ProfileName, TrimsAndCutsToTwentyFourWholeCharacters) {
    // Thirty two-byte letters make 60 bytes. Twenty-four of them are the first 48 bytes.
    const std::string cyrillic30 = [] {
        std::string s;
        for (int i = 0; i < 30; ++i) s += "ж";
        return s;
    }();
    const struct {
        std::string typed, stored;
    } cases[] = {
        {"  Анна \t\n", "Анна"},
        {"   ", ""},
        {"", ""},
        {std::string(30, 'a'), std::string(24, 'a')},
        {cyrillic30, cyrillic30.substr(0, 48)},
        {" " + std::string(23, 'b') + "😀xyz", std::string(23, 'b') + "😀"},
        {"ab\xE2\x82", "ab"},          // an incomplete last character is dropped
        {"\xC2\xA0name", "\xC2\xA0name"},  // only ASCII white space is trimmed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(cleanProfileName(c.typed), c.stored);
    }
}

class PersonModal : public AppFrameTest {
protected:
    // The dialog is opened through its flag, and two frames are drawn so the window shows before
    // each test.
    PersonModal() {
        app().frame().newProfile.shown = true;
        gui().frames(2);
    }

    // It clicks at the dialog's horizontal centre, 20 pixels below the bottom of the "Name" label.
    // That is where typing must go into the name field.
    void focusName() {
        const ImGuiWindow* dialog = ImGui::FindWindowByName(kDialog);
        ASSERT_NE(dialog, nullptr);
        const DrawnText& label = textIn("Name", kDialog);
        gui().click(ImVec2(dialog->Pos.x + dialog->Size.x / 2, label.pos.y + label.fontSize + 20));
    }

    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const Person& person : app().session().people()) out.push_back(person.name);
        return out;
    }
};

TEST_F(PersonModal, CreatesTheTrimmedNameMakesItActiveAndClosesEmpty) {
    const ImGuiWindow* dialog = ImGui::FindWindowByName(kDialog);
    ASSERT_NE(dialog, nullptr);
    // The name goes in with spaces around it. Create stores it trimmed, makes it active, empties
    // the buffer and closes the dialog.
    EXPECT_FLOAT_EQ(dialog->Size.x, 380);
    focusName();
    gui().type("  Анна  ");
    clickIn("Create", kDialog);
    EXPECT_EQ(names(), std::vector<std::string>{"Анна"});
    EXPECT_EQ(app().session().activePerson()->name, "Анна");
    EXPECT_FALSE(app().frame().newProfile.shown);
    EXPECT_STREQ(app().frame().newProfile.name, "");
    EXPECT_FALSE(probe::findIn(gui(), "Create", kDialog));
}

TEST_F(PersonModal, ANameOfSpacesIsRefusedAndTheDialogStaysOpen) {
    focusName();
    gui().type("    ");
    clickIn("Create", kDialog);
    EXPECT_TRUE(app().session().people().empty());
    EXPECT_TRUE(app().frame().newProfile.shown);
    // The refused name stays in the buffer as typed, spaces and all.
    EXPECT_STREQ(app().frame().newProfile.name, "    ");
}

TEST_F(PersonModal, TypingStopsAtTwentyFourCharactersCyrillicCountingOnce) {
    focusName();
    std::string typed;
    for (int i = 0; i < 30; ++i) typed += "я";
    gui().type(typed);
    // Thirty "я" are typed but the buffer stops at 24 characters, which is 48 bytes. The stored
    // name is that same prefix.
    EXPECT_EQ(utf8CharCount(app().frame().newProfile.name), 24u);
    clickIn("Create", kDialog);
    ASSERT_EQ(app().session().people().size(), 1u);
    EXPECT_EQ(app().session().people()[0].name, typed.substr(0, 48));
}

TEST_F(PersonModal, ALongerTextThatGotInIsStoredCut) {
    // Thirty ASCII characters are written past the typing limit. One frame is drawn with them, and
    // Create then keeps the first 24, "a" to "x".
    std::strcpy(app().frame().newProfile.name, "abcdefghijklmnopqrstuvwxyz0123");  // as a paste could leave it
    gui().frame();
    clickIn("Create", kDialog);
    ASSERT_EQ(app().session().people().size(), 1u);
    EXPECT_EQ(app().session().people()[0].name, "abcdefghijklmnopqrstuvwx");
}

TEST_F(PersonModal, CloseHidesTheDialogAndKeepsItsText) {
    focusName();
    gui().type("Вера");
    clickIn("Close", kDialog);
    EXPECT_FALSE(app().frame().newProfile.shown);
    EXPECT_TRUE(app().session().people().empty());
    // When the dialog is shown again, the text typed before Close is still in it.
    app().frame().newProfile.shown = true;
    gui().frames(2);
    textIn("Вера", kDialog);
}

TEST_F(PersonModal, TheNoProfilePromptOpensIt) {
    // With the dialog hidden and no profiles, the "New profile" prompt in the content window opens
    // it.
    app().frame().newProfile.shown = false;
    gui().frames(2);
    clickIn("New profile", "##content");
    EXPECT_TRUE(app().frame().newProfile.shown);
    textIn("Name", kDialog);
}

}  // namespace

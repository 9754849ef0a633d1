// The file dialogs against a fake `zenity` first on PATH: a small script that records its
// arguments and answers as each test asks (a path, a cancel, a failure), round by round, at once
// or only once the test lets it go (a dialog the user keeps open, with a process of its own).
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "draw_probe.h"
#include "harness/gui_harness.h"
#include "platform/gui_file_dialog.h"
#include "platform/gui_utf8.h"
#include "support/eventually.h"
#include "support/fake_bot_api.h"  // ScopedEnv
#include "support/scoped_lang.h"
#include "support/temp_dir.h"
#include "ui/file_dialogs.h"
#include "ui/toasts.h"

namespace {

namespace fs = std::filesystem;

// Round n writes its arguments to args.n, prints out.n when there is one and exits with
// status.n (0 when there is none). A round with hold.n first starts a process of its own, says
// both process ids (pid.n, child.n) and stays open until go.n appears; its wait is bounded only
// so that a failed test leaves nothing running.
constexpr const char* kFakeZenity = R"sh(#!/bin/sh
dir=$(dirname "$0")
n=$(cat "$dir/calls" 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" > "$dir/calls"
for a in "$@"; do printf '%s\n' "$a"; done > "$dir/args.$n"
if [ -f "$dir/hold.$n" ]; then
  sleep 600 &
  echo $! > "$dir/child.$n"
  echo $$ > "$dir/pid.$n.tmp" && mv "$dir/pid.$n.tmp" "$dir/pid.$n"
  i=0
  while [ ! -f "$dir/go.$n" ] && [ $i -lt 2400 ]; do sleep 0.05; i=$((i + 1)); done
  kill $! 2>/dev/null
fi
if [ -f "$dir/out.$n" ]; then cat "$dir/out.$n"; fi
exit "$(cat "$dir/status.$n" 2>/dev/null || echo 0)"
)sh";

std::string currentPath() { return getenv("PATH") ? getenv("PATH") : ""; }

// No such process any more: it ended and was reaped.
bool reaped(int pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Ended: reaped, or a zombie left for the parent that adopted it.
bool ended(int pid) {
    if (reaped(pid)) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name = line.rfind(')');
    return name != std::string::npos && line.size() > name + 2 && line[name + 2] == 'Z';
}

class FileDialogs : public ::testing::Test {
protected:
    FileDialogs() {
        fs::create_directories(bin());
        write(bin() + "/zenity", kFakeZenity);
        fs::permissions(bin() + "/zenity", fs::perms::owner_all);
    }
    ~FileDialogs() override { ui::cancelFileDialog(); }  // a failed test leaves none showing

    std::string bin() const { return dir_.file("bin"); }
    std::string file(const std::string& name) const { return dir_.file(name); }

    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    // What round n answers: the path printed (with zenity's line feed) and the exit status.
    void answer(int round, const std::string& path, int status = 0) {
        if (!path.empty()) write(bin() + "/out." + std::to_string(round), path + "\n");
        write(bin() + "/status." + std::to_string(round), std::to_string(status));
    }
    void hold(int round) { write(bin() + "/hold." + std::to_string(round), ""); }
    void letGo(int round) { write(bin() + "/go." + std::to_string(round), ""); }

    // The process id a held round wrote under name ("pid" or "child"), once it is open.
    int processOf(const std::string& name, int round) {
        const std::string path = bin() + "/" + name + "." + std::to_string(round);
        EXPECT_TRUE(testwait::eventually([&] { return fs::exists(path); })) << "round " << round << " never opened";
        std::ifstream in(path);
        int pid = -1;
        in >> pid;
        return pid;
    }

    int calls() const {
        std::ifstream in(bin() + "/calls");
        int n = 0;
        in >> n;
        return n;
    }

    std::vector<std::string> arguments(int round) const {
        std::ifstream in(bin() + "/args." + std::to_string(round));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Polls the showing dialog as each frame does, until it has closed.
    static void waitForAnswer() {
        ASSERT_TRUE(testwait::eventually([] {
            ui::pollFileDialog();
            return !ui::fileDialogShowing();
        }));
    }

    // What the dialog hands on once it has closed; nothing when it hands on nothing.
    template <typename Start>
    std::optional<std::string> run(Start&& start) {
        std::optional<std::string> chosen;
        start([&chosen](const std::string& path) { chosen = path; });
        waitForAnswer();
        return chosen;
    }
    std::optional<std::string> open(const char* title, const char* description, const char* ext) {
        return run([&](ui::FileChosen chosen) { ui::openFileDialog(title, description, ext, std::move(chosen)); });
    }
    std::optional<std::string> save(const char* title, const char* description, const char* ext,
                                    const std::string& name) {
        return run([&](ui::FileChosen chosen) { ui::saveFileDialog(title, description, ext, name, std::move(chosen)); });
    }

    static platform::FileDialogRequest openRequest() {
        platform::FileDialogRequest request;
        request.title = "Open";
        request.filterName = "JSON";
        request.extension = "json";
        return request;
    }

    TempDir dir_;
    ScopedEnv path_{"PATH", bin() + ":" + currentPath()};
};

TEST_F(FileDialogs, OpenHandsOnTheChosenPathAndAsksWithTitleAndFilter) {
    const std::string chosen = file("Шаблоны/уборка.json");
    answer(1, chosen);
    EXPECT_EQ(open("Импорт шаблона", "Plumtide template (*.json)", "json"), chosen);
    EXPECT_EQ(arguments(1), (std::vector<std::string>{"--file-selection", "--title=Импорт шаблона",
                                                      "--file-filter=Plumtide template (*.json) | *.json"}));
}

TEST_F(FileDialogs, CancelAndFailureHandOnNothing) {
    answer(1, "", 1);
    EXPECT_EQ(open("Open", "Any", "txt"), std::nullopt);
    answer(2, file("a.txt"), 5);  // any other exit status is a failed dialog
    EXPECT_EQ(save("Save", "Any", "txt", "a"), std::nullopt);
    answer(3, "", 0);  // a success without a path
    EXPECT_EQ(open("Open", "Any", "txt"), std::nullopt);
    EXPECT_EQ(calls(), 3);
}

TEST_F(FileDialogs, SaveProposesTheNameWithTheWholeExtensionAndAppendsItToANameTypedWithout) {
    answer(1, file("уборка"));
    EXPECT_EQ(save("Экспорт шаблона", "Plumtide template", "plumtide-template.json", "Уборка"),
              file("уборка.plumtide-template.json"));
    EXPECT_EQ(arguments(1),
              (std::vector<std::string>{"--file-selection", "--title=Экспорт шаблона",
                                        "--file-filter=Plumtide template | *.plumtide-template.json", "--save",
                                        "--confirm-overwrite", "--filename=Уборка.plumtide-template.json"}));
}

TEST_F(FileDialogs, SaveKeepsANameTypedWithAnExtension) {
    answer(1, file("notes.txt"));
    EXPECT_EQ(save("Save", "JSON", "json", "x"), file("notes.txt"));
    answer(2, file("archive.v2/plan"));  // a dot in a folder is no extension of the name
    EXPECT_EQ(save("Save", "JSON", "json", "x"), file("archive.v2/plan.json"));
}

TEST_F(FileDialogs, AnAppendedExtensionThatNamesAnExistingFileIsConfirmedInASecondRound) {
    write(file("plan.json"), "{}");
    answer(1, file("plan"));
    answer(2, file("plan.json"));  // the user confirms the full name, zenity asked about replacing
    EXPECT_EQ(save("Save", "JSON", "json", "plan"), file("plan.json"));
    EXPECT_EQ(calls(), 2);
    EXPECT_EQ(arguments(2).back(), "--filename=" + file("plan.json"));

    answer(3, file("plan"));
    answer(4, "", 1);  // … or cancels the second round
    EXPECT_EQ(save("Save", "JSON", "json", "plan"), std::nullopt);
}

TEST_F(FileDialogs, TextsAreValidUtf8AndTheProposedNameIsCutToWholeCharacters) {
    answer(1, "", 1);
    std::string longName(250, 'a');
    longName += "😀😀😀";  // each emoji is two UTF-16 units
    save("Bad \xFF title", "Desc", "json", longName);
    const std::vector<std::string> args = arguments(1);
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[1], "--title=Bad \uFFFD title");
    // 250 + 2 + 2 + 2 + ".json" = 261 units: the cut keeps 259, never half an emoji.
    EXPECT_EQ(args[5], "--filename=" + std::string(250, 'a') + "😀😀😀.js");
}

// The dialog runs while its caller goes on: each look returns at once, however long the user
// keeps the dialog open, and its answer is there at the first look after it closed.
TEST_F(FileDialogs, AnOpenDialogIsLookedAtWithoutWaitingUntilItAnswers) {
    struct Case {
        std::string printed;
        int status;
        platform::FileDialogOutcome outcome;
    };
    const Case cases[] = {{file("picked.json"), 0, platform::FileDialogOutcome::chosen},
                          {"", 1, platform::FileDialogOutcome::cancelled}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        ++round;
        hold(round);
        answer(round, c.printed, c.status);
        platform::FileDialog dialog(openRequest());
        const int pid = processOf("pid", round);
        for (int look = 0; look < 100; ++look) ASSERT_FALSE(dialog.poll());
        EXPECT_FALSE(reaped(pid));  // still open
        letGo(round);
        std::optional<platform::FileDialogResult> result;
        ASSERT_TRUE(testwait::eventually([&] { return (result = dialog.poll()).has_value(); }));
        EXPECT_EQ(result->outcome, c.outcome);
        EXPECT_EQ(result->path, c.printed);
        EXPECT_TRUE(reaped(pid));
    }
}

TEST_F(FileDialogs, ACancelEndsTheDialogAndWhatItStartedBeforeItReturns) {
    hold(1);
    answer(1, file("late.json"));
    {
        platform::FileDialog dialog(openRequest());
        const int pid = processOf("pid", 1);
        const int child = processOf("child", 1);
        EXPECT_FALSE(dialog.poll());
        dialog.cancel();
        EXPECT_TRUE(reaped(pid));  // killed and reaped: no zombie of ours
        EXPECT_TRUE(testwait::eventually([&] { return ended(child); }));  // its group went with it
        ASSERT_TRUE(dialog.poll());
        EXPECT_EQ(dialog.poll()->outcome, platform::FileDialogOutcome::cancelled);  // never the late answer
        EXPECT_EQ(dialog.poll()->path, "");
    }
    hold(2);
    int pid = -1;
    {
        platform::FileDialog left(openRequest());  // a dialog left open ends with its owner
        pid = processOf("pid", 2);
    }
    EXPECT_TRUE(reaped(pid));
}

// The window keeps drawing while a dialog shows, but a click, a key or a typed text that arrives
// meanwhile is not acted on; afterwards the window takes input again.
TEST_F(FileDialogs, WhileADialogShowsTheWindowTakesNoInput) {
    int presses = 0;
    char field[32] = {};
    GuiHarness gui(probe::inWindow([&] {
        ui::pollFileDialog();
        if (ImGui::Button("Press")) ++presses;
        ImGui::InputText("##field", field, sizeof field);
    }));
    gui.frame();
    const ImVec2 button = gui.find("Press")->centre();
    const ImVec2 fieldAt(button.x, button.y + ImGui::GetFrameHeightWithSpacing());
    gui.click(button);
    gui.click(fieldAt);
    gui.type("a");
    ASSERT_EQ(presses, 1);
    ASSERT_STREQ(field, "a");

    hold(1);
    answer(1, file("x.json"));
    std::optional<std::string> chosen;
    ui::openFileDialog("Open", "JSON", "json", [&chosen](const std::string& path) { chosen = path; });
    processOf("pid", 1);
    gui.type("b");
    gui.click(button);
    gui.click(fieldAt);
    gui.type("c");
    gui.pressKey(ImGuiKey_Tab);
    gui.type("d");
    gui.pressKey(ImGuiKey_Space);
    gui.pressKey(ImGuiKey_Enter);
    EXPECT_EQ(presses, 1);
    EXPECT_STREQ(field, "a");
    EXPECT_TRUE(ui::fileDialogShowing());

    letGo(1);
    ASSERT_TRUE(testwait::eventually([&] {
        gui.frame();
        return !ui::fileDialogShowing();
    }));
    EXPECT_EQ(chosen, file("x.json"));
    gui.click(button);
    EXPECT_EQ(presses, 2);
}

TEST(FileDialogText, CutsBetweenWholeCharactersCountingUtf16Units) {
    EXPECT_EQ(platform::cutToUtf16Units("абв", 2), "аб");
    EXPECT_EQ(platform::cutToUtf16Units("a😀b", 2), "a");
    EXPECT_EQ(platform::cutToUtf16Units("a😀b", 3), "a😀");
    EXPECT_EQ(platform::cutToUtf16Units("short", 259), "short");
    EXPECT_EQ(platform::validUtf8("ok \xD0 end"), "ok \uFFFD end");
    EXPECT_EQ(platform::validUtf8("Экспорт"), "Экспорт");
}

TEST(FileDialogMissing, WithoutTheProgramNothingIsChosenAndARedToastSaysWhy) {
    ScopedLang lang(Lang::En);
    TempDir empty;
    GuiHarness gui([] {
        ui::pollFileDialog();
        ui::toasts::draw();
    });
    gui.frame();
    bool called = false;
    {
        ScopedEnv path("PATH", empty.path().string());
        ui::openFileDialog("Open", "JSON", "json", [&called](const std::string&) { called = true; });
    }
    gui.frame();
    EXPECT_FALSE(ui::fileDialogShowing());
    EXPECT_FALSE(called);
    EXPECT_TRUE(gui.shows("The file chooser program is missing")) << gui.dump();
    EXPECT_TRUE(gui.shows("zenity"));
}

}  // namespace

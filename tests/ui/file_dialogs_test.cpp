// The file dialogs against a fake `zenity` first on PATH: a small script that records its
// arguments and answers as each test asks (a path, a cancel, a failure), round by round.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "harness/gui_harness.h"
#include "platform/gui_file_dialog.h"
#include "platform/gui_utf8.h"
#include "support/fake_bot_api.h"  // ScopedEnv
#include "support/scoped_lang.h"
#include "support/temp_dir.h"
#include "ui/file_dialogs.h"
#include "ui/toasts.h"

namespace {

namespace fs = std::filesystem;

// Round n writes its arguments to args.n, prints out.n when there is one and exits with
// status.n (0 when there is none).
constexpr const char* kFakeZenity = R"sh(#!/bin/sh
dir=$(dirname "$0")
n=$(cat "$dir/calls" 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" > "$dir/calls"
for a in "$@"; do printf '%s\n' "$a"; done > "$dir/args.$n"
if [ -f "$dir/out.$n" ]; then cat "$dir/out.$n"; fi
exit "$(cat "$dir/status.$n" 2>/dev/null || echo 0)"
)sh";

std::string currentPath() { return getenv("PATH") ? getenv("PATH") : ""; }

class FileDialogs : public ::testing::Test {
protected:
    FileDialogs() {
        fs::create_directories(bin());
        write(bin() + "/zenity", kFakeZenity);
        fs::permissions(bin() + "/zenity", fs::perms::owner_all);
    }

    std::string bin() const { return dir_.file("bin"); }
    std::string file(const std::string& name) const { return dir_.file(name); }

    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    // What round n answers: the path printed (with zenity's line feed) and the exit status.
    void answer(int round, const std::string& path, int status = 0) {
        if (!path.empty()) write(bin() + "/out." + std::to_string(round), path + "\n");
        write(bin() + "/status." + std::to_string(round), std::to_string(status));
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

    TempDir dir_;
    ScopedEnv path_{"PATH", bin() + ":" + currentPath()};
};

TEST_F(FileDialogs, OpenReturnsTheChosenPathAndAsksWithTitleAndFilter) {
    const std::string chosen = file("Шаблоны/уборка.json");
    answer(1, chosen);
    EXPECT_EQ(ui::openFileDialog("Импорт шаблона", "Plumtide template (*.json)", "json"), chosen);
    EXPECT_EQ(arguments(1), (std::vector<std::string>{"--file-selection", "--title=Импорт шаблона",
                                                      "--file-filter=Plumtide template (*.json) | *.json"}));
}

TEST_F(FileDialogs, CancelAndFailureGiveNothing) {
    answer(1, "", 1);
    EXPECT_EQ(ui::openFileDialog("Open", "Any", "txt"), "");
    answer(2, file("a.txt"), 5);  // any other exit status is a failed dialog
    EXPECT_EQ(ui::saveFileDialog("Save", "Any", "txt", "a"), "");
    answer(3, "", 0);  // a success without a path
    EXPECT_EQ(ui::openFileDialog("Open", "Any", "txt"), "");
    EXPECT_EQ(calls(), 3);
}

TEST_F(FileDialogs, SaveProposesTheNameWithTheWholeExtensionAndAppendsItToANameTypedWithout) {
    answer(1, file("уборка"));
    EXPECT_EQ(ui::saveFileDialog("Экспорт шаблона", "Plumtide template", "plumtide-template.json", "Уборка"),
              file("уборка.plumtide-template.json"));
    EXPECT_EQ(arguments(1),
              (std::vector<std::string>{"--file-selection", "--title=Экспорт шаблона",
                                        "--file-filter=Plumtide template | *.plumtide-template.json", "--save",
                                        "--confirm-overwrite", "--filename=Уборка.plumtide-template.json"}));
}

TEST_F(FileDialogs, SaveKeepsANameTypedWithAnExtension) {
    answer(1, file("notes.txt"));
    EXPECT_EQ(ui::saveFileDialog("Save", "JSON", "json", "x"), file("notes.txt"));
    answer(2, file("archive.v2/plan"));  // a dot in a folder is no extension of the name
    EXPECT_EQ(ui::saveFileDialog("Save", "JSON", "json", "x"), file("archive.v2/plan.json"));
}

TEST_F(FileDialogs, AnAppendedExtensionThatNamesAnExistingFileIsConfirmedInASecondRound) {
    write(file("plan.json"), "{}");
    answer(1, file("plan"));
    answer(2, file("plan.json"));  // the user confirms the full name, zenity asked about replacing
    EXPECT_EQ(ui::saveFileDialog("Save", "JSON", "json", "plan"), file("plan.json"));
    EXPECT_EQ(calls(), 2);
    EXPECT_EQ(arguments(2).back(), "--filename=" + file("plan.json"));

    answer(3, file("plan"));
    answer(4, "", 1);  // … or cancels the second round
    EXPECT_EQ(ui::saveFileDialog("Save", "JSON", "json", "plan"), "");
}

TEST_F(FileDialogs, TextsAreValidUtf8AndTheProposedNameIsCutToWholeCharacters) {
    answer(1, "", 1);
    std::string longName(250, 'a');
    longName += "😀😀😀";  // each emoji is two UTF-16 units
    ui::saveFileDialog("Bad \xFF title", "Desc", "json", longName);
    const std::vector<std::string> args = arguments(1);
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[1], "--title=Bad \uFFFD title");
    // 250 + 2 + 2 + 2 + ".json" = 261 units: the cut keeps 259, never half an emoji.
    EXPECT_EQ(args[5], "--filename=" + std::string(250, 'a') + "😀😀😀.js");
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
    GuiHarness gui([] { ui::toasts::draw(); });
    gui.frame();
    {
        ScopedEnv path("PATH", empty.path().string());
        EXPECT_EQ(ui::openFileDialog("Open", "JSON", "json"), "");
    }
    gui.frame();
    EXPECT_TRUE(gui.shows("The file chooser program is missing")) << gui.dump();
    EXPECT_TRUE(gui.shows("zenity"));
}

}  // namespace

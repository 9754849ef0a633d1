#pragma once
// A headless GUI for tests and benchmarks: a Dear ImGui context with a fixed display size, the
// program's own fonts and style, and no window or renderer. Each frame runs a drawing callable
// between NewFrame and Render (for the whole program: `GuiHarness gui(appFrame(app));`), then
// reads back what it drew (drawn_text.h: glyph quads mapped back to characters, with their
// colours and positions).
//
// Input is the 1.86 way: mouse position and button state, KeysDown through a filled KeyMap, and
// input characters. A click is three frames (hover, press, release; a button reports the click
// in the third). Time moves 1/60 s per frame unless a test says otherwise (advance), and
// ImGui::GetTime() is the sum, so toasts and other timed things follow the test, not the clock.
//
// The fonts are loaded once per process into one atlas that every harness shares (loading is
// the slow part); a harness must not outlive another harness's process-wide state changes, so
// run them one at a time, never two at once.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "harness/drawn_text.h"

class App;

class GuiHarness {
public:
    static inline const ImVec2 kDefaultDisplay{1280, 800};

    explicit GuiHarness(std::function<void()> draw, ImVec2 displaySize = kDefaultDisplay);
    ~GuiHarness();
    GuiHarness(const GuiHarness&) = delete;
    GuiHarness& operator=(const GuiHarness&) = delete;

    // One frame (NewFrame, draw, Render), after which texts() holds what it drew. A frame that
    // started a background read (a figure rebuilt off the GUI thread after a write) is drawn
    // again once every such read is in, as the program shows it a moment later; so a test sees
    // the exact result, never a stale figure (catchUpWithBackground(false): the frame as drawn).
    void frame();
    void catchUpWithBackground(bool on) { catchUp_ = on; }
    void frames(int count);
    // Moves the GUI clock on by `seconds` in one frame (a frame of that length), then draws it.
    void advance(float seconds);

    void moveMouse(ImVec2 pos);
    // Hover, press and release at pos: three frames.
    void click(ImVec2 pos);
    // Clicks the centre of the first run of the last frame that contains `text`; fails the test
    // (and clicks nothing) when there is none.
    void clickText(const std::string& text);
    // Presses and releases a named key (ImGuiKey_Enter, ImGuiKey_Escape …): two frames.
    void pressKey(ImGuiKey key);
    // Types UTF-8 text into the focused field: one frame.
    void type(const std::string& text);

    const std::vector<DrawnText>& texts() const { return texts_; }
    // The first run whose text equals `text`, or contains it when whole is false; null if none.
    const DrawnText* find(const std::string& text, bool whole = true) const;
    bool shows(const std::string& text) const { return find(text, false) != nullptr; }
    // Every run of the last frame, one per line, for failure messages.
    std::string dump() const;
    // The rectangle (x1, y1, x2, y2) of the window of that name in the last frame; none when
    // no such window was drawn.
    std::optional<ImVec4> windowBounds(const std::string& name) const;

    ImGuiContext* context() const { return context_; }

private:
    void drawOnce();

    std::function<void()> draw_;
    bool catchUp_ = true;
    ImGuiContext* context_ = nullptr;
    std::vector<DrawnText> texts_;
};

// The frame the program's loop draws: App::drawFrame with the loop's recovery from exceptions.
std::function<void()> appFrame(App& app);

#pragma once
// The one way a dialog runs. An opener writes a request: the key of the object the dialog is
// for (a task id, a date, a category key; a default key means none) into a slot it can reach.
// The dialog's Modal takes the request: it loads the dialog's data once per request, opens the
// popup once, begins it every frame while it shows, and clears the request when the dialog
// closes, however it closes (a button, its close box, another modal in its place). GUI thread.

#include <string>

#include <imgui.h>

namespace ui {

// Where a dialog's window sits and how it is framed: centred on the main viewport, `size` big
// (a height of 0 fits the contents).
struct ModalLook {
    ImVec2 size;
    ImGuiCond centring = ImGuiCond_Always;
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings;
};

// Places the next window by look and begins the modal popup `name`; false when it is not
// showing this frame. closed then says whether it has gone: its close box was pressed, or it is
// no longer open (closed by a button, or replaced by another modal, which this library can leave
// looking open otherwise).
bool beginModalPopup(const std::string& name, const ModalLook& look, bool& closed);

struct NoModalData {};

// A dialog on an object of key Key, keeping Data (its form, what it read when it opened) for
// the request it shows.
template <typename Key, typename Data = NoModalData>
class Modal {
public:
    // The frame's part before the dialog's contents. request is the opener's slot, read and
    // cleared here. A new request value-initialises the data and calls load(request, data)
    // once; false from it drops the request (its object is gone) and opens nothing. True when
    // the dialog shows this frame: draw it, then end(); close() inside it closes it.
    template <typename Load>
    bool begin(Key& request, const std::string& name, const ModalLook& look, Load&& load) {
        request_ = &request;
        if (request == Key{}) {
            shown_ = false;
            return false;
        }
        if (!shown_ || shownFor_ != request) {
            data_ = Data{};
            if (!load(static_cast<const Key&>(request), data_)) {
                drop(request);
                return false;
            }
            ImGui::OpenPopup(name.c_str());
            shown_ = true;
            shownFor_ = request;
        }
        bool closed = false;
        if (beginModalPopup(name, look, closed)) return true;
        if (closed) drop(request);
        return false;
    }
    // begin without data to load.
    bool begin(Key& request, const std::string& name, const ModalLook& look) {
        return begin(request, name, look, [](const Key&, Data&) { return true; });
    }

    // Inside a begun dialog: closes its popup and clears the request (the caller still ends it).
    void close() {
        ImGui::CloseCurrentPopup();
        drop(*request_);
    }
    // Clears the request without touching the popup: its object is gone, so it is not begun
    // again and closes by itself.
    void drop(Key& request) {
        request = Key{};
        shown_ = false;
    }
    void end() { ImGui::EndPopup(); }

    // What the dialog shows: the request it was opened for, and its data.
    const Key& key() const { return shownFor_; }
    Data& data() { return data_; }
    const Data& data() const { return data_; }

private:
    Key* request_ = nullptr;  // the slot of the last begin, for close
    Key shownFor_{};
    bool shown_ = false;
    Data data_{};
};

}  // namespace ui

#pragma once
// A screen's tasks read in the frame while they are few, as a household's day or week is, so a
// write shows in the very next frame; and off the GUI thread once they are many (a file grown far
// past a household's size), so no frame waits for them. Whether they are many is a bounded look
// at the store, taken again only when the store or the inputs changed. One thread (the GUI's)
// owns the object.

#include <functional>
#include <memory>
#include <optional>

#include "store/db.h"
#include "store/read_model.h"

template <typename Inputs, typename Value>
class SizedReadModel {
public:
    // read(Db&, const Inputs&) -> Value, on whichever connection it is given; many(Db&, const
    // Inputs&) -> bool, bounded. While a first read of many is under way the value last read here
    // for the same inputs stays on screen, else an empty Value, as a screen looks before anything
    // is read for it.
    template <typename Read, typename Many>
    const Value& get(Db& db, const Inputs& inputs, Read read, Many many) {
        if (!many_.get(db, inputs, [&db, &many](const Inputs& key) { return many(db, key); })) {
            background_.reset();  // a later read of many starts afresh, never from older figures
            const Value& here = here_.get(db, inputs, [&db, &read](const Inputs& key) { return read(db, key); });
            lastHere_ = &here;
            lastHereInputs_ = inputs;
            return here;
        }
        if (!background_) {
            background_ = std::make_unique<Background>();
            background_->wakeWindow = wakeWindow;
        }
        const std::optional<Value>& got = background_->get(
            db, inputs, [read](Db& reader, const Inputs& key) { return std::optional<Value>(read(reader, key)); },
            [](Db&, const Inputs&) { return false; });
        if (got) return *got;
        if (lastHere_ && lastHereInputs_ == inputs) return *lastHere_;  // here_ is not read meanwhile
        return none_;
    }

    // Run on the reading thread once a read off the GUI thread is in, so a resting window draws it.
    std::function<void()> wakeWindow;

private:
    using Background = BackgroundReadModel<Inputs, std::optional<Value>>;

    ReadModel<Inputs, bool> many_;
    ReadModel<Inputs, Value> here_;
    const Value* lastHere_ = nullptr;  // here_'s value, unchanged while here_ is not asked
    Inputs lastHereInputs_{};
    std::unique_ptr<Background> background_;
    const Value none_{};
};

#pragma once
// Sets the interface language for one test and puts the previous one back afterwards.

#include "core/strings.h"

class ScopedLang {
public:
    explicit ScopedLang(Lang lang) : previous_(currentLang()) { setLang(lang); }
    ~ScopedLang() { setLang(previous_); }
    ScopedLang(const ScopedLang&) = delete;
    ScopedLang& operator=(const ScopedLang&) = delete;

private:
    Lang previous_;
};

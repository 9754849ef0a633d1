#pragma once
// The text of the exception an action that must fail throws, or "no error" when it returns.
#include <exception>
#include <functional>
#include <string>

inline std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

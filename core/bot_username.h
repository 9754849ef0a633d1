#pragma once
// The form of a Telegram bot's user name, as the service itself allows it.

#include <string_view>

// 5 to 32 characters, each a Latin letter, a digit or '_'. The bot keeps no other name, and
// the link dialog makes no chat link of one.
bool isBotUsername(std::string_view name);

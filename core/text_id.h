#pragma once
// How a text of the two-language table is named: an id, and the name that carries how many
// arguments the text's fields take (core/text_names.h lists every name).

// A text id, as the table stores it. Code names a text by its txt:: name; a Str holds one
// wherever a text is chosen at run time (tables of labels, a form's error).
enum class Str : int {};

// The name of a text whose fields take Args arguments. It converts to its Str, so a name goes
// wherever a text id does; trf and trfL check the count of arguments given with a name.
template <int Args>
struct TextName {
    Str id;
    constexpr operator Str() const { return id; }
};

// The number of arguments a format text takes: its "{}" fields counted, or the highest
// "{n}" plus one ("{{" is a brace, not a field).
constexpr int formatArgCount(const char* text) {
    int automatic = 0;
    int positional = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '{') continue;
        if (p[1] == '{') {
            ++p;
            continue;
        }
        ++p;
        if (*p >= '0' && *p <= '9') {
            int index = 0;
            while (*p >= '0' && *p <= '9') index = index * 10 + (*p++ - '0');
            if (index + 1 > positional) positional = index + 1;
        } else {
            ++automatic;
        }
        while (*p != '\0' && *p != '}') ++p;
        if (*p == '\0') break;
    }
    return automatic > positional ? automatic : positional;
}

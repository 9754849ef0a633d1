#pragma once
// The template file: one template with its items as JSON ("plumtide.template", version 1).
//
// The writer prints members sorted by key with an indent of 2 and no final newline; the
// optional item members appear only when they carry something. The reader is strict: one
// defect anywhere (a wrong JSON kind, a value out of its field's range, an unknown word)
// makes the whole file invalid, and it never throws for any input.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/template_repository.h"

namespace tplsvc {

// The file text; bytes that are not valid UTF-8 come out as U+FFFD.
std::string exportJson(const Template& tpl, const std::vector<TemplateItem>& items);

// The template (id 0, trimmed name, not built-in) and its items (ids, template ids and sort
// orders 0) read from a file; empty when the text is not a valid template file.
std::optional<std::pair<Template, std::vector<TemplateItem>>> importJson(const std::string& text);

// Reads a file and stores it as a new template under a free name; its id, or empty for a
// text that is not a valid template file (nothing is stored then).
std::optional<long long> importInto(TemplateRepository& repo, const std::string& text);

}  // namespace tplsvc

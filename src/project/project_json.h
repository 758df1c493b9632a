// The project file: the SavedProject record as JSON text (pretty for files, compact for digests),
// and the reading of a project file's text with its version rule.
#pragma once
#include "basics/result.h"
#include "project/json_document.h"
#include "project/json_writer.h"
#include "project/saved_project.h"

#include <string>
#include <string_view>

// Writes the record's 25 keys in declaration order; "version" is always kProjectFormatVersion.
// The model path must be valid UTF-8 (the caller checks it, see below).
void write_saved_project(JsonWriter& writer, const SavedProject& project);

// The file text in the pretty layout. Fails with the writer's description (English, for the
// caller's "Proje serileştirilemedi: {}") when the model path is not valid UTF-8 ("path contains
// invalid UTF-8 characters") or a value has no faithful JSON text (a NaN or infinite number), so
// that no file is written that could not be read back as it was.
[[nodiscard]] Result<std::string> serialize_project_pretty(const SavedProject& project);

// The compact text the project digest hashes. Fails only for a model path that is not valid
// UTF-8; non-finite numbers are written as null.
[[nodiscard]] Result<std::string> serialize_project_compact(const SavedProject& project);

// --- Reading
// The record from a parsed document by the record rules (no version rule here).
[[nodiscard]] Result<SavedProject> visit_saved_project(const Json& value);

// The record from a project file's text, or the user's message: "Proje dosyası bozuk/uyumsuz: {}"
// with the syntax or record-rule detail, or the newer-version text when the document is an object
// whose "version" is an unsigned integer above kProjectFormatVersion.
[[nodiscard]] Result<SavedProject> parse_project_json(std::string_view text);

/*
 * Parses XML text into a document held by pointer and finds the first element of a given name in
 * it. Both readers of a document and its nodes depend on that pointer staying alive, because
 * pugixml nodes are only handles into the document.
 */
#include "library/xml_text.h"

#include "library/library_text.h"

#include <fmt/format.h>

#include <algorithm>

// load_buffer works on its own copy, so the caller's text need not outlive the call.
Result<std::unique_ptr<pugi::xml_document>> parse_xml_text(std::string_view text) {
    text = skip_byte_order_marks(text);
    auto document = std::make_unique<pugi::xml_document>();
    // The default set decodes entities and CDATA and leaves out comments; the document type
    // declaration is skipped, so no declared entity is ever expanded.
    const pugi::xml_parse_result parsed =
        document->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        // The offset is held between 0 and the text's size so that the substr below cannot throw.
        const std::size_t offset = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0)), text.size());
        const std::string_view before = text.substr(0, offset);
        const std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
        const std::size_t line_start = before.rfind('\n');
        const std::size_t column = line_start == std::string_view::npos ? offset + 1 : offset - line_start;
        return fail(fmt::format("XML okunamadı: {} (satır {}, sütun {})", parsed.description(), line, column));
    }
    return document;
}

pugi::xml_node first_element_named(const pugi::xml_node& root, std::string_view name) {
    if (root.type() == pugi::node_element && name == root.name()) return root;
    pugi::xml_node found;
    for_each_element(root, [&](const pugi::xml_node& element) {
        // The walk cannot be stopped early, so the test on found keeps later matches from
        // replacing the first.
        if (!found && name == element.name()) found = element;
    });
    return found;
}

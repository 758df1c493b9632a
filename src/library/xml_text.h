// XML as the library's readers take it, through pugixml: entities and character references
// decoded, comments and processing instructions dropped, a document type declaration skipped
// without expanding anything it declares. Included by the readers' sources only.
#pragma once
#include "basics/result.h"

#include <pugixml.hpp>

#include <memory>
#include <string_view>

// The parsed document, or "XML okunamadı: {reason} (satır {line}, sütun {column})". Leading
// byte-order marks are skipped; the text must be UTF-8.
[[nodiscard]] Result<std::unique_ptr<pugi::xml_document>> parse_xml_text(std::string_view text);

// Calls `visit` for every element below `root`, in document order, without recursion.
template <typename Visit>
void for_each_element(const pugi::xml_node& root, Visit&& visit) {
    pugi::xml_node node = root.first_child();
    while (node) {
        if (node.type() == pugi::node_element) visit(node);
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        while (node && node != root && !node.next_sibling()) node = node.parent();
        if (!node || node == root) return;
        node = node.next_sibling();
    }
}

// The first element named `name` at or below `root` in document order; empty when there is none.
[[nodiscard]] pugi::xml_node first_element_named(const pugi::xml_node& root, std::string_view name);

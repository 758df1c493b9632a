// Reading the frozen reference values of tests/fixtures/results (written by the generator scripts
// there), so the tests need no Python.
#pragma once
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>

inline nlohmann::json read_results_fixture(const std::string& name) {
    std::ifstream file(std::string(VX_SOURCE_DIR) + "/tests/fixtures/results/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str());
}

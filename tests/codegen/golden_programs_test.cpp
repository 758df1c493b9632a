// The reference plan written for every sample machine, compared byte for byte with the programs in
// tests/fixtures/golden_programs (read through against each control's programming conventions before
// they were frozen). Run with VX_UPDATE_GOLDEN=1 to write the files afresh after a deliberate change.
#include "codegen/generate_code.h"

#include "app/app_state.h"
#include "machine/sample_machines.h"
#include "tests/codegen/golden_reference_plan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace golden_programs;

TEST(GoldenPrograms, ReferencePlanOnEverySampleMachine) {
    const bool update = std::getenv("VX_UPDATE_GOLDEN") != nullptr;
    const std::vector<Machine> samples = sample_machines();
    ASSERT_EQ(samples.size(), 8u);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const std::string name = golden_file_name(k, samples[k]);
        SCOPED_TRACE(name);
        AppStateRes s = reference_plan(samples[k]);
        ASSERT_TRUE(generate_code(s)) << (s.generation_messages.empty() ? "" : s.generation_messages[0].text);
        const std::string& code = *s.generated_code;
        if (update) {
            std::ofstream(golden_dir / name, std::ios::binary) << code;
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(golden_dir / name));
        EXPECT_EQ(code, read_file(golden_dir / name));
    }
}

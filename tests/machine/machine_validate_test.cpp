/*
 * Checks which machines validate_machine accepts and the exact message it gives for the others.
 * Built-in machines must pass, since the refusal test starts from one of them and breaks a single
 * field per row. Messages name the machine, the field and, for axes and WCS registers, the
 * position in the list. The last test marks the other side of the rules: fields that may span
 * lines or stay empty.
 */
#include "machine/control_conversion.h"
#include "machine/machine_validate.h"
#include "machine/sample_machines.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

TEST(ValidateMachine, BuiltInMachinesPass) {
    for (const char* control : {"fanuc", "heidenhain", "siemens", ""}) {
        SCOPED_TRACE(control);
        EXPECT_TRUE(validate_machine(machine_for_control(control)));
    }
    for (const Machine& m : sample_machines()) {
        SCOPED_TRACE(m.name);
        EXPECT_TRUE(validate_machine(m));
    }
}

TEST(ValidateMachine, RefusesAndNamesTheField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each edit breaks one field, so the message can only come from that field. The lambdas
    // capture nan and inf by reference, which holds because they run inside this test.
    struct Case { std::function<void(Machine&)> edit; const char* message; };
    // Positions in messages count from one: axes[1] is reported as 2 and wcs_registers[5] as 6.
    // Choice values are case-sensitive, so "Positive" is refused. Line breaks are found as code
    // points, not bytes: E2 80 A8 is reported as U+2028.
    const Case cases[] = {
        {[&](Machine& m) { m.rapid_mm_min = nan; }, "Makine 'M1': 'rapid_mm_min' alanı sonlu bir sayı değil."},
        {[&](Machine& m) { m.travel_max = Vec3{0, -inf, 0}; }, "Makine 'M1': 'travel_max' alanı sonlu bir sayı değil."},
        {[&](Machine& m) { m.sensor_dir.z = nan; }, "Makine 'M1': 'sensor_dir' alanı sonlu bir sayı değil."},
        {[&](Machine& m) { m.axes = {RotaryAxis{"A", {1, 0, 0}, "positive", 0, 0, "", {}}, RotaryAxis{}}; m.axes[1].max = inf; },
         "Makine 'M1': 2. döner eksenin 'max' alanı sonlu bir sayı değil."},
        {[](Machine& m) { m.probe_tool = "7\nM30"; },
         "Makine 'M1': 'probe_tool' alanı tek satır olmalı; satır sonu ya da kontrol karakteri (U+000A) içeriyor."},
        {[](Machine& m) { m.report_path = "RAPOR\tTXT"; },
         "Makine 'M1': 'report_path' alanı tek satır olmalı; satır sonu ya da kontrol karakteri (U+0009) içeriyor."},
        {[](Machine& m) { m.axis_lock_cmd = "M10\xE2\x80\xA8M30"; },
         "Makine 'M1': 'axis_lock_cmd' alanı tek satır olmalı; satır sonu ya da kontrol karakteri (U+2028) "
         "içeriyor."},
        {[](Machine& m) { m.wcs_registers[1].x_addr = "#5241\r"; },
         "Makine 'M1': 2. WCS kaydının 'x_addr' alanı tek satır olmalı; satır sonu ya da kontrol karakteri (U+000D) "
         "içeriyor."},
        {[](Machine& m) { m.axes = {RotaryAxis{"A\n", {1, 0, 0}, "positive", 0, 0, "", {}}}; },
         "Makine 'M1': 1. döner eksenin 'name' alanı tek satır olmalı; satır sonu ya da kontrol karakteri (U+000A) "
         "içeriyor."},
        {[](Machine& m) { m.axes = {RotaryAxis{"A", {1, 0, 0}, "Positive", 0, 0, "", {}}}; },
         "Makine 'M1': 1. döner eksenin 'sign' alanı için bilinmeyen değer \"Positive\" (geçerli: \"positive\", "
         "\"negative\" ya da boş)."},
        {[](Machine& m) { m.wcs_registers[0].write_method = "call"; },
         "Makine 'M1': 1. WCS kaydının 'write_method' alanı için bilinmeyen değer \"call\" (geçerli: \"assign\", "
         "\"function\" ya da boş)."},
        {[](Machine& m) { m.wcs_registers[5].write_mode = "add"; },
         "Makine 'M1': 6. WCS kaydının 'write_mode' alanı için bilinmeyen değer \"add\" (geçerli: \"update\", "
         "\"set\" ya da boş)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new machine for each row keeps one edit from hiding the next. Its defaults must hold
        // at least six WCS registers, because one row writes to index 5.
        Machine m = machine_for_control("siemens");
        m.name = "M1";
        c.edit(m);
        const Result<void> result = validate_machine(m);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.message);
    }
}

TEST(ValidateMachine, TemplatesAndEmptyChoicesStayAsWritten) {
    Machine m = machine_for_control("heidenhain");  // multi-line probe on, activation and templates
    m.axes = {RotaryAxis{}};                          // a row added but not yet filled in
    m.wcs_registers[0].write_method = "";
    // The attach text is not held to a list of known values, in contrast to sign and the two write
    // fields.
    m.axes[0].attach = "spindle";
    // A line break is allowed in this command, while the same character in probe_tool is refused.
    m.z_ref_cmd = "L Z+0 R0 FMAX M91\nL M140 MB MAX";
    // The name may contain a tab, which report_path may not.
    m.name = "Satır\tadı";
    EXPECT_TRUE(validate_machine(m));
}

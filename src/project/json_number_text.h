// Number texts of our JSON files and reader messages: the shortest decimal digits that read back to
// the same value, laid out as the files of this program have always been written (Ryu's layout).
#pragma once
#include <string>

// A finite f32 as written in project, machine and settings files: "0.0", "-0.0", "10.0", "0.05",
// "0.000001", "1500.0"; exponent form outside 1e-6 <= |v| < 1e13 ("1e13", "2.5e-7", "-4.371139e-8").
[[nodiscard]] std::string format_json_f32(float value);

// A finite double as the reader's messages show it: plain decimal for 1e-5 <= |v| < 1e16
// ("3.0", "0.00001", "1000000000000000.0"), exponent form otherwise ("1e20", "1.5e-7").
[[nodiscard]] std::string format_json_f64(double value);

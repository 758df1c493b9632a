// Machine files of CAM systems in XML (extension machine): maker, model, control and the axis
// elements become one new machine with the import's warnings; the control is then recognised from
// the control, maker and model texts. Pure: reads no file, logs nothing.
#pragma once
#include "basics/result.h"
#include "library/control_detection.h"

#include <string_view>

// The machine, or "XML okunamadı: {} (satır {}, sütun {})" for text that is not well-formed XML,
// "XML bir <machine> tanımı değil" when no `machine` element exists, and "sayı aralık dışında: {}"
// for a number beyond the f32 range. Axis ranges may carry the units mm, deg (taken as they
// stand), in or inch (converted to mm) and rad (converted to degrees); a range with another unit
// is not used, and a correction says so.
[[nodiscard]] Result<CamMachineImport> read_xml_machine(std::string_view text);

// A fixed measurement report for the writer tests: every kind of point and feature row, the texts
// that need quoting or a formula guard, and Turkish letters everywhere.
#pragma once
#include "results/report_export_content.h"

#include <cmath>

// The coordinates follow from the number alone: point 3 gets the nominal X 30 and the measured X
// 30.0125. Deviation and status are stored as passed in, not worked out from the coordinates, so
// the caller has to keep those two in step.
inline ReportPointRow sample_point(std::uint64_t number, std::uint64_t plan_number, std::optional<float> deviation, ResultStatus status,
                                   bool framed = false) {
    ReportPointRow row;
    row.number = number;
    row.plan_number = plan_number;
    row.nominal = {10.0f * static_cast<float>(number), -25.5f, 0.0f};
    // The measured Z lies far from the nominal 0 and has no bearing on the deviation. It gives the
    // writers six integer digits, where neighbouring floats are about 0.0078 apart.
    row.measured = {10.0f * static_cast<float>(number) + 0.0125f, -25.4875f, 123456.789f};
    row.deviation = deviation;
    row.framed = framed;
    row.status = status;
    return row;
}

inline ReportContent sample_report_content() {
    ReportContent content;
    content.date_text = "05.03.2027";
    content.machine_text = "DMU 50 (heidenhain)";
    content.model_text = "/parçalar/flanş; kapak \"A\".step";
    content.results_file = "/ölçümler/RAPOR.TXT";
    content.fit_lines = {"Kip: Öteleme (sapmalar fit sonrası)", "İş ofseti sıfırının kayması: X +0.0120  Y -0.0030  Z +0.0000 mm",
                         "Dönme: A +0.0000°  B +0.0000°  C +0.0000°", "RMS sapma: önce 0.0210 mm, sonra 0.0040 mm",
                         "Belirlenemeyen: A, B"};
    // Both points without a deviation are Unknown, but just the first of them is framed, so a
    // writer can tell them apart only by that flag.
    content.points = {
        sample_point(1, 11, 0.035f, ResultStatus::Pass),
        sample_point(2, 12, -0.036f, ResultStatus::Warning),
        sample_point(3, 13, 0.0501f, ResultStatus::Fail),
        sample_point(4, 14, -0.08f, ResultStatus::Fail),
        sample_point(5, 15, std::nullopt, ResultStatus::Unknown, true),
        sample_point(6, 16, std::nullopt, ResultStatus::Unknown),
    };
    ReportFeatureRow hole;
    hole.name = "Delik D1";
    hole.kind = "Delik çapı";
    hole.nominal = 12.0f;
    hole.measured = 12.0213f;
    hole.deviation = 0.0213f;
    hole.form = ReportFeatureForm{"Yuvarlaklık", 0.0042f};
    hole.form_limit = 0.01f;
    hole.limits_shown = true;
    hole.lower = -0.02f;
    hole.upper = 0.03f;
    hole.status = ResultStatus::Pass;
    // The copy brings the hole's values along, so the optional ones are reset one by one. The
    // limits -0.02 and 0.03 stay in the row; limits_shown = false says that they do not count.
    ReportFeatureRow position = hole;
    position.name = "=SUM(A1)";
    position.kind = "Konum";
    position.nominal.reset();
    position.measured.reset();
    position.deviation.reset();
    position.form.reset();
    position.form_limit.reset();
    position.position = 0.0731f;
    position.limits_shown = false;
    position.status = ResultStatus::Unknown;
    ReportFeatureRow plane;
    plane.name = "-5; \"üst\", düzlem";
    plane.kind = "Düzlemsellik";
    plane.form = ReportFeatureForm{"Düzlemsellik", 0.0123f};
    plane.form_limit = 0.01f;
    plane.lower = -0.05f;
    plane.upper = 0.05f;
    // Fail agrees with the form value 0.0123 over its limit of 0.01.
    plane.status = ResultStatus::Fail;
    content.features = {hole, position, plane};
    return content;
}

/*
 * Reduces the distances of a scan to count, mean, RMS, largest size and share inside the band in
 * one pass, then words them. Points without a distance count only towards the total.
 */
#include "results/scan_summary.h"

#include "basics/number_text.h"
#include "pointcloud/point_cloud.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

std::optional<ScanSummary> scan_summary(const PointCloud& cloud, float tolerance) {
    double sum = 0.0;
    double squares = 0.0;
    double largest = 0.0;
    std::uint64_t inside = 0;
    std::uint64_t count = 0;
    for (const std::optional<float>& d : cloud.deviations) {
        if (!d) continue;
        ++count;
        sum += *d;
        // Summed in double, so that a scan with very many points does not lose small contributions
        // to rounding.
        squares += double(*d) * double(*d);
        largest = std::max(largest, double(std::abs(*d)));
        if (std::abs(*d) <= tolerance) ++inside;
    }
    // Returning here also keeps the divisions below from dividing by zero.
    if (count == 0) return std::nullopt;
    const double n = double(count);
    // Distances 0.03 and −0.04 with a tolerance of 0.035 give mean −0.005, RMS 0.0354, largest
    // 0.04 and share 0.5.
    return ScanSummary{count, cloud.points.size(), float(sum / n), float(std::sqrt(squares / n)), float(largest),
                       float(double(inside) / n)};
}

std::vector<std::string> scan_summary_lines(const PointCloud& cloud, float tolerance) {
    const std::optional<ScanSummary> s = scan_summary(cloud, tolerance);
    if (!s) return {"Bulut modelle örtüşmüyor (tüm noktalar modelden uzak) — koordinat sistemi aynı mı?"};
    return {fmt::format("{} / {} nokta · ort. {} · RMS {} · en büyük |d| {} mm", s->with_distance, s->points,
                        signed_fixed_text(s->mean, 4), fixed_text(s->rms, 4), fixed_text(s->largest, 4)),
            fmt::format("Tolerans (±{}) içinde: %{}   — renk: mavi eksik · yeşil uygun · sarı uyarı · kırmızı fazla",
                        fixed_text(tolerance, 3), fixed_text(100.0f * s->inside_share, 1))};
}

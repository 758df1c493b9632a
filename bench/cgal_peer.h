// The closest-point peer of the benchmarks: CGAL's AABB tree over our triangles (in double),
// with its distance-query acceleration built before any timing.
#pragma once
#include "bvh/triangle_bvh.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>

#include <cmath>
#include <vector>

namespace bench {

class CgalClosestPoints {
public:
    explicit CgalClosestPoints(const std::vector<Triangle>& triangles) {
        triangles_.reserve(triangles.size());
        for (const Triangle& t : triangles) {
            triangles_.emplace_back(Point(t[0].x, t[0].y, t[0].z), Point(t[1].x, t[1].y, t[1].z),
                                    Point(t[2].x, t[2].y, t[2].z));
        }
        tree_.insert(triangles_.begin(), triangles_.end());
        tree_.accelerate_distance_queries();
        tree_.closest_point(Point(0, 0, 0));  // builds the tree and its search structure now
    }
    // The tree points into triangles_.
    CgalClosestPoints(const CgalClosestPoints&) = delete;
    CgalClosestPoints& operator=(const CgalClosestPoints&) = delete;

    // Distance from p to the nearest triangle; safe on several threads at once.
    [[nodiscard]] double distance(Vec3 p) const {
        const Point q(p.x, p.y, p.z);
        return std::sqrt(CGAL::to_double(CGAL::squared_distance(q, tree_.closest_point(q))));
    }

private:
    using Kernel = CGAL::Simple_cartesian<double>;
    using Point = Kernel::Point_3;
    using Triangles = std::vector<Kernel::Triangle_3>;
    using Primitive = CGAL::AABB_triangle_primitive<Kernel, Triangles::const_iterator>;

    Triangles triangles_;
    CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>> tree_;
};

}  // namespace bench

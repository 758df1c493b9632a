// The tools that collect several clicks on the model before anything is measured: ÇİZGİ (two
// picks), DAİRE (three wall picks of a hole or pin), GENİŞLİK (one pick on each of two walls),
// MESAFE (two picks whose distance is reported at once) and FRAME (three picks giving a frame).
// Each keeps its picks and their surface normals in the state, logs its progress and opens its
// window when the picks are complete.
#pragma once
#include "basics/vec3.h"

struct AppStateRes;

// `point` and `normal` are the tolerant pick's hit (the normal facing the viewer).
void collect_line_pick(AppStateRes& state, Vec3 point, Vec3 normal);
void collect_circle_pick(AppStateRes& state, Vec3 point, Vec3 normal, bool is_hole);
void collect_width_pick(AppStateRes& state, Vec3 point, Vec3 normal);
// With the centre snap on, a pick on a CAD cylinder or sphere is replaced by its centre.
void collect_distance_pick(AppStateRes& state, Vec3 point, Vec3 normal);
// The third pick derives the frame: the wall axis of a hole or pin when the normals diverge by more
// than 3°, else the centroid with the mean normal; `ray_origin` turns a wall axis towards the viewer.
void collect_frame_pick(AppStateRes& state, Vec3 point, Vec3 normal, Vec3 ray_origin);

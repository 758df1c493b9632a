// The left panel's last section, "MESAFE HESABI": two choice boxes over the plan's references
// (features by name, loose points) and the straight distance between them. Shown only while there
// are at least two references; it changes nothing but the two choices.
#pragma once

struct AppStateRes;

void distance_calculation(AppStateRes& state);

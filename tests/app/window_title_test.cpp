/*
 * Checks that the window title follows the plan: the program's name alone at first, then a
 * document name before it, with a leading dot while there are unsaved changes.
 */
#include "app/window_title.h"

#include "app/app_state.h"
#include "app/snapshots.h"

#include <gtest/gtest.h>

TEST(WindowTitle, NamesTheProjectAndMarksUnsavedChanges) {
    AppStateRes state;
    EXPECT_EQ(window_title_text(state), program_title);
    state.model_name = "flanş.step";
    EXPECT_EQ(window_title_text(state), "flanş.step — Velmor Andix · Version 0.1.0");
    state.points.push_back(ProbePoint{});  // a plan never saved
    EXPECT_EQ(window_title_text(state), "● flanş.step — Velmor Andix · Version 0.1.0");
    // From here the project's file name, without its folder, takes precedence over the model name.
    state.project_path = "/işler/kapak.vxproj";
    state.saved_project_digest = state_project_digest(state);
    EXPECT_EQ(window_title_text(state), "kapak.vxproj — Velmor Andix · Version 0.1.0");
    state.points[0].pos.x = 4.0f;
    EXPECT_EQ(window_title_text(state), "● kapak.vxproj — Velmor Andix · Version 0.1.0");
    AppStateRes unnamed;
    unnamed.points.push_back(ProbePoint{});
    EXPECT_EQ(window_title_text(unnamed), "● Yeni proje — Velmor Andix · Version 0.1.0");
}

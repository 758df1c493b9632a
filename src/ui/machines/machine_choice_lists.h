// The entries of the control and kinematics drop-downs that the new-machine row and the machine
// editor share; choosing one stores its key.
#pragma once
#include <string>

void control_choice_list(std::string& control_key);
void kinematics_choice_list(std::string& kinematics_key);

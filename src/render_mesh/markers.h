// Marker components of the viewport's fixed entities.
#pragma once

// The viewport camera; camera control moves the one entity that carries it.
struct MainCamera {};
// The shadow-casting key light; its shadow cascades follow the model and the camera distance.
struct KeyLight {};

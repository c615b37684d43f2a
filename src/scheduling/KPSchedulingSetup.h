#pragma once

// Hands the model what it cannot reach itself: the scheduling library sits
// above the model, so a branch learns to read its task element, and the
// model reaches task, project and engine nodes, from here.
// The application calls install() once at start-up, before any document is read.
namespace KPSchedulingSetup {

void install();

} // namespace KPSchedulingSetup
